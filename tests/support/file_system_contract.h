#pragma once
// The contract of FileSystem and Directory (rename/file_system.h), one body for every
// implementation. A test program instantiates it with a rig that owns a file system and an
// existing, empty directory in it, and makes entries there as other programs would:
//
//   struct Rig {
//     FileSystem& Files();
//     std::string root;                         // the directory's path
//     std::string Path(const std::string& name);  // an entry's path in it
//     void MakeFile(const std::string& name);
//     void MakeDirectory(const std::string& name);
//     // Makes an entry of each further kind the platform has (links, FIFOs, ...) under `prefix`;
//     // their names.
//     std::vector<std::string> MakeOtherKinds(const std::string& prefix);
//     void Remove(const std::string& name);    // another program takes the entry
//     void HoldForWriting(const std::string& name);  // a writer keeps the file open from now on
//     std::set<std::string> Names();           // what the directory holds now
//     // Runs `check` while the directory `name` may not be read; false where the rig cannot
//     // refuse that (then the check is not run).
//     bool WhileUnreadable(const std::string& name, const std::function<void()>& check);
//     // Another copy of the program on the same directory, with a file system of its own.
//     FileSystem& SecondCopy();
//     // Runs `between` once, before call `step` (from 0) of the next rename Files() makes on the
//     // disk; Ran() says whether it came to run (not once `step` is past the rename's last call).
//     void Before(int step, std::function<void()> between);
//     bool Ran();
//   };

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rename/file_system.h"

namespace swaptide {

template <typename Rig>
class FileSystemContract : public ::testing::Test {
 protected:
  static constexpr char kPrefix[] = "H-000-MSG2__-MSG2_RSS_";

