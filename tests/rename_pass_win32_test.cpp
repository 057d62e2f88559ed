// Whole passes on Windows: the search, the order, the renames and the report on a real directory
// (under Wine, inside the prefix).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "rename/rename_pass.h"
#include "tests/support/pass_inputs.h"
#include "tests/support/win32_scratch_directory.h"

namespace swaptide {
namespace {

// Runs whole passes through the file system that CreateSystemFileSystem returns and compares the
// report's text, title and flags with the names and contents left behind. The fixture writes files
// with their own name as content, so a later read tells which file ended up under a name. Its Run
// renames MSG2 to MSG3 with a fixed clock, and the write times set beforehand decide the order.
// One test starts a second process that holds a file open across a pass and is steered over two
// pipes.
constexpr std::int64_t kSlot = 1709625600;  // 2024-03-05 08:00:00 UTC, the start of a 2 s slot

class Win32RenamePassTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& name, std::int64_t utcSeconds) {
    scratch_.WriteFile(name, name);
    // Written first and dated second, because writing would set the time to now.
    scratch_.SetLastWriteTime(name, utcSeconds);
  }
  PassReport Run(const std::string& source) {
    return RunRenamePass(*fileSystem_, source, "MSG2", "MSG3", FixedTime, "C");
  }

  const std::unique_ptr<FileSystem> fileSystem_ = CreateSystemFileSystem();
  const Win32ScratchDirectory scratch_;
};

