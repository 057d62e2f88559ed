// The self-keeping list as a Qt widget, over a real SQLite store in a temporary folder: what it
// forwards to the controls' rules, and when.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "qt/pvk_combo_box_widget.h"
#include "settings/registry_data.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/stored_values.h"

namespace swaptide {
namespace {

class ComboBoxWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  // A list as the window's layout makes it: four items, a name to keep the index under.
  static std::unique_ptr<PvkComboBoxWidget> NewList() {
    auto list = std::make_unique<PvkComboBoxWidget>();
    list->setObjectName("ComboBoxFrom");
    list->addItems({"MSG1", "MSG2", "MSG3", "MSG4"});
    list->setCurrentIndex(-1);
    list->NamedAs = "FromSatellite";
    return list;
  }

  ScopedRegistryDir registry;
};

TEST_F(ComboBoxWidgetTest, TheStoredIndexIsShownWithoutAUserSelectionSignal) {
  Put("FromSatellite", DwordValue(3));
  auto list = NewList();
  QSignalSpy activated(list.get(), &QComboBox::activated);
  list->Loaded();
  EXPECT_EQ(list->NamedAs, "FromSatellite");
  EXPECT_EQ(list->currentText(), "MSG4");
  EXPECT_EQ(activated.count(), 0);
}

TEST_F(ComboBoxWidgetTest, TheListRecordsOnExitAndOnAPickButNotOnAWindowSwitchOrItsPopup) {
  const std::pair<Qt::FocusReason, bool> cases[] = {
      {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true},
      {Qt::MouseFocusReason, true},         {Qt::OtherFocusReason, true},
      {Qt::ActiveWindowFocusReason, false}, {Qt::PopupFocusReason, false},
  };
  for (const auto& [reason, records] : cases) {
    auto list = NewList();
    list->Loaded();
    list->setCurrentIndex(2);
    // Stands for a value that is no longer the present one.
    list->FRegValue->FValue = 0;
    QFocusEvent focusOut(QEvent::FocusOut, reason);
    QApplication::sendEvent(list.get(), &focusOut);
    EXPECT_EQ(list->FRegValue->FValue, records ? 2 : 0) << "reason " << reason;
  }

  // A pick with the keyboard is the user's too, recorded while the list keeps the focus.
  auto list = NewList();
  list->Loaded();
  list->setCurrentIndex(0);
  QTest::keyClick(list.get(), Qt::Key_Down);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(list->FRegValue->FValue, 1);
}

}  // namespace
}  // namespace swaptide