  // The names ListMatching gives for `prefix` in `path`, sorted: each system has its own order.
  std::vector<std::string> Listed(const std::string& path, const std::string& prefix = kPrefix) {
    std::vector<std::string> names;
    const std::unique_ptr<Directory> directory = files.OpenDirectory(path);
    EXPECT_NE(directory, nullptr) << path;
    if (!directory) return names;
    std::vector<FoundEntry> list;
    directory->ListMatching(prefix, list);
    for (const FoundEntry& entry : list) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The DirectoryError that opening and listing `path` gives, from either step.
  std::string RefusalOf(const std::string& path) {
    try {
      if (const std::unique_ptr<Directory> directory = files.OpenDirectory(path)) {
        std::vector<FoundEntry> list;
        directory->ListMatching(kPrefix, list);
      }
    } catch (const DirectoryError& error) {
      return error.what();
    }
    return {};
  }

  Rig rig;
  FileSystem& files = rig.Files();
};

TYPED_TEST_SUITE_P(FileSystemContract);

TYPED_TEST_P(FileSystemContract, ListsEveryKindOfEntryUnderThePrefixInAnyAsciiCase) {
  auto& rig = this->rig;
  const std::string prefix = this->kPrefix;
  std::vector<std::string> expected = {prefix + "file", prefix + "dir",
                                       "h-000-msg2__-msg2_rss_lower", prefix};
  rig.MakeFile(prefix + "file");
  rig.MakeDirectory(prefix + "dir");
  rig.MakeFile("h-000-msg2__-msg2_rss_lower");
  rig.MakeFile(prefix);
  for (const std::string& other : rig.MakeOtherKinds(prefix)) expected.push_back(other);
  for (const char* unlisted :
       {"H-000-MSG1__-MSG1_RSS_file", "H-000-MSG2__-MSG2_RSS", "xH-000-MSG2__-MSG2_RSS_"}) {
    rig.MakeFile(unlisted);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(this->Listed(rig.root), expected);
  // No match is no failure.
  EXPECT_EQ(this->Listed(rig.root, "H-000-MSG4__-MSG4_RSS_"), std::vector<std::string>{});
}

TYPED_TEST_P(FileSystemContract, WhatIsNoDirectoryIsRefusedWithTheReason) {
  auto& rig = this->rig;
  rig.MakeFile("plain");
  EXPECT_EQ(this->files.OpenDirectory(""), nullptr) << "an empty path names no directory";
  for (const std::string& path : {rig.Path("missing"), rig.Path("plain")}) {
    const std::string reason = this->RefusalOf(path);
    EXPECT_NE(reason, "") << path << " was searched";
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  }
}

TYPED_TEST_P(FileSystemContract, AnUnreadableDirectoryIsRefused) {
  auto& rig = this->rig;
  rig.MakeDirectory("shut");
  const bool refused = rig.WhileUnreadable("shut", [&] {
    const std::string reason = this->RefusalOf(rig.Path("shut"));
    EXPECT_NE(reason, "") << "an unreadable directory was searched";
  });
  if (!refused) GTEST_SKIP() << "no directory here can be made unreadable";
}

TYPED_TEST_P(FileSystemContract, ARenameNeverReplacesAndSaysWhatBecameOfTheEntry) {
  auto& rig = this->rig;
  const std::string prefix = this->kPrefix;
  const std::string from = prefix + "a";
  const std::string renamed = "H-000-MSG3__-MSG3_RSS_a";
  for (const std::string& name : {from, prefix + "b", prefix + "taken", std::string("occupied"),
                                  prefix + "same", prefix + "gone", prefix + "written"}) {
    rig.MakeFile(name);
  }
  rig.MakeDirectory(prefix + "folder");
  rig.HoldForWriting(prefix + "written");
  const std::unique_ptr<Directory> directory = this->files.OpenDirectory(rig.root);
  ASSERT_NE(directory, nullptr);
  std::vector<FoundEntry> list;
  directory->ListMatching(prefix, list);
  rig.Remove(prefix + "gone");

  EXPECT_EQ(directory->Rename(from, renamed), RenameOutcome::Renamed());
  EXPECT_EQ(directory->Rename(prefix + "folder", "H-000-MSG3__-MSG3_RSS_folder"),
            RenameOutcome::Renamed());
  EXPECT_EQ(directory->Rename(prefix + "same", prefix + "same"), RenameOutcome::Renamed());
  EXPECT_EQ(directory->Rename(prefix + "gone", "H-000-MSG3__-MSG3_RSS_gone"),
            RenameOutcome::Gone());
  EXPECT_EQ(directory->Rename(prefix + "written", "H-000-MSG3__-MSG3_RSS_written"),
            RenameOutcome::StillBeingWritten());
  for (const auto& [source, target] :
       {std::pair{prefix + "b", renamed}, std::pair{prefix + "taken", std::string("occupied")}}) {
    const RenameOutcome outcome = directory->Rename(source, target);
    EXPECT_EQ(outcome.kind, RenameOutcome::Kind::kRefused) << source;
    EXPECT_NE(outcome.reason, "") << source;
  }
  EXPECT_EQ(rig.Names(), (std::set<std::string>{renamed, prefix + "b", prefix + "taken", "occupied",
                                                prefix + "same", prefix + "written",
                                                "H-000-MSG3__-MSG3_RSS_folder"}));
}

// What a watch reported is looked up by name: every kind of entry, in the order asked, a name
// no longer there left out; and the renames after it are checked for writers as after a listing.
TYPED_TEST_P(FileSystemContract, EntriesFoundByNameAreRenamedAsListedOnes) {
  auto& rig = this->rig;
  const std::string prefix = this->kPrefix;
  rig.MakeFile(prefix + "b");
  rig.MakeDirectory(prefix + "a");
  rig.MakeFile(prefix + "written");
  rig.MakeFile(prefix + "unasked");
  std::vector<std::string> asked = {prefix + "b", prefix + "missing", prefix + "a"};
  for (const std::string& other : rig.MakeOtherKinds(prefix)) asked.push_back(other);
  asked.push_back(prefix + "written");
  rig.HoldForWriting(prefix + "written");
  const std::unique_ptr<Directory> directory = this->files.OpenDirectory(rig.root);
  ASSERT_NE(directory, nullptr);
  std::vector<FoundEntry> list;
  directory->FindNamed(asked, list);

  std::vector<std::string> found;
  for (const FoundEntry& entry : list) found.push_back(entry.name);
  std::vector<std::string> expected = asked;
  std::erase(expected, prefix + "missing");
  EXPECT_EQ(found, expected);
  EXPECT_EQ(directory->Rename(prefix + "written", "H-000-MSG3__-MSG3_RSS_written"),
            RenameOutcome::StillBeingWritten());
  EXPECT_EQ(directory->Rename(prefix + "b", "H-000-MSG3__-MSG3_RSS_b"), RenameOutcome::Renamed());
}

// Copies of the program may share a directory: another copy renames the same entry between any
// two of the calls the first one's rename is made of. The file stands once afterwards, under its
// new name, and each copy says it was renamed or gone, never refused.
TYPED_TEST_P(FileSystemContract, ASecondCopyRenamingBetweenAnyTwoCallsLosesNothing) {
  auto& rig = this->rig;
  const std::string prefix = this->kPrefix;
  const std::string from = prefix + "a", to = "H-000-MSG3__-MSG3_RSS_a";
  const auto renamedOrGone = [](const RenameOutcome& outcome) {
    return outcome.kind == RenameOutcome::Kind::kRenamed ||
           outcome.kind == RenameOutcome::Kind::kGone;
  };
  for (int step = 0;; ++step) {
    SCOPED_TRACE(testing::Message() << "the second copy before call " << step);
    rig.MakeFile(from);
    std::optional<RenameOutcome> second;
    rig.Before(step, [&] {
      const std::unique_ptr<Directory> copy = rig.SecondCopy().OpenDirectory(rig.root);
      std::vector<FoundEntry> list;
      copy->ListMatching(prefix, list);
      second = copy->Rename(from, to);
    });
    const std::unique_ptr<Directory> directory = this->files.OpenDirectory(rig.root);
    ASSERT_NE(directory, nullptr);
    std::vector<FoundEntry> list;
    directory->ListMatching(prefix, list);
    const RenameOutcome first = directory->Rename(from, to);
    const bool ran = rig.Ran();

    EXPECT_EQ(rig.Names(), std::set<std::string>{to});
    EXPECT_TRUE(renamedOrGone(first)) << int(first.kind) << " " << first.reason;
    EXPECT_EQ(ran, second.has_value());
    if (second) {
      EXPECT_TRUE(renamedOrGone(*second)) << int(second->kind) << " " << second->reason;
    }
    if (!ran || ::testing::Test::HasFailure()) break;
    rig.Remove(to);
  }
}

TYPED_TEST_P(FileSystemContract, IsDirectoryOnlyForAnExistingDirectory) {
  auto& rig = this->rig;
  rig.MakeFile("plain");
  rig.MakeDirectory("folder");
  EXPECT_TRUE(this->files.IsDirectory(rig.root));
  EXPECT_TRUE(this->files.IsDirectory(rig.Path("folder")));
  EXPECT_FALSE(this->files.IsDirectory(rig.Path("plain")));
  EXPECT_FALSE(this->files.IsDirectory(rig.Path("missing")));
  EXPECT_FALSE(this->files.IsDirectory(""));
}

REGISTER_TYPED_TEST_SUITE_P(FileSystemContract, ListsEveryKindOfEntryUnderThePrefixInAnyAsciiCase,
                            WhatIsNoDirectoryIsRefusedWithTheReason, AnUnreadableDirectoryIsRefused,
                            ARenameNeverReplacesAndSaysWhatBecameOfTheEntry,
                            EntriesFoundByNameAreRenamedAsListedOnes,
                            ASecondCopyRenamingBetweenAnyTwoCallsLosesNothing,
                            IsDirectoryOnlyForAnExistingDirectory);

}  // namespace swaptide
