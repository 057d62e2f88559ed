// TRegistryFormInfo against a fake window, writing into a recording hive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/registry_data.h"
#include "settings/registry_form_info.h"
#include "tests/support/fake_placed_window.h"
#include "tests/support/recording_hive.h"

namespace swaptide {

// Found by gtest through the rectangle's namespace, for readable failures.
void PrintTo(const WindowRect& r, std::ostream* os) {
  *os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

namespace {

const std::string kKey = "Software\\Merrowdale\\swaptide";

class FormInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRegistryVariables("/usr/bin/swaptide");
    SetHiveProvider([hive = hive_](RootKey) { return hive; });
  }
  void TearDown() override { SetHiveProvider({}); }

  std::optional<std::int32_t> Stored(const std::string& name) const {
    const auto value = hive_->Get(kKey, name);
    return value ? DwordFrom(*value) : std::nullopt;
  }

  std::shared_ptr<RecordingHive> hive_ = std::make_shared<RecordingHive>();
};

TEST_F(FormInfoTest, FirstRunChangesNothingAndWritesSevenValuesInOrderWhenFreed) {
  FakePlacedWindow window;
  {
    TRegistryFormInfo info(window);
    info.Restore();
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(hive_->writes.empty());
    window.normal = {100, 120, 600, 400};
  }
  const std::pair<std::string, std::int32_t> expected[] = {
      {"FormState", 0},    {"FormLeft", 100},        {"FormTop", 120},          {"FormWidth", 608},
      {"FormHeight", 430}, {"FormClientWidth", 600}, {"FormClientHeight", 400},
  };
  ASSERT_EQ(hive_->writes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(hive_->writes[i].name, expected[i].first);
    EXPECT_EQ(hive_->writes[i].value, DwordValue(expected[i].second)) << i;
  }
}

// What a store that failed to read holds is unknown, so the close overwrites none of it.
TEST_F(FormInfoTest, AStoreThatFailedToReadIsNotWrittenOnClose) {
  hive_->Put(kKey, "FormLeft", DwordValue(300));
  hive_->failReads = true;
  FakePlacedWindow window;
  {
    TRegistryFormInfo info(window);
    info.Restore();
    EXPECT_TRUE(window.calls.empty());
    hive_->failReads = false;  // readable again by the time the window closes
    window.normal = {100, 120, 600, 400};
  }
  EXPECT_TRUE(hive_->writes.empty());
  EXPECT_EQ(Stored("FormLeft"), 300);
}

// A stored client size below the window's smallest is raised on the screen and left in the store,
// until the window is resized.
TEST_F(FormInfoTest, AClientSizeTheWindowRaisedStaysStoredUntilTheWindowIsResized) {
  for (const bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized" : "untouched");
    *hive_ = RecordingHive();
    hive_->Put(kKey, "FormClientWidth", DwordValue(600));
    hive_->Put(kKey, "FormClientHeight", DwordValue(100));
    FakePlacedWindow window;
    window.smallestWidth = 634;
    window.smallestHeight = 148;
    {
      TRegistryFormInfo info(window);
      info.Restore();
      EXPECT_EQ(window.normal.width, 634);
      EXPECT_EQ(window.normal.height, 148);
      if (resized) window.normal.width = 700;
    }
    EXPECT_EQ(Stored("FormClientWidth"), resized ? 700 : 600);
    EXPECT_EQ(Stored("FormClientHeight"), 100);
  }
}

TEST_F(FormInfoTest, ReopensInTheStateAndPlaceItWasClosedIn) {
  struct Case {
    int state;
    WindowRect storedRect;      // what the seven values should hold as client rectangle
    WindowRect reopenedNormal;  // the new window's normal (restore) rectangle after Restore
  };
  const WindowRect placed{100, 120, 600, 400};
  const WindowRect systemChoice = FakePlacedWindow().normal;
  const Case cases[] = {
      {0, placed, placed},
      // Minimised: the restore rectangle is kept and restored.
      {1, placed, placed},
      // Maximised: the maximised rectangle is kept; un-maximising gives the system's choice.
      {2, FakePlacedWindow().maximised, systemChoice},
  };
  for (const Case& c : cases) {
    hive_ = std::make_shared<RecordingHive>();
    SetHiveProvider([hive = hive_](RootKey) { return hive; });
    {
      FakePlacedWindow closing;
      TRegistryFormInfo info(closing);
      closing.normal = placed;
      closing.state = c.state;
    }
    EXPECT_EQ(Stored("FormState"), c.state);
    EXPECT_EQ(Stored("FormLeft"), c.storedRect.left);
    EXPECT_EQ(Stored("FormClientWidth"), c.storedRect.width);

    FakePlacedWindow reopened;
    TRegistryFormInfo info(reopened);
    info.Restore();
    EXPECT_EQ(reopened.state, c.state);
    EXPECT_EQ(reopened.normal, c.reopenedNormal) << "state " << c.state;
    if (c.state != 0) {
      EXPECT_EQ(reopened.calls.front(), "state " + std::to_string(c.state));
    }
  }
}

// A toolkit may report a place the window does not have yet (Qt: 0, 0 before it is shown), so
// a stored value equal to it is applied all the same.
TEST_F(FormInfoTest, EveryStoredValueIsAppliedEvenOneEqualToWhatTheWindowReports) {
  const WindowRect reported = FakePlacedWindow().normal;
  hive_->Put(kKey, "FormLeft", DwordValue(reported.left));
  hive_->Put(kKey, "FormTop", DwordValue(reported.top));
  hive_->Put(kKey, "FormClientWidth", DwordValue(reported.width));
  hive_->Put(kKey, "FormClientHeight", DwordValue(reported.height));
  FakePlacedWindow window;
  TRegistryFormInfo(window).Restore();
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"left", "top", "client width", "client height"}));
}

TEST_F(FormInfoTest, OnlyTheLowEightBitsOfTheStateCountAndUnknownStatesMeanNormal) {
  const std::pair<std::int32_t, int> cases[] = {
      {0x101, 1}, {0x202, 2}, {7, 0}, {-1, 0}, {0x100, 0}};
  for (const auto& [stored, expected] : cases) {
    hive_->Put(kKey, "FormState", DwordValue(stored));
    FakePlacedWindow window;
    window.state = 2;  // as asked by whoever started the program
    TRegistryFormInfo(window).Restore();
    EXPECT_EQ(window.state, expected) << stored;
  }
}

TEST_F(FormInfoTest, SizeComesFromTheClientValuesAndOffScreenPositionsAreNotApplied) {
  struct Case {
    int left;
    int top;
    int expectedLeft;
    int expectedTop;
  };
  const Case cases[] = {
      {300, 200, 300, 200},
      {-500, 200, -500, 200},  // partly on the screen
      {-5000, 200, 10, 10},    // the outer width would reach the screen, the client does not
      {300, 3000, 10, 10},
  };
  for (const Case& c : cases) {
    hive_->Put(kKey, "FormLeft", DwordValue(c.left));
    hive_->Put(kKey, "FormTop", DwordValue(c.top));
    hive_->Put(kKey, "FormWidth", DwordValue(9999));
    hive_->Put(kKey, "FormHeight", DwordValue(9999));
    hive_->Put(kKey, "FormClientWidth", DwordValue(600));
    hive_->Put(kKey, "FormClientHeight", DwordValue(400));
    FakePlacedWindow window;
    TRegistryFormInfo(window).Restore();
    EXPECT_EQ(window.normal, (WindowRect{c.expectedLeft, c.expectedTop, 600, 400}))
        << c.left << "," << c.top;
  }
}

}  // namespace
}  // namespace swaptide
