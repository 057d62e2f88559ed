// The Windows directory search and rename on a real directory (under Wine, inside the prefix).
#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "rename/file_system.h"
#include "tests/support/file_system_contract.h"
#include "tests/support/one_call_renames.h"
#include "tests/support/win32_scratch_directory.h"
#include "text/wtf8.h"

namespace swaptide {
namespace {

const std::string kPrefix = "H-000-MSG2__-MSG2_RSS_";

// A scratch directory in the prefix; its other kinds of entry are hidden and read-only files.
struct Win32FileSystemRig {
  ~Win32FileSystemRig() {
    for (const HANDLE writer : writers) CloseHandle(writer);
  }

  FileSystem& Files() { return hooked; }
  // MoveFileExW is the move's one call.
  FileSystem& SecondCopy() { return *secondCopy; }
  void Before(int step, std::function<void()> between) { hooked.Before(step, std::move(between)); }
  bool Ran() const { return hooked.Ran(); }
  std::string Path(const std::string& name) const { return scratch.Path(name); }
  void MakeFile(const std::string& name) { scratch.WriteFile(name, "x"); }
  void MakeDirectory(const std::string& name) { scratch.MakeDirectory(name); }
  std::vector<std::string> MakeOtherKinds(const std::string& prefix) {
    scratch.WriteFile(prefix + "hidden", "x", FILE_ATTRIBUTE_HIDDEN);
    scratch.WriteFile(prefix + "read-only", "x", FILE_ATTRIBUTE_READONLY);
    return {prefix + "hidden", prefix + "read-only"};
  }
  void Remove(const std::string& name) { RemoveTree(scratch.WidePath(name)); }
  // As a receiver writes: sharing reading, not deleting.
  void HoldForWriting(const std::string& name) {
    writers.push_back(CreateFileW(scratch.WidePath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_NE(writers.back(), INVALID_HANDLE_VALUE) << name;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const std::wstring& name : scratch.WideNames()) names.insert(Wtf8FromUtf16(name));
    return names;
  }
  // Wine keeps no access list on files.
  bool WhileUnreadable(const std::string&, const std::function<void()>&) { return false; }

  const Win32ScratchDirectory scratch;
  const std::string root = scratch.Root();
  std::unique_ptr<FileSystem> files = CreateSystemFileSystem();
  std::unique_ptr<FileSystem> secondCopy = CreateSystemFileSystem();
  OneCallRenames hooked{*files};
  std::vector<HANDLE> writers;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FileSystemContract, Win32FileSystemRig);

class Win32FileSystemTest : public ::testing::Test {
 protected:
  // What one pass's search in `path` finds, by name, with the time keys.
  std::map<std::string, std::int32_t> Listed(const std::string& path) {
    std::map<std::string, std::int32_t> listed;
    if (const std::unique_ptr<Directory> directory = fileSystem_->OpenDirectory(path)) {
      std::vector<FoundEntry> list;
      directory->ListMatching(kPrefix, list);
      for (const FoundEntry& entry : list) listed[entry.name] = entry.timeKey;
    }
    return listed;
  }

  std::set<std::string> ListedNames(const std::string& path) {
    std::set<std::string> names;
    for (const auto& [name, key] : Listed(path)) names.insert(name);
    return names;
  }

