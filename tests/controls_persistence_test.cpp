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
  void SetUp() override { InitRegistryVariables(u"/usr/bin/swaptide"_s); }

  // A list as the window's layout makes it: four items, a name to keep the index under.
  static std::unique_ptr<TpvkComboBox> NewList(int layoutIndex) {
    auto list = std::make_unique<TpvkComboBox>();
    list->setObjectName(u"ComboBoxFrom"_s);
    list->addItems({u"MSG1"_s, u"MSG2"_s, u"MSG3"_s, u"MSG4"_s});
    list->setCurrentIndex(layoutIndex);
    list->setNamedAs(u"FromSatellite"_s);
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
    ScopedRegistryDir fresh;
    if (c.stored) Put(u"FromSatellite"_s, DwordValue(*c.stored));
    auto list = NewList(c.layoutIndex);
    QSignalSpy activated(list.get(), &QComboBox::activated);
    list->Loaded();
    EXPECT_EQ(list->currentIndex(), c.shown) << c.stored.value_or(-99);
    EXPECT_EQ(activated.count(), 0);
    if (!c.stored) {
      EXPECT_FALSE(Stored(u"FromSatellite"_s).has_value()) << "loading wrote";
    }
  }
}

TEST_F(ControlsTest, AnEmptyNamedAsKeepsTheValueUnderTheObjectName) {
  Put(u"ComboBoxFrom"_s, DwordValue(3));
  Put(u"LabeledEditSource"_s, StringValue(u"/srv/received"_s));
  {
    auto list = NewList(-1);
    list->setNamedAs({});
    list->Loaded();
    EXPECT_EQ(list->NamedAs(), u"ComboBoxFrom"_s);
    EXPECT_EQ(list->currentIndex(), 3);
    list->setCurrentIndex(1);

    TpvkLabeledEdit edit;
    edit.setObjectName(u"LabeledEditSource"_s);
    edit.Loaded();
    EXPECT_EQ(edit.NamedAs(), u"LabeledEditSource"_s);
    EXPECT_EQ(edit.text(), u"/srv/received"_s);
    edit.setText(u"/srv/other"_s);
  }
  EXPECT_EQ(Stored(u"ComboBoxFrom"_s), DwordValue(1));
  EXPECT_EQ(Stored(u"LabeledEditSource"_s), StringValue(u"/srv/other"_s));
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
    list->setCurrentIndex(2);
    // Stands for a value that is no longer the present one.
    list->FRegValue->FValue = 0;
    QFocusEvent focusOut(QEvent::FocusOut, reason);
    QApplication::sendEvent(list.get(), &focusOut);
    EXPECT_EQ(list->FRegValue->FValue, records ? 2 : 0) << "reason " << reason;
  }
}

TEST_F(ControlsTest, FieldFollowsEveryChangeAndWritesOnSaveValueAndWhenDestroyed) {
  Put(u"RSSsource"_s, StringValue(u"/srv/a"_s));
  {
    TpvkLabeledEdit edit;
    edit.setNamedAs(u"RSSsource"_s);
    edit.Loaded();
    EXPECT_EQ(edit.text(), u"/srv/a"_s);

    edit.setText(u"/srv/b"_s);
    EXPECT_EQ(edit.FRegValue->FValue, u"/srv/b"_s);
    EXPECT_EQ(Stored(u"RSSsource"_s), StringValue(u"/srv/a"_s)) << "a change alone writes nothing";

    edit.SaveValue();
    EXPECT_EQ(Stored(u"RSSsource"_s), StringValue(u"/srv/b"_s));

    edit.setText(u"/srv/c"_s);
  }
  EXPECT_EQ(Stored(u"RSSsource"_s), StringValue(u"/srv/c"_s));
}

TEST_F(ControlsTest, NothingIsKeptBeforeLoading) {
  {
    auto list = NewList(2);
    TpvkLabeledEdit edit;
    edit.setNamedAs(u"RSSsource"_s);
    edit.setText(u"/srv/a"_s);
    edit.SaveValue();
    EXPECT_EQ(list->FRegValue, nullptr);
    EXPECT_EQ(edit.FRegValue, nullptr);
  }
  EXPECT_FALSE(Stored(u"FromSatellite"_s).has_value());
  EXPECT_FALSE(Stored(u"RSSsource"_s).has_value());
}

}  // namespace
}  // namespace swaptide
