// TpvkComboBox's rules over a fake list: which index it keeps, when it is read and when written,
// and what a stored value that is no item does.
#include <gtest/gtest.h>

#include "settings/registry_data.h"
#include "tests/support/fake_controls.h"
#include "tests/support/recording_hive.h"

namespace swaptide {
namespace {

const std::string kKey = "Software\\Merrowdale\\swaptide";

class ComboBoxTest : public ::testing::Test {
 protected:
  ScopedRecordingHive store;
  std::shared_ptr<RecordingHive>& hive = store.hive;
};

TEST_F(ComboBoxTest, AListAppliesItsStoredIndexOrNoneWhenItIsNoItem) {
  struct Case {
    std::optional<RegistryValue> stored;
    int layoutIndex;
    int shown;
    int written;  // by destroying the list, nobody having touched it
  };
  const Case cases[] = {
      {DwordValue(3), -1, 3, 3},
      // No such item: no selection, which is what the list keeps and writes.
      {DwordValue(7), 2, -1, -1},
      {DwordValue(-1), 2, -1, -1},
      {std::nullopt, 2, 2, 2},
      // Not an integer: the layout's index stays and replaces it.
      {StringValue("3"), 1, 1, 1},
  };
  for (const Case& c : cases) {
    *hive = RecordingHive();
    if (c.stored) hive->Put(kKey, "FromSatellite", *c.stored);
    {
      FakeComboBox list("ComboBoxFrom");
      list.NamedAs = "FromSatellite";
      list.index = c.layoutIndex;
      list.Loaded();
      EXPECT_EQ(list.index, c.shown);
    }
    EXPECT_EQ(hive->Get(kKey, "FromSatellite"), DwordValue(c.written));
  }
}

TEST_F(ComboBoxTest, AListRecordsItsIndexOnExitAndWritesItOnlyWhenDestroyed) {
  hive->Put(kKey, "ComboBoxTo", DwordValue(1));
  auto list = std::make_unique<FakeComboBox>("ComboBoxTo");
  // Before loading nothing is kept.
  list->DoExit();
  EXPECT_EQ(list->FRegValue, nullptr);

  // An empty NamedAs keeps the index under the component name.
  list->Loaded();
  EXPECT_EQ(list->NamedAs, "ComboBoxTo");
  EXPECT_EQ(list->index, 1);
  list->index = 3;
  list->DoExit();
  list->index = 0;  // picked without leaving the list: not recorded
  EXPECT_TRUE(hive->writes.empty());

  list.reset();
  ASSERT_EQ(hive->writes.size(), 1u);
  EXPECT_EQ(hive->Get(kKey, "ComboBoxTo"), DwordValue(3));
}

}  // namespace
}  // namespace swaptide
