// TpvkLabeledEdit's rules over a fake field: when its text is read and when written, and what an
// empty stored value of any type does.
#include <gtest/gtest.h>

#include "settings/registry_data.h"
#include "tests/support/fake_controls.h"
#include "tests/support/recording_hive.h"

namespace swaptide {
namespace {

const std::string kKey = "Software\\Merrowdale\\swaptide";

class LabeledEditTest : public ::testing::Test {
 protected:
  ScopedRecordingHive store;
  std::shared_ptr<RecordingHive>& hive = store.hive;
};

TEST_F(LabeledEditTest, AFieldFollowsEveryChangeAndWritesOnSaveValueAndWhenDestroyed) {
  hive->Put(kKey, "RSSsource", StringValue("/srv/received"));
  auto field = std::make_unique<FakeLabeledEdit>("LabeledEditSource");
  field->NamedAs = "RSSsource";
  field->Loaded();
  EXPECT_EQ(field->text, "/srv/received");

  field->SetText("/srv/other");
  EXPECT_EQ(field->FRegValue->FValue, "/srv/other");
  EXPECT_TRUE(hive->writes.empty());
  field->SaveValue();
  EXPECT_EQ(hive->Get(kKey, "RSSsource"), StringValue("/srv/other"));

  field->SetText("/srv/typed");
  field->Release();
  EXPECT_EQ(hive->Get(kKey, "RSSsource"), StringValue("/srv/typed"));
  // Released once: destroying the field writes nothing more.
  const std::size_t writes = hive->writes.size();
  field.reset();
  EXPECT_EQ(hive->writes.size(), writes);
}

TEST_F(LabeledEditTest, AnEmptyStoredStringOfAnyTypeEmptiesTheField) {
  hive->Put(kKey, "RSSsource", RegistryValue{ValueType::kBinary, ""});
  FakeLabeledEdit field("LabeledEditSource");
  field.text = "layout text";
  field.NamedAs = "RSSsource";
  field.Loaded();
  EXPECT_EQ(field.text, "");
}

}  // namespace
}  // namespace swaptide
