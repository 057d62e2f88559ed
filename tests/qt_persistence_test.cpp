// The main window's settings across restarts, on the offscreen platform over a real SQLite store
// in a temporary folder (or a recording hive where the order of the writes matters).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "qt/main_window.h"
#include "settings/registry_data.h"
#include "tests/support/recording_hive.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/stored_values.h"

namespace swaptide {
namespace {

using namespace Qt::Literals::StringLiterals;

const QStringList kPlacementNames = {"FormState",       "FormLeft",   "FormTop",
                                     "FormWidth",       "FormHeight", "FormClientWidth",
                                     "FormClientHeight"};

class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  void TearDown() override {
    SetHiveProvider({});
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(widget)) widget->close();
    }
  }

  // A window as the program makes one, without its start-up check, which is tested elsewhere.
  static std::unique_ptr<MainWindow> NewWindow() {
    auto form =
        std::make_unique<MainWindow>(CreateSystemFileSystem(), QStringList{"swaptide"});
    form->TimerStartup.SetEnabled(false);
    return form;
  }

  static void Show(MainWindow& form) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  std::optional<std::int32_t> StoredNumber(const std::string& name) {
    const auto value = Stored(name);
    return value ? DwordFrom(*value) : std::nullopt;
  }

  ScopedRegistryDir registry;
};

TEST_F(PersistenceTest, FirstRunWritesTheDefaultsOfAllTenValuesOnClose) {
  auto form = NewWindow();
  Show(*form);
  const QSize client = form->size();
  form->close();
  form.reset();

  EXPECT_EQ(StoredNumber("FromSatellite"), 1);
  EXPECT_EQ(StoredNumber("ToSatellite"), 2);
  EXPECT_EQ(Stored("RSSsource"), StringValue({}));
  EXPECT_EQ(StoredNumber("FormState"), 0);
  EXPECT_EQ(StoredNumber("FormClientWidth"), client.width());
  EXPECT_EQ(StoredNumber("FormClientHeight"), client.height());
  for (const QString& name : kPlacementNames) {
    EXPECT_TRUE(StoredNumber(name.toStdString()).has_value()) << name.toStdString();
  }
}

TEST_F(PersistenceTest, StoredSettingsAreAppliedAsTheWindowLoads) {
  Put("FromSatellite", DwordValue(3));
  Put("ToSatellite", DwordValue(7));
  Put("RSSsource", StringValue("/srv/received"));
  auto form = NewWindow();
  EXPECT_EQ(form->ComboBoxFrom->currentText(), "MSG4");
  EXPECT_EQ(form->ComboBoxTo->currentIndex(), -1) << "7 is no item";
  EXPECT_EQ(form->LabeledEditSource->text(), "/srv/received");

  Show(*form);
  EXPECT_EQ(form->ComboBoxFrom->currentText(), "MSG4");
  EXPECT_EQ(form->ComboBoxTo->currentText(), "MSG3");
  form.reset();
  EXPECT_EQ(StoredNumber("FromSatellite"), 3);
  EXPECT_EQ(StoredNumber("ToSatellite"), 2) << "7 is no item: the default shown replaces it";
}

// Values set in the store while the window is open (swaptide-reg on a running station) survive
// its close, unless the window changed them itself: the user picked another item, the window
// moved. What the store lacks is written, as at a first start.
TEST_F(PersistenceTest, AnEditMadeInTheStoreWhileTheWindowIsOpenSurvivesTheClose) {
  Put("RSSsource", StringValue("/srv/received"));
  Put("ToSatellite", DwordValue(2));
  Put("FromSatellite", DwordValue(1));
  auto form = NewWindow();
  Show(*form);
  const QRect frame = form->frameGeometry();
  // From an operator, meanwhile: two values the window holds, one it took a default for.
  Put("RSSsource", StringValue("/srv/elsewhere"));
  Put("ToSatellite", DwordValue(3));
  Put("FormLeft", DwordValue(frame.left() + 40));
  // And an edit the user then overrides in the window.
  Put("FromSatellite", DwordValue(0));
  form->ComboBoxFrom->setCurrentIndex(2);
  form->ComboBoxFrom->DoExit();
  form.reset();

  EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/elsewhere"));
  EXPECT_EQ(StoredNumber("ToSatellite"), 3);
  EXPECT_EQ(StoredNumber("FormLeft"), frame.left() + 40);
  EXPECT_EQ(StoredNumber("FromSatellite"), 2);
  EXPECT_EQ(StoredNumber("FormTop"), frame.top()) << "absent, so written";

  // The window moved: its placement is this run's change, written over the operator's.
  form = NewWindow();
  Show(*form);
  Put("FormLeft", DwordValue(5));
  form->move(frame.left() + 70, frame.top());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().left() == frame.left() + 70; }));
  form.reset();
  EXPECT_EQ(StoredNumber("FormLeft"), frame.left() + 70);
}

