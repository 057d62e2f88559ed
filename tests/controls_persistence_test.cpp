// The self-keeping list and directory field on their own, over a real SQLite store in a
// temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <memory>

#include "pvk_combo_box.h"
#include "pvk_labeled_edit.h"
#include "registry_data.h"
#include "support/scoped_registry_dir.h"
#include "support/stored_values.h"

namespace swaptide {
namespace {

using namespace Qt::Literals::StringLiterals;

class ControlsTest : public ::testing::Test {
 protected:
  // The registry member is constructed before SetUp runs, so the temporary store is already in
  // place here. Each test gets a fixture of its own.
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  // A list as the window's layout makes it: four items, a name to keep the index under.
  static std::unique_ptr<TpvkComboBox> NewList(int layoutIndex) {
    // The object name differs from the NamedAs given below, so a test can tell which of the two a
    // value was kept under.
    auto list = std::make_unique<TpvkComboBox>();
    list->setObjectName("ComboBoxFrom");
    list->addItems({"MSG1", "MSG2", "MSG3", "MSG4"});
    list->setCurrentIndex(layoutIndex);
    list->setNamedAs("FromSatellite");
    return list;
  }

  ScopedRegistryDir registry;
};

TEST_F(ControlsTest, ListAppliesTheStoredIndexWithoutAUserSelectionSignal) {
  struct Case {
    std::optional<std::int32_t> stored;
    int layoutIndex;
    int shown;
  };
  const Case cases[] = {
      {std::nullopt, -1, -1},  // nothing stored: the layout's selection stays
      {std::nullopt, 2, 2},
      {3, -1, 3},
      {0, 2, 0},
      {7, 2, -1},  // no such item: no selection
      {-1, 2, -1},
  };
  for (const Case& c : cases) {
    // Hides the fixture's store, so no case sees a value left by the one before. The list is
    // declared later and so destroyed first, while this store still stands.
    ScopedRegistryDir fresh;
    if (c.stored) Put("FromSatellite", DwordValue(*c.stored));
    auto list = NewList(c.layoutIndex);
    QSignalSpy activated(list.get(), &QComboBox::activated);
    list->Loaded();
    // -99 marks "nothing stored" in a failure message; no case stores it.
    EXPECT_EQ(list->currentIndex(), c.shown) << c.stored.value_or(-99);
    EXPECT_EQ(activated.count(), 0);
    // Checked while the list is alive, since destroying a loaded list writes its index.
    if (!c.stored) {
      EXPECT_FALSE(Stored("FromSatellite").has_value()) << "loading wrote";
    }
  }
}

TEST_F(ControlsTest, AnEmptyNamedAsKeepsTheValueUnderTheObjectName) {
  Put("ComboBoxFrom", DwordValue(3));
  Put("LabeledEditSource", StringValue("/srv/received"));
  {
    auto list = NewList(-1);
    // Clears the name NewList gave; Loaded then falls back on the object name, as it does for the
    // field below, which is never given a name.
    list->setNamedAs({});
    list->Loaded();
    EXPECT_EQ(list->NamedAs(), "ComboBoxFrom");
    EXPECT_EQ(list->currentIndex(), 3);
    // No focus leaves the list after this, yet the index is written when the block ends and
    // destroys it.
    list->setCurrentIndex(1);

    TpvkLabeledEdit edit;
    edit.setObjectName("LabeledEditSource");
    edit.Loaded();
    EXPECT_EQ(edit.NamedAs(), "LabeledEditSource");
    EXPECT_EQ(edit.text(), "/srv/received");
    edit.setText("/srv/other");
  }
  EXPECT_EQ(Stored("ComboBoxFrom"), DwordValue(1));
  EXPECT_EQ(Stored("LabeledEditSource"), StringValue("/srv/other"));
}

TEST_F(ControlsTest, ListRecordsOnExitButNotOnAWindowSwitchOrItsPopup) {
  const std::pair<Qt::FocusReason, bool> cases[] = {
      {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true},
      {Qt::MouseFocusReason, true},         {Qt::OtherFocusReason, true},
      {Qt::ActiveWindowFocusReason, false}, {Qt::PopupFocusReason, false},
  };
  for (const auto& [reason, records] : cases) {
    auto list = NewList(-1);
    list->Loaded();
    // The cases share one store, so a list may load what an earlier one wrote; setting 2 gives
    // each the same start.
    list->setCurrentIndex(2);
    // Stands for a value that is no longer the present one.
    list->FRegValue->FValue = 0;
    // With the index at 2 and the kept value forced to 0, a focus loss that records turns 0 into
    // 2, and one that doesn't leaves 0.
    QFocusEvent focusOut(QEvent::FocusOut, reason);
    QApplication::sendEvent(list.get(), &focusOut);
    EXPECT_EQ(list->FRegValue->FValue, records ? 2 : 0) << "reason " << reason;
  }
}

TEST_F(ControlsTest, FieldFollowsEveryChangeAndWritesOnSaveValueAndWhenDestroyed) {
  Put("RSSsource", StringValue("/srv/a"));
  {
    TpvkLabeledEdit edit;
    edit.setNamedAs("RSSsource");
    edit.Loaded();
    EXPECT_EQ(edit.text(), "/srv/a");

    edit.setText("/srv/b");
    EXPECT_EQ(edit.FRegValue->FValue, "/srv/b");
    EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/a")) << "a change alone writes nothing";

    edit.SaveValue();
    EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/b"));

    // No SaveValue follows, so "/srv/c" can reach the store only through the field's destruction.
    edit.setText("/srv/c");
  }
  EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/c"));
}

TEST_F(ControlsTest, NothingIsKeptBeforeLoading) {
  {
    auto list = NewList(2);
    TpvkLabeledEdit edit;
    edit.setNamedAs("RSSsource");
    edit.setText("/srv/a");
    // Before Loaded there is no FRegValue to write through, so saving must do nothing. The store
    // is read after the block to cover the destructors too.
    edit.SaveValue();
    EXPECT_EQ(list->FRegValue, nullptr);
    EXPECT_EQ(edit.FRegValue, nullptr);
  }
  EXPECT_FALSE(Stored("FromSatellite").has_value());
  EXPECT_FALSE(Stored("RSSsource").has_value());
}

}  // namespace
}  // namespace swaptide
