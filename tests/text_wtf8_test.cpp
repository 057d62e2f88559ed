// Windows names to the core's bytes and back.
#include <gtest/gtest.h>

#include "text/wtf8.h"

namespace swaptide {
namespace {

TEST(Wtf8Test, EveryUtf16NameSurvivesTheRoundTripByteForByte) {
  struct Case {
    std::wstring utf16;
    std::string wtf8;
  };
  const Case cases[] = {
      {L"", ""},
      {L"H-000-MSG2__-MSG2_RSS_a.txt", "H-000-MSG2__-MSG2_RSS_a.txt"},
      {L"\x7F\x80\x7FF\x800\xFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},          // U+1F600, a pair
      {L"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},          // U+10FFFF
      {L"\xD800x", "\xED\xA0\x80x"},                  // a high surrogate alone
      {L"x\xDC00", "x\xED\xB0\x80"},                  // a low surrogate alone
      {L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},  // the wrong way round: no pair
      {L"\xD800", "\xED\xA0\x80"},                    // alone at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wtf8FromUtf16(c.utf16), c.wtf8) << c.wtf8;
    EXPECT_EQ(Utf16FromWtf8(c.wtf8), c.utf16) << c.wtf8;
  }
}

TEST(Wtf8Test, BytesThatAreNoSequenceBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       L"a\xFFFD"
       L"b"},
      {"a\xC3", L"a\xFFFD"},                              // cut off
      {"\xC3(", L"\xFFFD("},                              // continuation missing
      {"\xC0\xAF", L"\xFFFD\xFFFD"},                      // overlong '/'
      {"\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},            // overlong '/'
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
      {"\x80", L"\xFFFD"},
      {"\xED\xA0", L"\xFFFD\xFFFD"},  // a surrogate cut off
      {"\xE1\xED\xA0\x80", L"\xFFFD\xD800"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16FromWtf8(c.bytes), c.utf16) << c.bytes;
  }
}

}  // namespace
}  // namespace swaptide