TEST_F(PersistenceTest, ClosingWritesThePlacementThenTheControlsInReverseOrderOfCreation) {
  auto hive = std::make_shared<RecordingHive>();
  SetHiveProvider([hive](RootKey) { return hive; });
  auto form = NewWindow();
  Show(*form);
  form->close();
  EXPECT_TRUE(hive->writes.empty()) << "nothing is written before the window goes";
  form.reset();

  QStringList names;
  for (const RecordingHive::Write& write : hive->writes)
    names << QString::fromStdString(write.name);
  const QStringList controls = {"ToSatellite", "FromSatellite", "RSSsource"};
  EXPECT_EQ(names, kPlacementNames + controls);
  EXPECT_EQ(hive->transactions, 1) << "all or none, with one sync";
}

// Closes a window placed at `placed` in `state`; the next window opens in that state and shows
// the stored placement when made normal, except after maximised, which returns to the system's
// choice at the designed size.
TEST_F(PersistenceTest, TheWindowReopensInTheStateAndPlaceItWasClosedIn) {
  const QRect placed(100, 120, 700, 400);  // frame position, client size
  for (const Qt::WindowState state :
       {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized}) {
    ScopedRegistryDir fresh;
    auto closing = NewWindow();
    Show(*closing);
    closing->move(placed.topLeft());
    closing->resize(placed.size());
    closing->setWindowState(state);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return state != Qt::WindowMaximized ||
             closing->frameGeometry() == closing->screen()->availableGeometry();
    }));
    const QRect closedFrame = closing->frameGeometry();
    closing->close();
    closing.reset();

    const int storedState = state == Qt::WindowMinimized ? 1 : state == Qt::WindowMaximized ? 2 : 0;
    EXPECT_EQ(StoredNumber("FormState"), storedState);
    EXPECT_EQ(StoredNumber("FormLeft"), closedFrame.left()) << storedState;
    EXPECT_EQ(StoredNumber("FormTop"), closedFrame.top()) << storedState;
    EXPECT_EQ(StoredNumber("FormWidth"), closedFrame.width()) << storedState;

    auto reopened = NewWindow();
    const QSize designed = reopened->size();
    Show(*reopened);
    EXPECT_EQ(reopened->windowState(), state);
    reopened->setWindowState(Qt::WindowNoState);
    if (state == Qt::WindowMaximized) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->size() == designed; }));
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return reopened->size() == placed.size(); }));
      EXPECT_EQ(reopened->pos(), placed.topLeft()) << storedState;
    }
    // Reopened as it was left, a normal window writes back what it read: no drift by the frame.
    if (state == Qt::WindowNoState) {
      reopened.reset();
      EXPECT_EQ(StoredNumber("FormLeft"), placed.left());
      EXPECT_EQ(StoredNumber("FormTop"), placed.top());
      EXPECT_EQ(StoredNumber("FormClientWidth"), placed.width());
    }
  }
}

// The store keeps the screen's own pixels: at a scale of 1.5 (QT_SCALE_FACTOR, as a font DPI of
// 144 gives) a window 700 wide in Qt's pixels is stored as 1,050, and comes back as it was.
TEST_F(PersistenceTest, ThePlacementIsStoredInScreenPixelsAtAnyScale) {
  const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
  auto form = NewWindow();
  Show(*form);
  ASSERT_EQ(form->devicePixelRatio(), scale) << "the scale asked for is not the screen's";
  form->move(100, 120);
  form->resize(700, 400);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(700, 400); }));
  const QRect frame = form->frameGeometry();
  form.reset();
  // The offscreen screen starts at 0, 0, so a position scales as a length does.
  EXPECT_EQ(StoredNumber("FormLeft"), qRound(frame.left() * scale));
  EXPECT_EQ(StoredNumber("FormTop"), qRound(frame.top() * scale));
  EXPECT_EQ(StoredNumber("FormWidth"), qRound(frame.width() * scale));
  EXPECT_EQ(StoredNumber("FormClientWidth"), qRound(700 * scale));
  EXPECT_EQ(StoredNumber("FormClientHeight"), qRound(400 * scale));

  auto reopened = NewWindow();
  Show(*reopened);
  EXPECT_EQ(reopened->size(), QSize(700, 400));
  EXPECT_EQ(reopened->frameGeometry().topLeft(), frame.topLeft());
}

