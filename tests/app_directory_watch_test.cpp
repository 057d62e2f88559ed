// The arrival watch's contract kept by the fake the window's rules are tested with.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/directory_watch_contract.h"
#include "tests/support/fake_directory_watch.h"

namespace swaptide {
namespace {

// The fake file system's directories, and the system's reports of each change made in them.
struct FakeWatchRig {
  DirectoryWatch& Watch() { return watch; }
  std::string MakeDirectory(const std::string& name) {
    files.directories["/srv/" + name];
    return "/srv/" + name;
  }
  // The fake holds directories only: any other path names none.
  std::string MakeFile(const std::string& name) { return "/srv/" + name; }
  void Create(const std::string& dir, const std::string& name) {
    files.directories[dir].entries.push_back({name, 0});
    watch.Changed(dir, name);
  }
  void MakeSubdirectory(const std::string& dir, const std::string& name) {
    files.directories[dir + "/" + name];
    Create(dir, name);
  }
  void MoveIn(const std::string& dir, const std::string& name) { Create(dir, name); }
  void MoveOut(const std::string& dir, const std::string& name) { Remove(dir, name); }
  void Read(const std::string&, const std::string&) {}
  void Rewrite(const std::string& dir, const std::string& name) { watch.Changed(dir, name); }
  void Rename(const std::string& dir, const std::string& from, const std::string& to) {
    for (FoundEntry& entry : files.directories[dir].entries) {
      if (entry.name == from) entry.name = to;
    }
    watch.Renamed(dir, from, to);
  }
  void Remove(const std::string& dir, const std::string& name) {
    std::erase_if(files.directories[dir].entries,
                  [&](const FoundEntry& entry) { return entry.name == name; });
  }
  void TakeAway(const std::string& dir) {
    files.directories.erase(dir);
    watch.Removed(dir);
  }
  // Reports come as the changes are told.
  bool Await(const std::function<bool()>& condition) { return condition(); }
  bool ReportsLoss() const { return true; }
  void Settle() {}

  DirectoryWatch::Listener listener;
  FakeFileSystem files;
  FakeDirectoryWatch watch{
      files,
      {[this](const Arrivals& arrived) { listener.arrived(arrived); },
       [this](const std::string& reason) { listener.lost(reason); },
       [this](const std::string& reason) { listener.remounted(reason); }}};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, DirectoryWatchContract, FakeWatchRig);

}  // namespace
}  // namespace swaptide