// Another program holding a file open (a receiver of the test's own, in a process of its own):
// left under its name for this pass, with no error, in the words for what holds it; the first
// pass after its close renames it whole. A writer that shares deletion would not stop the move
// by itself.
TEST_F(Win32RenamePassTest, AFileAnotherProgramHoldsOpenStaysUntilItIsClosed) {
  const struct {
    const char* mode;
    const char* line;
    int stillBeingWritten;
    int inUse;
    const char* content;
  } cases[] = {
      {"", "Still being written: ", 1, 0, "begun ended"},
      {"sharing", "Still being written: ", 1, 0, "begun ended"},
      {"reader", "In use by another program: ", 0, 1, "whole"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string held = Received("MSG2", std::string("held") + c.mode);
    const std::string renamed = Received("MSG3", std::string("held") + c.mode);
    if (std::string(c.mode) == "reader") scratch_.WriteFile(held, "whole");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE toWriter[2];
    HANDLE fromWriter[2];
    ASSERT_TRUE(CreatePipe(&toWriter[0], &toWriter[1], &inherited, 0));
    ASSERT_TRUE(CreatePipe(&fromWriter[0], &fromWriter[1], &inherited, 0));
    SetHandleInformation(toWriter[1], HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromWriter[0], HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = toWriter[0];
    startup.hStdOutput = fromWriter[1];
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // Built beside this test.
    wchar_t self[MAX_PATH];
    const std::wstring here(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring command = L"\"" + here.substr(0, here.rfind(L'\\') + 1) + L"held_writer.exe\" \"" +
                           scratch_.WidePath(held) + L"\" " +
                           std::wstring(c.mode, c.mode + std::strlen(c.mode));
    PROCESS_INFORMATION writer{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &writer));
    CloseHandle(toWriter[0]);
    CloseHandle(fromWriter[1]);
    char said[4] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(fromWriter[0], said, 4, &got, nullptr) && got == 4) << "writer not open";
    WriteFile(Received("MSG2", "closed"), kSlot);

    const PassReport holding = Run(scratch_.Root());

    EXPECT_EQ(holding.text, Received("MSG2", "closed") + " => " + Received("MSG3", "closed") +
                                "\n" + c.line + held);
    EXPECT_EQ(holding.title, "Swaptide  Mar-05 08:15:07 UTC - 1 files renamed");
    EXPECT_EQ(holding.stillBeingWritten, c.stillBeingWritten);
    EXPECT_EQ(holding.inUse, c.inUse);
    EXPECT_EQ(holding.failed, 0);

    DWORD written = 0;
    ::WriteFile(toWriter[1], "x", 1, &written, nullptr);
    CloseHandle(toWriter[1]);
    WaitForSingleObject(writer.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(writer.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(writer.hProcess);
    CloseHandle(writer.hThread);
    CloseHandle(fromWriter[0]);

    const PassReport after = Run(scratch_.Root());
    EXPECT_EQ(after.text, held + " => " + renamed);
    EXPECT_EQ(scratch_.ReadFile(renamed), c.content);
    DeleteFileW(scratch_.WidePath(Received("MSG3", "closed")).c_str());
  }
}

TEST_F(Win32RenamePassTest, RenamesOldestFirstInPlaceAndReportsEachEntry) {
  // Relative to kSlot the times are -120, -60, then 0 and 1 in one slot, 10, 20 and 30, which
  // gives the order of the lines below. The order of creation differs.
  WriteFile(Received("MSG2", "new"), kSlot + 10);
  WriteFile(Received("MSG2", "b"), kSlot + 1);  // one slot with "A": by name, case ignored
  WriteFile(Received("MSG2", "A"), kSlot);
  scratch_.MakeDirectory(Received("MSG2", "directory"));
  scratch_.SetLastWriteTime(Received("MSG2", "directory"), kSlot - 60);
  WriteFile("h-000-msg2__-msg2_rss_lower", kSlot + 20);  // keeps its name: renamed onto itself
  WriteFile(Received("MSG2", "taken"), kSlot + 30);
  WriteFile(Received("MSG3", "taken"), kSlot);
  WriteFile(Received("MSG4", "other"), kSlot);
  WriteFile(Received("MSG2", ""), kSlot - 120);  // nothing after the shared start to sort by

  const PassReport report = Run(scratch_.Root());

  EXPECT_EQ(report.text, Received("MSG2", "") + " => " + Received("MSG3", "") + "\n" +
                             Received("MSG2", "directory") + " => " +
                             Received("MSG3", "directory") + "\n" + Received("MSG2", "A") + " => " +
                             Received("MSG3", "A") + "\n" + Received("MSG2", "b") + " => " +
                             Received("MSG3", "b") + "\n" + Received("MSG2", "new") + " => " +
                             Received("MSG3", "new") + "\n" +
                             "h-000-msg2__-msg2_rss_lower => h-000-msg2__-msg2_rss_lower\n" +
                             "Error with: " + Received("MSG2", "taken") + " => " +
                             Received("MSG3", "taken") + ": the new name is taken");
  // Seven entries matched and the refused one is left out; the one renamed onto itself counts.
  EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:07 UTC - 6 files renamed");
  EXPECT_EQ(report.renamed, 6);
  EXPECT_EQ(scratch_.WideNames(),
            (std::set<std::wstring>{L"H-000-MSG3__-MSG3_RSS_", L"H-000-MSG3__-MSG3_RSS_directory",
                                    L"H-000-MSG3__-MSG3_RSS_A", L"H-000-MSG3__-MSG3_RSS_b",
                                    L"H-000-MSG3__-MSG3_RSS_new", L"h-000-msg2__-msg2_rss_lower",
                                    L"H-000-MSG2__-MSG2_RSS_taken", L"H-000-MSG3__-MSG3_RSS_taken",
                                    L"H-000-MSG4__-MSG4_RSS_other"}));
  // The refused rename lost nothing.
  EXPECT_EQ(scratch_.ReadFile(Received("MSG3", "taken")), Received("MSG3", "taken"));
}

TEST_F(Win32RenamePassTest, NothingToSearchOrNothingFoundSaysSo) {
  WriteFile(Received("MSG3", "x"), kSlot);
  for (const std::string& source : {scratch_.Root(), std::string()}) {
    const PassReport report = Run(source);
    EXPECT_EQ(report.text, "No files found") << source;
    EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:07 UTC - no files found") << source;
    EXPECT_TRUE(report.foundNothing) << source;
  }
}

// A search that fails otherwise than by finding no match names the directory and the reason
// in the system's words ("Path not found." under Wine).
TEST_F(Win32RenamePassTest, ADirectoryThatCannotBeSearchedIsAnError) {
  WriteFile(Received("MSG2", "x"), kSlot);
  // One path that does not exist and one that is a file, not a directory.
  for (const std::string& source :
       {scratch_.Path("missing"), scratch_.Path(Received("MSG2", "x"))}) {
    const PassReport report = Run(source);
    // The reason's wording differs between systems, so only the start is compared, along with
    // there being something after it and no line break.
    const std::string start = "Cannot read " + source + ": ";
    EXPECT_TRUE(report.text.starts_with(start)) << report.text;
    EXPECT_GT(report.text.size(), start.size()) << report.text;
    EXPECT_EQ(report.text.find('\n'), std::string::npos) << report.text;
    EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:07 UTC - error") << source;
    EXPECT_TRUE(report.unreadable) << source;
  }
}

}  // namespace
}  // namespace swaptide