// Minimised from maximised, the window returns to its normal placement, so that is what counts.
TEST_F(PersistenceTest, MinimisedFromMaximisedStoresTheNormalPlacement) {
  auto form = NewWindow();
  Show(*form);
  form->move(100, 120);
  form->resize(700, 400);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(700, 400); }));
  const QRect normalFrame = form->frameGeometry();
  form->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() != QSize(700, 400); }));
  form->showMinimized();
  ASSERT_TRUE(form->isMinimized());
  form.reset();

  EXPECT_EQ(StoredNumber("FormState"), 1);
  EXPECT_EQ(StoredNumber("FormLeft"), normalFrame.left());
  EXPECT_EQ(StoredNumber("FormTop"), normalFrame.top());
  EXPECT_EQ(StoredNumber("FormWidth"), normalFrame.width());
  EXPECT_EQ(StoredNumber("FormHeight"), normalFrame.height());
  EXPECT_EQ(StoredNumber("FormClientWidth"), 700);
  EXPECT_EQ(StoredNumber("FormClientHeight"), 400);
}

TEST_F(PersistenceTest, APositionOffEveryScreenLeavesTheWindowWhereTheSystemPutsIt) {
  QPoint systemChoice;
  {
    auto form = NewWindow();
    Show(*form);
    systemChoice = form->pos();
  }
  Put("FormLeft", DwordValue(100000));
  Put("FormTop", DwordValue(50));
  Put("FormClientWidth", DwordValue(700));
  auto form = NewWindow();
  Show(*form);
  EXPECT_EQ(form->pos(), systemChoice);
  EXPECT_EQ(form->width(), 700) << "the size still comes back";
}

TEST_F(PersistenceTest, ASelectionMadeWithTheKeyboardIsWrittenWithoutLeavingTheList) {
  auto form = NewWindow();
  Show(*form);
  form->activateWindow();
  form->ComboBoxFrom->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ComboBoxFrom->hasFocus(); }));
  QTest::keyClick(form->ComboBoxFrom, Qt::Key_Down);
  ASSERT_EQ(form->ComboBoxFrom->currentText(), "MSG3");
  form.reset();
  EXPECT_EQ(StoredNumber("FromSatellite"), 2);
}

TEST_F(PersistenceTest, OnlyTheMouseLeavingTheDirectoryFieldWritesBeforeClosing) {
  auto form = NewWindow();
  Show(*form);
  QTest::keyClicks(form->LabeledEditSource, "/srv/received");
  form->ComboBoxFrom->setCurrentIndex(3);
  EXPECT_FALSE(Stored("RSSsource").has_value()) << "typing alone writes nothing";

  for (QWidget* control : std::initializer_list<QWidget*>{form->ComboBoxFrom, form->ComboBoxTo,
                                                          form->LabeledEditSource}) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
  }
  EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/received"));
  EXPECT_FALSE(Stored("FromSatellite").has_value()) << "a list only records in memory";
  EXPECT_EQ(form->ComboBoxFrom->FRegValue->FValue, 3);
}

TEST_F(PersistenceTest, SwitchingToAnotherWindowIsNoExitFromTheList) {
  auto form = NewWindow();
  Show(*form);
  form->activateWindow();
  form->ComboBoxFrom->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ComboBoxFrom->hasFocus(); }));
  // Stands for a selection not yet recorded.
  form->ComboBoxFrom->FRegValue->FValue = 0;

  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(form->ComboBoxFrom->FRegValue->FValue, 0);

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->ComboBoxFrom, Qt::Key_Tab);
  ASSERT_TRUE(form->ComboBoxTo->hasFocus());
  EXPECT_EQ(form->ComboBoxFrom->FRegValue->FValue, 1) << "moving on to another control is";
}

// A show handler that fails once it has done its work.
}  // namespace
}  // namespace swaptide