  std::unique_ptr<FileSystem> fileSystem_ = CreateSystemFileSystem();
  Win32ScratchDirectory scratch_;
};

TEST_F(Win32FileSystemTest, OpensAnExistingDirectoryHoweverItsTextEnds) {
  scratch_.WriteFile(kPrefix + "a", "a");
  scratch_.MakeDirectory("sub");
  scratch_.WriteFile("sub\\" + kPrefix + "b", "b");
  struct Case {
    std::string path;
    std::set<std::string> listed;  // empty: the directory does not open
  };
  const Case cases[] = {
      {scratch_.Root(), {kPrefix + "a"}},
      {scratch_.Root() + "\\", {kPrefix + "a"}},
      {scratch_.Root() + "/", {kPrefix + "a"}},
      {scratch_.Root() + "/sub", {kPrefix + "b"}},
      {scratch_.Root() + "\\sub\\\\", {kPrefix + "b"}},
      // Not the current drive's root, where nobody asked for a rename.
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileSystem_->OpenDirectory(c.path) != nullptr, !c.listed.empty()) << c.path;
    EXPECT_EQ(ListedNames(c.path), c.listed) << c.path;
  }
}

// Only "no matching file" is a quiet directory; a search that fails otherwise says why.
TEST_F(Win32FileSystemTest, ADirectoryThatCannotBeSearchedSaysWhy) {
  scratch_.WriteFile(kPrefix + "a", "a");
  for (const std::string& path : {scratch_.Path("missing"), scratch_.Path(kPrefix + "a")}) {
    try {
      ListedNames(path);
      ADD_FAILURE() << path << " searched";
    } catch (const DirectoryError& error) {
      EXPECT_STRNE(error.what(), "") << path;
      EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << error.what();
    }
  }
}

// Another program holds the directory with delete access, which the pass's own open does not
// share. Windows' own search shares it, so the pass falls back to searching by path and still
// lists and renames; Wine's search refuses as the open does, and then the pass must say so
// rather than report a quiet directory.
TEST_F(Win32FileSystemTest, ADirectoryHeldByAnotherProgramIsSearchedByPathOrReported) {
  scratch_.MakeDirectory("watched");
  scratch_.WriteFile("watched\\" + kPrefix + "a", "a");
  const HANDLE held = CreateFileW(scratch_.WidePath("watched").c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The conflict is real: the open a pass makes is refused.
  const HANDLE passOpen = CreateFileW(scratch_.WidePath("watched").c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  EXPECT_EQ(passOpen, INVALID_HANDLE_VALUE);
  if (passOpen != INVALID_HANDLE_VALUE) CloseHandle(passOpen);
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((scratch_.WidePath("watched") + L"\\*").c_str(), &found);
  const bool searchWorks = search != INVALID_HANDLE_VALUE;
  if (searchWorks) FindClose(search);

  bool renamed = false;
  try {
    const std::unique_ptr<Directory> directory =
        fileSystem_->OpenDirectory(scratch_.Path("watched"));
    ASSERT_NE(directory, nullptr);
    std::vector<FoundEntry> list;
    directory->ListMatching(kPrefix, list);
    ASSERT_EQ(list.size(), 1u);
    renamed = directory->Rename(kPrefix + "a", kPrefix + "b").kind == RenameOutcome::Kind::kRenamed;
    EXPECT_TRUE(searchWorks) << "listed although the system's search is refused";
  } catch (const DirectoryError& error) {
    EXPECT_FALSE(searchWorks) << error.what();
    EXPECT_STRNE(error.what(), "");
  }
  CloseHandle(held);
  EXPECT_EQ(renamed, searchWorks);
  EXPECT_EQ(scratch_.ReadFile("watched\\" + kPrefix + (searchWorks ? "b" : "a")), "a");
}

TEST_F(Win32FileSystemTest, ListsEveryKindOfEntryThatMatchesIgnoringCase) {
  scratch_.WriteFile(kPrefix + "file", "");
  scratch_.MakeDirectory(kPrefix + "directory");
  scratch_.WriteFile(kPrefix + "hidden", "", FILE_ATTRIBUTE_HIDDEN);
  scratch_.WriteFile(kPrefix + "read-only", "", FILE_ATTRIBUTE_READONLY);
  scratch_.WriteFile(kPrefix + "system", "", FILE_ATTRIBUTE_SYSTEM);
  scratch_.WriteFile("h-000-msg2__-Msg2_rss_lower", "");
  scratch_.WriteFile(kPrefix, "");
  for (const char* other : {"H-000-MSG3__-MSG3_RSS_x", "xH-000-MSG2__-MSG2_RSS_",
                            "H-000-MSG2__-MSG2_RSS", "H-000-MSG2__-MSG2_RS_"}) {
    scratch_.WriteFile(other, "");
  }
  EXPECT_EQ(ListedNames(scratch_.Root()),
            (std::set<std::string>{kPrefix + "file", kPrefix + "directory", kPrefix + "hidden",
                                   kPrefix + "read-only", kPrefix + "system",
                                   "h-000-msg2__-Msg2_rss_lower", kPrefix}));
}

// The test runs with TZ=IST-5:30 (UTC+5:30 all year), set where it is registered.
TEST_F(Win32FileSystemTest, TimeKeyIsTheLastWriteTimeInLocalTimeDosPacked) {
  struct Case {
    const char* what;
    std::int64_t utcSeconds;
    std::uint32_t key;
  };
  const Case cases[] = {
      {"odd second dropped", 1709626507, 0x58656da3},      // 2024-03-05 13:45:07 local
      {"offset crosses a month", 1709236801, 0x58610bc0},  // to 2024-03-01 01:30:01
      {"offset crosses a year", 1704052800, 0x58210bc0},   // to 2024-01-01 01:30:00
      {"before 1980", 157766400, 0x00210000},              // 1975: the first key there is
  };
  for (const Case& c : cases) {
    scratch_.WriteFile(kPrefix + c.what, "");
    scratch_.SetLastWriteTime(kPrefix + c.what, c.utcSeconds);
  }
  const std::map<std::string, std::int32_t> listed = Listed(scratch_.Root());
  for (const Case& c : cases) {
    ASSERT_TRUE(listed.contains(kPrefix + c.what)) << c.what;
    EXPECT_EQ(listed.at(kPrefix + c.what), std::int32_t(c.key)) << c.what;
  }
}

// Names with an unpaired surrogate, which NTFS holds, cannot be made under Wine (its names live
// on a Unix file system as UTF-8): their conversion is tested in text_wtf8_test, their trip
// through the disk only on Windows.
TEST_F(Win32FileSystemTest, NamesBeyondAsciiAndUcs2ComeBackExactly) {
  struct Case {
    std::wstring name;
    std::string wtf8;
  };
  const std::wstring prefix(kPrefix.begin(), kPrefix.end());
  const Case cases[] = {
      {prefix + L"\xD83D\xDE00", kPrefix + "\xF0\x9F\x98\x80"},  // U+1F600
      {prefix + L"caf\xE9", kPrefix + "caf\xC3\xA9"},
      {prefix + L"\x6F22\x5B57", kPrefix + "\xE6\xBC\xA2\xE5\xAD\x97"},
  };
  std::set<std::string> expected;
  std::set<std::wstring> renamed;
  for (const Case& c : cases) {
    const HANDLE file = CreateFileW((Utf16FromWtf8(scratch_.Root()) + L"\\" + c.name).c_str(),
                                    GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.wtf8;
    CloseHandle(file);
    expected.insert(c.wtf8);
    renamed.insert(L"H-000-MSG3" + c.name.substr(10));
  }

  const std::unique_ptr<Directory> directory = fileSystem_->OpenDirectory(scratch_.Root());
  std::vector<FoundEntry> list;
  directory->ListMatching(kPrefix, list);
  std::set<std::string> listed;
  for (const FoundEntry& entry : list) listed.insert(entry.name);
  EXPECT_EQ(listed, expected);

  for (const std::string& name : listed) {
    EXPECT_EQ(directory->Rename(name, "H-000-MSG3" + name.substr(10)).kind,
              RenameOutcome::Kind::kRenamed)
        << name;
  }
  EXPECT_EQ(scratch_.WideNames(), renamed);
}

TEST_F(Win32FileSystemTest, RenameNeverReplacesAndTellsWhatIsGoneOrInUse) {
  scratch_.WriteFile("a", "a");
  scratch_.WriteFile("b", "b");
  scratch_.WriteFile("read-only", "r", FILE_ATTRIBUTE_READONLY);
  scratch_.MakeDirectory("directory");
  scratch_.WriteFile("in use", "u");
  // Held open without FILE_SHARE_DELETE, as a station still writing it would.
  const HANDLE inUse = CreateFileW(scratch_.WidePath("in use").c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

  // A rename that changes only letter case is left out: Windows renames the entry, Wine 8 reports
  // success and keeps the old name. A pass never asks for one: From and To differ in a digit.
  struct Case {
    const char* from;
    const char* to;
    RenameOutcome::Kind outcome;
  };
  using enum RenameOutcome::Kind;
  const Case cases[] = {
      {"a", "a2", kRenamed},
      {"a2", "b", kRefused},  // the new name is taken
      {"b", "b", kRenamed},   // onto its own name
      {"gone", "gone2", kGone},
      {"read-only", "read-only2", kRenamed},
      {"directory", "directory2", kRenamed},
      {"in use", "in use2", kStillBeingWritten},
  };
  const std::unique_ptr<Directory> directory = fileSystem_->OpenDirectory(scratch_.Root());
  for (const Case& c : cases) EXPECT_EQ(directory->Rename(c.from, c.to).kind, c.outcome) << c.from;
  CloseHandle(inUse);

  EXPECT_EQ(scratch_.WideNames(),
            (std::set<std::wstring>{L"a2", L"b", L"read-only2", L"directory2", L"in use"}));
  EXPECT_EQ(scratch_.ReadFile("a2"), "a");
  EXPECT_EQ(scratch_.ReadFile("b"), "b");
  EXPECT_EQ(scratch_.ReadFile("read-only2"), "r");
}

TEST_F(Win32FileSystemTest, DirectoryCannotBeMovedWhileAPassHasItOpen) {
  scratch_.MakeDirectory("watched");
  const std::wstring moved = scratch_.WidePath("moved");
  {
    const std::unique_ptr<Directory> directory =
        fileSystem_->OpenDirectory(scratch_.Path("watched"));
    ASSERT_NE(directory, nullptr);
    EXPECT_FALSE(MoveFileW(scratch_.WidePath("watched").c_str(), moved.c_str()));
  }
  EXPECT_TRUE(MoveFileW(scratch_.WidePath("watched").c_str(), moved.c_str()));
}

}  // namespace
}  // namespace swaptide
