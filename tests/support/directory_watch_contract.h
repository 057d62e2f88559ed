#pragma once
// The contract of the arrival watch (app/directory_watch.h), one body for every implementation. A
// test program instantiates it with a rig that owns a stopped watch reporting to `listener`, and
// makes changes in directories of its own as other programs and a pass would:
//
//   struct Rig {
//     DirectoryWatch& Watch();
//     DirectoryWatch::Listener listener;  // set by the contract before any change
//     std::string MakeDirectory(const std::string& name);  // its path
//     std::string MakeFile(const std::string& name);       // a path that is no directory
//     // In the directory `dir` (a path MakeDirectory gave):
//     void Create(const std::string& dir, const std::string& name);  // written and closed
//     void MakeSubdirectory(const std::string& dir, const std::string& name);
//     void MoveIn(const std::string& dir, const std::string& name);  // made elsewhere first
//     void MoveOut(const std::string& dir, const std::string& name);
//     void Rewrite(const std::string& dir, const std::string& name);  // opened, written, closed
//     void Read(const std::string& dir, const std::string& name);
//     void Rename(const std::string& dir, const std::string& from, const std::string& to);
//     void Remove(const std::string& dir, const std::string& name);
//     void TakeAway(const std::string& dir);  // the directory deleted
//     // Serves the watch until `condition` holds; false when it has not after a few seconds.
//     bool Await(const std::function<bool()>& condition);
//     // Whether the watch reports a directory taken away; one that does not is served by
//     // Settle instead, until the system has reported the changes and then been quiet a while.
//     bool ReportsLoss();
//     void Settle();
//   };

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/directory_watch.h"

namespace swaptide {

template <typename Rig>
class DirectoryWatchContract : public ::testing::Test {
 protected:
  static constexpr char kPrefix[] = "H-000-MSG2__-MSG2_RSS_";
  static constexpr char kReceived[] = "H-000-MSG2__-MSG2_RSS_20240405_0815.nat";
  static constexpr char kRenamed[] = "H-000-MSG3__-MSG3_RSS_20240405_0815.nat";

  DirectoryWatchContract() {
    // None of the changes made here moves a mount.
    rig.listener = {[this](const Arrivals& arrived) {
                      ++arrivals;
                      names.insert(names.end(), arrived.names.begin(), arrived.names.end());
                    },
                    [this](const std::string& reason) { losses.push_back(reason); },
                    [](const std::string& reason) { ADD_FAILURE() << "remounted: " << reason; }};
  }

  // Returns once whatever the changes in `dir` so far bring has been reported. Where the watch
  // reports a lost directory, `dir` is taken away and the loss awaited: it comes after every
  // event before it. That ends the watch.
  void AwaitEverythingFrom(const std::string& dir) {
    if (rig.ReportsLoss()) {
      const std::size_t lost = losses.size();
      rig.TakeAway(dir);
      ASSERT_TRUE(rig.Await([&] { return losses.size() > lost; })) << "no loss reported";
    } else {
      rig.Settle();
    }
  }

  Rig rig;
  DirectoryWatch& watch = rig.Watch();
  int arrivals = 0;
  std::vector<std::string> names;  // every name arrivals told of, in order
  std::vector<std::string> losses;
};

TYPED_TEST_SUITE_P(DirectoryWatchContract);

TYPED_TEST_P(DirectoryWatchContract, AnEntryMadeMovedInOrWrittenUnderThePrefixArrives) {
  using Test = DirectoryWatchContract<TypeParam>;
  struct Case {
    const char* name;
    std::function<void(TypeParam&, const std::string& dir)> before;  // before the watch
    std::function<void(TypeParam&, const std::string& dir)> change;
    std::string arrived = Test::kReceived;  // the name told
  };
  const auto nothing = [](TypeParam&, const std::string&) {};
  const Case cases[] = {
      {"written in place", nothing,
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, Test::kReceived); }},
      {"moved in from elsewhere", nothing,
       [](TypeParam& rig, const std::string& dir) { rig.MoveIn(dir, Test::kReceived); }},
      {"renamed from a name outside the prefix",
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, "incoming.tmp"); },
       [](TypeParam& rig, const std::string& dir) {
         rig.Rename(dir, "incoming.tmp", Test::kReceived);
       }},
      {"the prefix in other letters' case", nothing,
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, "h-000-msg2__-msg2_rss_x"); },
       "h-000-msg2__-msg2_rss_x"},
      {"a directory", nothing,
       [](TypeParam& rig, const std::string& dir) { rig.MakeSubdirectory(dir, Test::kReceived); }},
      {"written again",
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, Test::kReceived); },
       [](TypeParam& rig, const std::string& dir) { rig.Rewrite(dir, Test::kReceived); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = this->rig.MakeDirectory("arrives" + std::to_string(++number));
    c.before(this->rig, dir);
    this->names.clear();
    this->watch.Watch(dir, this->kPrefix);
    c.change(this->rig, dir);
    // By its name, so that it can be looked up alone.
    EXPECT_TRUE(this->rig.Await([&] {
      return std::find(this->names.begin(), this->names.end(), c.arrived) != this->names.end();
    }));
    EXPECT_TRUE(this->losses.empty());
    this->watch.Stop();
  }
}

