// The Windows arrival watch on a real directory (under Wine, inside the prefix): which changes
// count as arrivals, and what ends a watch.
#include <gtest/gtest.h>

#include <functional>

#include "arrival_watch.h"
#include "support/pass_inputs.h"
#include "support/win32_scratch_directory.h"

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

  // A name in the watched directory, and its wide path.
  static std::string In(const std::string& name) { return "watched\\" + name; }
  std::wstring WideIn(const std::string& name) const { return scratch_.WidePath(In(name)); }
  void Move(const std::string& from, const std::string& to) const {
    ASSERT_TRUE(MoveFileW(scratch_.WidePath(from).c_str(), scratch_.WidePath(to).c_str()));
  }
  void Append(const std::string& name) const {
    const HANDLE file = CreateFileW(scratch_.WidePath(name).c_str(), FILE_APPEND_DATA, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "more", 4, &written, nullptr);
    CloseHandle(file);
  }

  const Win32ScratchDirectory scratch_;
  int arrivals_ = 0;
  std::vector<std::string> losses_;
  ArrivalWatch watch_{
      {[this] { ++arrivals_; }, [this](const std::string& reason) { losses_.push_back(reason); }}};
};

struct Change {
  const char* what;
  std::function<void(const Win32ArrivalWatchTest&)> before;  // made before the watch starts
  std::function<void(const Win32ArrivalWatchTest&)> change;
};

// Runs each case on a fresh directory of its own name.
class Win32ArrivalCases : public Win32ArrivalWatchTest {
 protected:
  void Expect(const std::vector<Change>& changes, bool arrives) {
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      arrivals_ = 0;
      if (change.before) change.before(*this);
      watch_.Watch(scratch_.Path("watched"), kPrefix);
      change.change(*this);
      EXPECT_TRUE(Drain()) << "the system reported nothing";
      EXPECT_EQ(arrivals_ > 0, arrives);
      EXPECT_TRUE(losses_.empty());
      watch_.Stop();
      RemoveTree(scratch_.WidePath("watched"));
      scratch_.MakeDirectory("watched");
    }
  }
};

TEST_F(Win32ArrivalCases, CreatedMovedInOrWrittenUnderThePrefixArrive) {
  Expect({{"created", nullptr,
           [](auto& t) { t.scratch_.WriteFile(In(Received("MSG2", "a")), "data"); }},
          {"created, other letter case", nullptr,
           [](auto& t) { t.scratch_.WriteFile(In("h-000-msg2__-msg2_rss_a"), "data"); }},
          {"moved in", [](auto& t) { t.scratch_.WriteFile(Received("MSG2", "a"), "data"); },
           [](auto& t) { t.Move(Received("MSG2", "a"), In(Received("MSG2", "a"))); }},
          {"renamed to the prefix", [](auto& t) { t.scratch_.WriteFile(In("partial"), "data"); },
           [](auto& t) { t.Move(In("partial"), In(Received("MSG2", "a"))); }},
          {"written", [](auto& t) { t.scratch_.WriteFile(In(Received("MSG2", "a")), "data"); },
           [](auto& t) { t.Append(In(Received("MSG2", "a"))); }},
          {"a directory made", nullptr,
           [](auto& t) { t.scratch_.MakeDirectory(In(Received("MSG2", "a"))); }}},
         true);
}

TEST_F(Win32ArrivalCases, OtherNamesRemovalsAndOurOwnRenamesDoNot) {
  Expect({{"another satellite created", nullptr,
           [](auto& t) { t.scratch_.WriteFile(In(Received("MSG3", "a")), "data"); }},
          {"the prefix inside the name", nullptr,
           [](auto& t) { t.scratch_.WriteFile(In("x" + Received("MSG2", "a")), "data"); }},
          {"renamed as a pass does",
           [](auto& t) { t.scratch_.WriteFile(In(Received("MSG2", "a")), "data"); },
           [](auto& t) { t.Move(In(Received("MSG2", "a")), In(Received("MSG3", "a"))); }},
          {"renamed within the prefix",
           [](auto& t) { t.scratch_.WriteFile(In(Received("MSG2", "a")), "data"); },
           [](auto& t) { t.Move(In(Received("MSG2", "a")), In(Received("MSG2", "b"))); }},
          {"moved out", [](auto& t) { t.scratch_.WriteFile(In(Received("MSG2", "a")), "data"); },
           [](auto& t) { t.Move(In(Received("MSG2", "a")), Received("MSG2", "a")); }},
          {"deleted", [](auto& t) { t.scratch_.WriteFile(In(Received("MSG2", "a")), "data"); },
           [](auto& t) { ASSERT_TRUE(DeleteFileW(t.WideIn(Received("MSG2", "a")).c_str())); }},
          {"another written", [](auto& t) { t.scratch_.WriteFile(In("other"), "data"); },
           [](auto& t) { t.Append(In("other")); }}},
         false);
}

TEST_F(Win32ArrivalWatchTest, StopAndANewWatchEndTheEarlierOne) {
  scratch_.MakeDirectory("other");
  watch_.Watch(scratch_.Path("watched"), kPrefix);
  watch_.Stop();
  scratch_.WriteFile(In(Received("MSG2", "after stop")), "data");
  EXPECT_FALSE(Drain(1000));

  watch_.Watch(scratch_.Path("watched"), kPrefix);
  watch_.Watch(scratch_.Path("other"), kPrefix);
  scratch_.WriteFile(In(Received("MSG2", "old watch")), "data");
  EXPECT_FALSE(Drain(1000));
  EXPECT_EQ(arrivals_, 0);

  scratch_.WriteFile("other\\" + Received("MSG2", "new watch"), "data");
  EXPECT_TRUE(Drain());
  EXPECT_GT(arrivals_, 0);
  EXPECT_TRUE(losses_.empty());
}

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

TEST_F(Win32ArrivalWatchTest, DirectoryRemovedIsLostOnce) {
  // Wine completes no read on a directory removed or moved away (measured with Wine 8).
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
    GTEST_SKIP() << "Wine reports no removal of a watched directory";
  }
  watch_.Watch(scratch_.Path("watched"), kPrefix);
  ASSERT_TRUE(RemoveDirectoryW(scratch_.WidePath("watched").c_str()));
  Drain();
  ASSERT_EQ(losses_.size(), 1u);
  EXPECT_NE(losses_[0], "");
  // The same name made anew is another directory, which needs a watch of its own.
  scratch_.MakeDirectory("watched");
  scratch_.WriteFile(In(Received("MSG2", "a")), "data");
  EXPECT_FALSE(Drain(1000));
  EXPECT_EQ(losses_.size(), 1u);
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
