// What the service writes into the Event Log: texts cut to what an event takes, a pass said only
// when it is news, and the message table in the program that shows each event as its text.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "text/wtf8.h"
#include "win32/event_log.h"
#include "win32/service.h"

namespace swaptide {
namespace {

TEST(EventLogTest, ATextIsCutAtLineEndsAndNeverInsideACharacter) {
  const std::string line10 = "123456789\n";
  const std::string e = "\xC3\xA9";  // two bytes
  const struct {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::vector<std::string> events;
  } cases[] = {
      {"one short line", "No files found", 20, {"No files found"}},
      {"lines that fit", line10 + "12345", 20, {line10 + "12345"}},
      {"at the last line end that fits", line10 + line10 + "12", 21, {line10 + "123456789", "12"}},
      {"a line longer than an event",
       std::string(30, 'a'),
       12,
       {std::string(12, 'a'), std::string(12, 'a'), std::string(6, 'a')}},
      {"not inside a character", "abcde" + e + e, 6, {"abcde", e + e}},
      {"nothing", "", 10, {}},
  };
  for (const auto& c : cases) {
    const auto texts = EventTexts(c.text, c.maxBytes);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.end()), c.events) << c.name;
    for (const auto text : texts) EXPECT_LE(text.size(), c.maxBytes) << c.name;
  }
}

TEST(EventLogTest, APassIsNewsOnlyWhenItSaysSomethingElse) {
  PassEvents events;
  const struct {
    const char* text;
    bool news;
  } passes[] = {
      {"Cannot read D:\\RSS: Path not found", true},
      {"Cannot read D:\\RSS: Path not found", false},
      {"a => b", true},
      {"No files found", true},
      {"No files found", false},
      {"Still being written: x", true},
      {"Still being written: x", false},
      {"No files found", true},
  };
  for (const auto& pass : passes) EXPECT_EQ(events.IsNews(pass.text), pass.news) << pass.text;
}

// The Event Log shows an event through the message file the installer registers, the program
// itself: its one message must give the event's text back as it was written.
TEST(EventLogTest, TheProgramsMessageTableShowsAnEventAsItsText) {
  const char* program = std::getenv("SWAPTIDE_PROGRAM");
  ASSERT_NE(program, nullptr) << "SWAPTIDE_PROGRAM names Swaptide.exe";
  const HMODULE module = LoadLibraryExW(Utf16FromWtf8(program).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetLastError();
  const std::wstring line =
      L"Cannot write the status file C:\\nodir\\swaptide.prom: Path not found";
  const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(line.c_str())};
  wchar_t shown[512] = L"";
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module,
                     kEventLineId, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), shown, 512,
                     reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)));
  FreeLibrary(module);
  ASSERT_GT(length, 0u) << GetLastError();
  EXPECT_EQ(std::wstring(shown, length), line + L"\r\n");
}

}  // namespace
}  // namespace swaptide
