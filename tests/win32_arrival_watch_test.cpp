// The Windows arrival watch on a real directory (under Wine, inside the prefix): which changes
// count as arrivals, and what ends a watch.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/directory_watch_contract.h"
#include "tests/support/pass_inputs.h"
#include "tests/support/win32_scratch_directory.h"
#include "text/wtf8.h"
#include "win32/arrival_watch.h"

namespace swaptide {
namespace {

const std::string kPrefix = "H-000-MSG2__-MSG2_RSS_";

// Public, for the cases' changes to reach.
class Win32ArrivalWatchTest : public ::testing::Test {
 public:
  Win32ArrivalWatchTest() { scratch_.MakeDirectory("watched"); }

  // Services the watch as the message loop does, until the system has been quiet for `quietMs`;
  // true when it reported anything within `firstMs`.
  bool Drain(DWORD firstMs = 5000, DWORD quietMs = 300) {
    bool reported = false;
    for (DWORD wait = firstMs; WaitForSingleObject(watch_.Event(), wait) == WAIT_OBJECT_0;
         wait = quietMs) {
      reported = true;
      watch_.Service();
    }
    return reported;
  }

  // A name in the watched directory.
  static std::string In(const std::string& name) { return "watched\\" + name; }
  void Move(const std::string& from, const std::string& to) const {
    ASSERT_TRUE(MoveFileW(scratch_.WidePath(from).c_str(), scratch_.WidePath(to).c_str()));
  }

  const Win32ScratchDirectory scratch_;
  int arrivals_ = 0;
  std::vector<std::string> losses_;
  // Nothing here moves a mount.
  ArrivalWatch watch_{
      {[this](const Arrivals&) { ++arrivals_; },
       [this](const std::string& reason) { losses_.push_back(reason); },
       [](const std::string& reason) { ADD_FAILURE() << "remounted: " << reason; }}};
};

// Directories under a scratch directory of the prefix, watched as the message loop does.
struct Win32WatchRig {
  DirectoryWatch& Watch() { return watch; }
  std::string MakeDirectory(const std::string& name) {
    scratch.MakeDirectory(name);
    return scratch.Path(name);
  }
  std::string MakeFile(const std::string& name) {
    scratch.WriteFile(name, "data");
    return scratch.Path(name);
  }
  static std::wstring In(const std::string& dir, const std::string& name) {
    return Utf16FromWtf8(dir + "\\" + name);
  }
  void Create(const std::string& dir, const std::string& name) { Write(In(dir, name), CREATE_NEW); }
  void MakeSubdirectory(const std::string& dir, const std::string& name) {
    ASSERT_TRUE(CreateDirectoryW(In(dir, name).c_str(), nullptr));
  }
  void MoveIn(const std::string& dir, const std::string& name) {
    scratch.WriteFile(name, "data");
    ASSERT_TRUE(MoveFileW(scratch.WidePath(name).c_str(), In(dir, name).c_str()));
  }
  void MoveOut(const std::string& dir, const std::string& name) {
    ASSERT_TRUE(MoveFileW(In(dir, name).c_str(), scratch.WidePath(name).c_str()));
  }
  void Rewrite(const std::string& dir, const std::string& name) {
    Write(In(dir, name), OPEN_EXISTING);
  }
  void Read(const std::string& dir, const std::string& name) {
    ASSERT_FALSE(FileBytes(In(dir, name)).empty());
  }
  void Rename(const std::string& dir, const std::string& from, const std::string& to) {
    ASSERT_TRUE(MoveFileW(In(dir, from).c_str(), In(dir, to).c_str()));
  }
  void Remove(const std::string& dir, const std::string& name) {
    ASSERT_TRUE(DeleteFileW(In(dir, name).c_str()));
  }
  void TakeAway(const std::string& dir) { RemoveTree(Utf16FromWtf8(dir)); }
  bool Await(const std::function<bool()>& condition) {
    for (int tenth = 0; tenth < 50 && !condition(); ++tenth) {
      if (WaitForSingleObject(watch.Event(), 100) == WAIT_OBJECT_0) watch.Service();
    }
    return condition();
  }
  // Wine completes no read on a directory removed or moved away (measured with Wine 8).
  static bool ReportsLoss() {
    return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
  }
  // Without a loss to close on, whatever the system reports within a second, until it has been
  // quiet for 300 ms.
  void Settle() {
    for (DWORD wait = 1000; WaitForSingleObject(watch.Event(), wait) == WAIT_OBJECT_0; wait = 300) {
      watch.Service();
    }
  }

  DirectoryWatch::Listener listener;
  const Win32ScratchDirectory scratch;
  ArrivalWatch watch{{[this](const Arrivals& arrived) { listener.arrived(arrived); },
                      [this](const std::string& reason) { listener.lost(reason); },
                      [this](const std::string& reason) { listener.remounted(reason); }}};

 private:
  // Opens the file as `disposition` says, appends to it and closes it.
  static void Write(const std::wstring& path, DWORD disposition) {
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "data", 4, &written, nullptr);
    CloseHandle(file);
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DirectoryWatchContract, Win32WatchRig);

TEST_F(Win32ArrivalWatchTest, NoDirectoryToWatchThrows) {
  scratch_.WriteFile("file", "data");
  for (const std::string& path : {std::string(), scratch_.Path("missing"), scratch_.Path("file")}) {
    SCOPED_TRACE(path);
    try {
      watch_.Watch(path, kPrefix);
      ADD_FAILURE() << "no WatchError";
    } catch (const WatchError& error) {
      EXPECT_STRNE(error.what(), "");
    }
    EXPECT_EQ(WaitForSingleObject(watch_.Event(), 0), WAIT_TIMEOUT);
  }
}

// More changes than the buffer holds, made while nobody reads them: the system drops them all.
TEST_F(Win32ArrivalWatchTest, AnOverflowArrivesWhenAnEntryUnderThePrefixStands) {
  watch_.Watch(scratch_.Path("watched"), kPrefix);
  for (int i = 0; i < 3000; ++i) {
    scratch_.WriteFile(In("other-" + std::string(40, 'x') + std::to_string(i)), "");
  }
  scratch_.WriteFile(In(Received("MSG2", "last")), "data");
  EXPECT_TRUE(Drain());
  EXPECT_GT(arrivals_, 0);
  EXPECT_TRUE(losses_.empty());
}

TEST_F(Win32ArrivalWatchTest, APassRenamingMoreThanTheBufferHoldsBringsNoArrival) {
  constexpr int kRenamed = 2000;
  for (int i = 0; i < kRenamed; ++i)
    scratch_.WriteFile(In(Received("MSG2", std::to_string(i))), "");
  watch_.Watch(scratch_.Path("watched"), kPrefix);
  for (int i = 0; i < kRenamed; ++i) {
    Move(In(Received("MSG2", std::to_string(i))), In(Received("MSG3", std::to_string(i))));
  }
  EXPECT_TRUE(Drain());
  EXPECT_EQ(arrivals_, 0);
  EXPECT_TRUE(losses_.empty());
}

}  // namespace
}  // namespace swaptide