// A pass renames what arrived away from the prefix, or within it where only letter case differs;
// neither may bring another pass.
TYPED_TEST_P(DirectoryWatchContract, OtherNamesRemovalsAndThePassesOwnRenamesDoNotArrive) {
  using Test = DirectoryWatchContract<TypeParam>;
  struct Case {
    const char* name;
    std::function<void(TypeParam&, const std::string& dir)> before;
    std::function<void(TypeParam&, const std::string& dir)> change;
  };
  const auto received = [](TypeParam& rig, const std::string& dir) {
    rig.Create(dir, Test::kReceived);
  };
  const auto nothing = [](TypeParam&, const std::string&) {};
  const Case cases[] = {
      {"named for the To satellite", nothing,
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, Test::kRenamed); }},
      {"named for no satellite", nothing,
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, "unrelated"); }},
      {"the prefix inside the name", nothing,
       [](TypeParam& rig, const std::string& dir) {
         rig.Create(dir, std::string("x") + Test::kReceived);
       }},
      {"another written",
       [](TypeParam& rig, const std::string& dir) { rig.Create(dir, "unrelated"); },
       [](TypeParam& rig, const std::string& dir) { rig.Rewrite(dir, "unrelated"); }},
      {"renamed away from the prefix, as a pass does", received,
       [](TypeParam& rig, const std::string& dir) {
         rig.Rename(dir, Test::kReceived, Test::kRenamed);
       }},
      {"renamed within the prefix, as a pass may do to a name in other letters' case",
       [](TypeParam& rig, const std::string& dir) {
         rig.Create(dir, "h-000-msg2__-msg2_rss_MSG2");
       },
       [](TypeParam& rig, const std::string& dir) {
         rig.Rename(dir, "h-000-msg2__-msg2_rss_MSG2", "h-000-msg2__-msg2_rss_MSG3");
       }},
      {"deleted", received,
       [](TypeParam& rig, const std::string& dir) { rig.Remove(dir, Test::kReceived); }},
      {"moved out", received,
       [](TypeParam& rig, const std::string& dir) { rig.MoveOut(dir, Test::kReceived); }},
      {"read", received,
       [](TypeParam& rig, const std::string& dir) { rig.Read(dir, Test::kReceived); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = this->rig.MakeDirectory("quiet" + std::to_string(++number));
    c.before(this->rig, dir);
    this->arrivals = 0;
    this->watch.Watch(dir, this->kPrefix);
    c.change(this->rig, dir);
    this->AwaitEverythingFrom(dir);
    EXPECT_EQ(this->arrivals, 0);
    this->watch.Stop();
  }
}

TYPED_TEST_P(DirectoryWatchContract, ALostDirectoryIsSaidOnceAndNothingComesAfter) {
  if (!this->rig.ReportsLoss()) {
    GTEST_SKIP() << "this system never says that a watched directory went";
  } else {
    const std::string dir = this->rig.MakeDirectory("lost");
    this->watch.Watch(dir, this->kPrefix);
    this->rig.TakeAway(dir);
    ASSERT_TRUE(this->rig.Await([&] { return !this->losses.empty(); }));
    ASSERT_EQ(this->losses.size(), 1u);
    EXPECT_NE(this->losses[0], "");
    // The same name made again is not watched until the next Watch, whose loss closes the wait.
    this->rig.MakeDirectory("lost");
    this->rig.Create(dir, this->kReceived);
    const std::string next = this->rig.MakeDirectory("next");
    this->watch.Watch(next, this->kPrefix);
    this->AwaitEverythingFrom(next);
    EXPECT_EQ(this->arrivals, 0);
    EXPECT_EQ(this->losses.size(), 2u);
  }
}

TYPED_TEST_P(DirectoryWatchContract, AWatchSetUpAnewOrStoppedEndsTheEarlierOne) {
  const std::string first = this->rig.MakeDirectory("first");
  const std::string second = this->rig.MakeDirectory("second");
  const std::string third = this->rig.MakeDirectory("third");
  this->watch.Watch(first, this->kPrefix);
  this->watch.Watch(second, "H-000-MSG4__-MSG4_RSS_");
  this->rig.Create(first, this->kReceived);
  this->rig.Create(second, this->kReceived);
  this->watch.Stop();
  this->rig.Create(second, "H-000-MSG4__-MSG4_RSS_x");
  this->watch.Watch(third, this->kPrefix);
  this->AwaitEverythingFrom(third);
  EXPECT_EQ(this->arrivals, 0);

  // And the watch works again.
  const std::string fourth = this->rig.MakeDirectory("fourth");
  this->watch.Watch(fourth, this->kPrefix);
  this->rig.Create(fourth, this->kReceived);
  EXPECT_TRUE(this->rig.Await([&] { return this->arrivals > 0; }));
}

TYPED_TEST_P(DirectoryWatchContract, WhatNamesNoDirectoryIsRefused) {
  const std::string file = this->rig.MakeFile("plain");
  for (const std::string& path : {std::string(), file + "-missing", file}) {
    EXPECT_THROW(this->watch.Watch(path, this->kPrefix), WatchError) << path;
  }
  // A refusal leaves nothing watched, and the next Watch works.
  const std::string dir = this->rig.MakeDirectory("after");
  this->watch.Watch(dir, this->kPrefix);
  this->rig.Create(dir, this->kReceived);
  EXPECT_TRUE(this->rig.Await([&] { return this->arrivals > 0; }));
  EXPECT_TRUE(this->losses.empty());
}

REGISTER_TYPED_TEST_SUITE_P(DirectoryWatchContract,
                            AnEntryMadeMovedInOrWrittenUnderThePrefixArrives,
                            OtherNamesRemovalsAndThePassesOwnRenamesDoNotArrive,
                            ALostDirectoryIsSaidOnceAndNothingComesAfter,
                            AWatchSetUpAnewOrStoppedEndsTheEarlierOne,
                            WhatNamesNoDirectoryIsRefused);

}  // namespace swaptide
