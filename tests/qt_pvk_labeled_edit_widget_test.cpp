// The self-keeping directory field as a Qt widget, over a real SQLite store in a temporary folder:
// what it forwards to the controls' rules, and when.
#include <gtest/gtest.h>

#include <QTest>

#include "qt/pvk_labeled_edit_widget.h"
#include "settings/registry_data.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/stored_values.h"

namespace swaptide {
namespace {

class LabeledEditWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  ScopedRegistryDir registry;
};

TEST_F(LabeledEditWidgetTest, TheFieldForwardsEveryChangeAndKeepsALongStoredTextWhole) {
  // Longer than a line edit takes by default: cut on loading, it would be written back cut.
  const std::string longPath = "/srv/" + std::string(40000, 'x');
  Put("RSSsource", StringValue(longPath));
  {
    PvkLabeledEditWidget edit;
    edit.NamedAs = "RSSsource";
    edit.Loaded();
    EXPECT_EQ(edit.text().size(), qsizetype(longPath.size()));
    EXPECT_EQ(edit.FRegValue->FValue, longPath);
  }
  EXPECT_EQ(Stored("RSSsource"), StringValue(longPath));

  PvkLabeledEditWidget edit;
  edit.NamedAs = "RSSsource";
  edit.Loaded();
  QTest::keyClicks(&edit, "/b");
  EXPECT_EQ(edit.FRegValue->FValue, longPath + "/b");
}

}  // namespace
}  // namespace swaptide
