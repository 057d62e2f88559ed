// The FileSystem contract kept by the in-memory file system the rules' and the pass's tests use.
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/fake_file_system.h"
#include "tests/support/file_system_contract.h"
#include "tests/support/one_call_renames.h"

namespace swaptide {
namespace {

// Gives the shared contract tests one in-memory directory to work on. The tests rename through the
// hooked wrapper, which can run a step in between, while setup and checks go straight to the
// entries beneath it.
struct FakeFileSystemRig {
  FakeFileSystemRig() { files.directories[root]; }

  FileSystem& Files() { return hooked; }
  // Bypasses the hook, so a rename made from within the hooked step does not count as a step
  // itself.
  FileSystem& SecondCopy() { return files; }
  void Before(int step, std::function<void()> between) { hooked.Before(step, std::move(between)); }
  bool Ran() const { return hooked.Ran(); }
  std::string Path(const std::string& name) const { return root + "/" + name; }
  void MakeFile(const std::string& name) { Content().entries.push_back({name, 0}); }
  // A directory is two things here: an entry in the root's list and a content record under its
  // full path.
  void MakeDirectory(const std::string& name) {
    MakeFile(name);
    files.directories[Path(name)];
  }
  // Its entries are names and times only.
  std::vector<std::string> MakeOtherKinds(const std::string&) { return {}; }
  void Remove(const std::string& name) {
    std::erase_if(Content().entries, [&](const FoundEntry& entry) { return entry.name == name; });
  }
  void HoldForWriting(const std::string& name) { Content().beingWritten.insert(name); }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const FoundEntry& entry : Content().entries) names.insert(entry.name);
    return names;
  }
  // A limit of 0 makes the listing fail before its first entry; the maximum lifts it again. True
  // says the check ran.
  bool WhileUnreadable(const std::string& name, const std::function<void()>& check) {
    std::size_t& failsAfter = files.directories[Path(name)].listingFailsAfter;
    failsAfter = 0;
    check();
    failsAfter = std::numeric_limits<std::size_t>::max();
    return true;
  }

  FakeDirectoryContent& Content() { return files.directories[root]; }

  const std::string root = "/srv/received";
  FakeFileSystem files;
  // Built from files, so it must stay declared after it.
  OneCallRenames hooked{files};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, FileSystemContract, FakeFileSystemRig);

}  // namespace
}  // namespace swaptide
