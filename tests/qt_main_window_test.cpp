// The main window on the offscreen platform: layout, first start, resizing, Run/Stop scheduling
// and real passes over a temporary directory.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <stdexcept>

#include "qt/main_window.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scoped_registry_dir.h"

namespace swaptide {
namespace {

// The two names differ in both MSG2/MSG3 spots and share the rest, so they fit the MSG2 -> MSG3
// pair that showing the window selects. Tests using them need make no selection of their own.
const QString kReceived = "H-000-MSG2__-MSG2_RSS_20240405_0815.nat";
const QString kRenamed = "H-000-MSG3__-MSG3_RSS_20240405_0815.nat";

// Scales a layout figure as the window does for a font of another height.
int Scaled(const MainWindow& form, int pixels) {
  // The height is measured from the window's own font at run time, so the expectations follow
  // whatever font the test machine really supplies.
  const int textHeight = QFontMetrics(form.font()).height();
  // Converting to double before dividing keeps the fraction for qRound. With a text height of 16,
  // 21 pixels give 25.8 and so 26, where integer division would give 25; at 13 the figure is
  // unchanged.
  return qRound(double(pixels) * textHeight / 13);
}

// Position and size are rounded separately, so a scaled bottom or right edge can be a pixel off
// the scaled sum. At height 16, y 24 and height 21 give 30 + 26 = 56, though 45 alone scales to
// 55.
QRect Scaled(const MainWindow& form, QRect designed) {
  return {Scaled(form, designed.x()), Scaled(form, designed.y()), Scaled(form, designed.width()),
          Scaled(form, designed.height())};
}

// A file system whose directory cannot even be opened: the failure escapes the pass.
class FormTest : public ::testing::Test {
 protected:
  // Call this before checking anything that showing sets, such as the default selection. A failed
  // ASSERT here returns from the helper alone; the calling test carries on.
  void Show() {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  // Opening for writing creates an empty file, which is enough because a pass goes by names. The
  // file is closed again when the local QFile goes out of scope.
  void TouchReceivedFile() {
    QFile file(dir.filePath(kReceived));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Must stay declared before form: members are built in order and destroyed in reverse, so the
  // temporary store exists while the window loads and still exists when its destruction writes
  // settings back.
  ScopedRegistryDir registry;  // the window loads and keeps its settings there
  QTemporaryDir dir;
  MainWindow form;
};

TEST_F(FormTest, FirstStartShowsTheDefaults) {
  EXPECT_EQ(form.objectName(), "FormRenameRSSfiles");
  // The layout selects nothing; showing picks MSG2 -> MSG3.
  EXPECT_EQ(form.ComboBoxFrom->currentIndex(), -1);
  EXPECT_EQ(form.ComboBoxTo->currentIndex(), -1);
  EXPECT_TRUE(form.TimerStartup.Enabled());
  EXPECT_EQ(form.TimerStartup.Interval(), 300);
  Show();

  EXPECT_EQ(form.ComboBoxFrom->currentText(), "MSG2");
  EXPECT_EQ(form.ComboBoxTo->currentText(), "MSG3");
  EXPECT_EQ(form.LabeledEditSource->text(), "");
  EXPECT_EQ(form.LabeledEditSource->EditLabel()->text(), "Enter RSS source file path");
  EXPECT_EQ(form.MemoActions->toPlainText(), "Actions appear here");
  EXPECT_EQ(form.ButtonRunStop->text(), "Run");
  EXPECT_EQ(form.windowTitle(), "Rename RSS files");
  // The form's own focusWidget() names the child that holds focus within the window, so this check
  // does not depend on the window being active.
  EXPECT_EQ(form.focusWidget(), form.MemoActions);
  EXPECT_FALSE(form.Form().FRunning);
  EXPECT_FALSE(form.TimerScan.Enabled());
  // A QIcon can be non-null although its image cannot be read, so a rendered pixmap is what shows
  // that the icon loads.
  EXPECT_FALSE(form.windowIcon().pixmap(32).isNull());
}

// Defaults fill in for index -1 and leave other selections alone. Setting the second list to 0
// matters: a test for "no selection" that took zero as empty would turn MSG1 into MSG3.
TEST_F(FormTest, ShowingKeepsASelectionAlreadyMade) {
  form.ComboBoxFrom->setCurrentIndex(3);
  form.ComboBoxTo->setCurrentIndex(0);
  Show();
  EXPECT_EQ(form.ComboBoxFrom->currentText(), "MSG4");
  EXPECT_EQ(form.ComboBoxTo->currentText(), "MSG1");
}

TEST_F(FormTest, ControlsCarryTheirLayoutSettings) {
  EXPECT_EQ(form.LabeledEditSource->NamedAs, "RSSsource");
  EXPECT_EQ(form.ComboBoxFrom->NamedAs, "FromSatellite");
  EXPECT_EQ(form.ComboBoxTo->NamedAs, "ToSatellite");
  for (const PvkComboBoxWidget* list : {form.ComboBoxFrom, form.ComboBoxTo}) {
    EXPECT_FALSE(list->isEditable());
    ASSERT_EQ(list->count(), 4);
    // Item i reads MSG(i + 1), so index 1 is MSG2 and index 3 is MSG4. Selections elsewhere in
    // these tests rely on this offset.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->itemText(i), QString("MSG%1").arg(i + 1));
  }
  EXPECT_EQ(form.MemoActions->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(form.MemoActions->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.MemoActions->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(form.MemoActions->isReadOnly());
  EXPECT_TRUE(form.MemoActions->font().fixedPitch());
  EXPECT_EQ(form.font().family(), "Tahoma");
  EXPECT_EQ(form.font().pointSize(), 8);

  // The log pane stands at both ends, so the last of the five steps checks that the chain wraps
  // round.
  const QWidget* expectedChain[] = {form.MemoActions, form.LabeledEditSource, form.ComboBoxFrom,
                                    form.ComboBoxTo,  form.ButtonRunStop,     form.MemoActions};
  for (int i = 0; i + 1 < int(std::size(expectedChain)); ++i) {
    // Qt's focus chain is circular and a widget is no ancestor of itself, so for a control that
    // accepts focus the search ends at that control at the latest.
    const QWidget* next = expectedChain[i]->nextInFocusChain();
    // Skip what takes no focus and the inner parts of the control just left.
    while (next->focusPolicy() == Qt::NoFocus || expectedChain[i]->isAncestorOf(next)) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, expectedChain[i + 1])
        << "after " << expectedChain[i]->objectName().toStdString();
  }
}

TEST_F(FormTest, TabMovesOnFromTheLogPaneAndNeverTypesIntoIt) {
  // The field needs some text, or the later check that Tab selects its content would have nothing
  // to compare.
  form.LabeledEditSource->setText("/srv/received");
  Show();
  form.activateWindow();
  // Application-wide focus exists only in an active window, so hasFocus() and
  // QApplication::focusWidget() mean nothing before this wait succeeds.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_TRUE(form.MemoActions->hasFocus());

  // A plain text edit takes Tab as a character by default. The key goes to whichever widget has
  // focus, here the log pane, and the text check at the end shows that no tab was inserted.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.LabeledEditSource);
  EXPECT_EQ(form.LabeledEditSource->selectedText(), "/srv/received") << "reached by Tab";
  const QWidget* forwards[] = {form.ComboBoxFrom, form.ComboBoxTo, form.ButtonRunStop,
                               form.MemoActions};
  for (const QWidget* next : forwards) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  // The loop has come back to the log pane, so this tries the reverse direction from the same
  // control that might swallow the key.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), form.ButtonRunStop);
  EXPECT_EQ(form.MemoActions->toPlainText(), "Actions appear here");
}

// What a screen reader is given: AT-SPI takes it from these interfaces. Each control is named by
// its label; a list gives its current item as its description and offers its items as its child.
TEST_F(FormTest, AScreenReaderHearsEachControlByItsLabel) {
  // Showing comes first because the current items expected below, MSG2 and MSG3, are selected by
  // it.
  Show();
  // The interfaces belong to Qt's accessibility cache, so the test must not delete them.
  const auto accessible = [](QObject* control) {
    return QAccessible::queryAccessibleInterface(control);
  };
  EXPECT_EQ(accessible(form.MemoActions)->text(QAccessible::Name), "Actions");
  EXPECT_EQ(accessible(form.LabeledEditSource)->text(QAccessible::Name),
            "Enter RSS source file path");
  struct Expected {
    QObject* list;
    QString label;
    QString current;
  };
  const Expected lists[] = {{form.ComboBoxFrom, "From", "MSG2"}, {form.ComboBoxTo, "To", "MSG3"}};
  for (const auto& [list, label, current] : lists) {
    QAccessibleInterface* combo = accessible(list);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox) << label.toStdString();
    EXPECT_EQ(combo->text(QAccessible::Name), label);
    EXPECT_EQ(combo->text(QAccessible::Description), current);
    EXPECT_EQ(combo->text(QAccessible::Value), current);
    const auto labels = combo->relations(QAccessible::Label);
    // Stops the test before front() is called on an empty list. Relations come as pairs of
    // interface and relation kind, hence the .first below.
    ASSERT_EQ(labels.size(), 1) << label.toStdString();
    EXPECT_EQ(labels.front().first->text(QAccessible::Name), label);
    ASSERT_EQ(combo->childCount(), 1) << label.toStdString();
    // The single child is the popup list, and the four items are its children; the next line
    // checks that child() and indexOfChild() agree.
    EXPECT_EQ(combo->child(0)->childCount(), 4) << label.toStdString();
    EXPECT_EQ(combo->indexOfChild(combo->child(0)), 0) << label.toStdString();
  }
}

TEST_F(FormTest, ControlsSitWhereTheLayoutPutsThem) {
  Show();
  struct Placement {
    const QWidget* control;
    QRect designed;
  };
  // Unscaled, the button (794 + 73) and the log pane (16 + 851) both end at 867, leaving 17 pixels
  // to the window's right edge. The pane ends at 80 + 401 = 481, leaving 16 below.
  const Placement placements[] = {
      {form.LabeledEditSource, {16, 24, 313, 21}}, {form.ComboBoxFrom, {352, 24, 73, 21}},
      {form.ComboBoxTo, {448, 24, 73, 21}},        {form.ButtonRunStop, {794, 22, 73, 25}},
      {form.MemoActions, {16, 80, 851, 401}},
  };
  for (const Placement& p : placements) {
    EXPECT_EQ(p.control->geometry(), Scaled(form, p.designed))
        << p.control->objectName().toStdString();
  }
  EXPECT_EQ(form.size(), QSize(Scaled(form, 884), Scaled(form, 497)));

  // Labels are sized to their text, so only where they start is fixed.
  const Placement labels[] = {
      {form.LabelFrom, {352, 8, 0, 0}},
      {form.LabelTo, {448, 8, 0, 0}},
      {form.LabelActions, {16, 61, 0, 0}},
  };
  for (const Placement& p : labels) {
    // The zero widths and heights in the table are placeholders; the comparison takes the top left
    // corner alone.
    EXPECT_EQ(p.control->pos(), Scaled(form, p.designed).topLeft())
        << p.control->objectName().toStdString();
    EXPECT_EQ(p.control->size(), p.control->sizeHint()) << p.control->objectName().toStdString();
  }
  // The edit's caption sits 3 pixels above it.
  const QLabel* caption = form.LabeledEditSource->EditLabel();
  EXPECT_EQ(caption->x(), form.LabeledEditSource->x());
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. With 13-pixel text the
  // caption covers rows 8 to 20, and 20 + 1 + 3 = 24 is the edit's top.
  EXPECT_EQ(caption->geometry().bottom() + 1 + Scaled(form, 3), form.LabeledEditSource->y());
  // The caption's top follows from the edit's top less the gap and the text height, 24 - 3 - 13 =
  // 8, so the fixed point is checked just for unscaled text.
  if (QFontMetrics(form.font()).height() == 13) {
    EXPECT_EQ(caption->pos(), QPoint(16, 8));
  }
}

TEST_F(FormTest, ResizingGrowsTheLogPaneAndKeepsTheButtonRight) {
  Show();
  const QRect memo = form.MemoActions->geometry();
  const QRect button = form.ButtonRunStop->geometry();
  const QWidget* steady[] = {form.LabeledEditSource,
                             form.ComboBoxFrom,
                             form.ComboBoxTo,
                             form.LabelFrom,
                             form.LabelTo,
                             form.LabelActions,
                             form.LabeledEditSource->EditLabel()};
  QList<QRect> steadyBefore;
  for (const QWidget* w : steady) steadyBefore << w->geometry();

  // One growth and one shrink, both starting from the original size because the loop undoes its
  // resize at the end. The rectangles saved above therefore serve both rounds.
  for (const QSize delta : {QSize(120, 70), QSize(-200, -100)}) {
    form.resize(form.size() + delta);
    // The layout may follow the resize through later events, so the geometry is compared after the
    // pane has reached its new width.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.MemoActions->width() == memo.width() + delta.width(); }));
    // adjusted() moves the right and bottom edges while the top left corner stays. With 120 by 70
    // the pane gains that much in width and height, and the button moves right by 120 without
    // changing height or size.
    EXPECT_EQ(form.MemoActions->geometry(), memo.adjusted(0, 0, delta.width(), delta.height()));
    EXPECT_EQ(form.ButtonRunStop->geometry(), button.translated(delta.width(), 0));
    for (int i = 0; i < int(std::size(steady)); ++i)
      EXPECT_EQ(steady[i]->geometry(), steadyBefore[i]);
    form.resize(form.size() - delta);
  }
}

// Shrunk as far as it goes, the window keeps four whole lines of the pane in sight inside its
// frame, scroll bars and margins, and the button clear of the To list.
TEST_F(FormTest, AtItsSmallestThePaneShowsFourLines) {
  Show();
  QStringList lines;
  for (int i = 0; i < 20; ++i) lines << QString("line %1").arg(i);
  form.MemoActions->setPlainText(lines.join('\n'));
  form.resize(100, 50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == form.minimumSize(); }));
  const QWidget* view = form.MemoActions->viewport();
  const double margin = form.MemoActions->document()->documentMargin();
  const int lineHeight = QFontMetrics(form.MemoActions->font()).lineSpacing();
  const double textHeight = view->height() - 2 * margin;
  EXPECT_GE(textHeight, 4 * lineHeight) << view->height();
  EXPECT_LT(textHeight, 5 * lineHeight) << view->height();
  // The last of the four lines is laid out wholly inside the view.
  QTextCursor fourth(form.MemoActions->document()->findBlockByNumber(3));
  EXPECT_LE(form.MemoActions->cursorRect(fourth).bottom(), view->height());
  EXPECT_GT(form.ButtonRunStop->x(), form.ComboBoxTo->geometry().right());
}

TEST_F(FormTest, RunAndStopFlipTheCaptionAndTheScanTimer) {
  Show();
  // The second round shows that stopping leaves the window able to start again, with the same
  // short interval.
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(form.ButtonRunStop, Qt::LeftButton);
    EXPECT_TRUE(form.Form().FRunning);
    EXPECT_EQ(form.ButtonRunStop->text(), "Stop");
    EXPECT_TRUE(form.TimerScan.Enabled());
    EXPECT_EQ(form.TimerScan.Interval(), 300);

    QTest::mouseClick(form.ButtonRunStop, Qt::LeftButton);
    EXPECT_FALSE(form.Form().FRunning);
    EXPECT_EQ(form.ButtonRunStop->text(), "Run");
    EXPECT_FALSE(form.TimerScan.Enabled());
  }
}

TEST_F(FormTest, RunRenamesAfterTheShortWaitThenWaitsFortyFiveSeconds) {
  TouchReceivedFile();
  Show();
  // The path is typed and the field is not left explicitly, so the pass must use what the field
  // holds when Run is clicked.
  QTest::keyClicks(form.LabeledEditSource, dir.path());
  QList<PassReport> reports;
  QObject::connect(&form, &MainWindow::PassFinished, [&](const PassReport& r) { reports << r; });

  QTest::mouseClick(form.ButtonRunStop, Qt::LeftButton);
  EXPECT_TRUE(QFile::exists(dir.filePath(kReceived))) << "the pass must wait for its timer";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000));

  EXPECT_TRUE(QFile::exists(dir.filePath(kRenamed)));
  EXPECT_EQ(form.MemoActions->toPlainText(), kReceived + " => " + kRenamed);
  // The title carries the time of the pass, so a pattern stands in for fixed text; \D accepts any
  // separator in the time. The count has no singular form, hence "1 files".
  EXPECT_TRUE(
      QRegularExpression("^Swaptide  \\S+-\\d\\d \\d\\d\\D\\d\\d\\D\\d\\d UTC - 1 files renamed$")
          .match(form.windowTitle())
          .hasMatch())
      << form.windowTitle().toStdString();
  EXPECT_EQ(reports.first().title, form.windowTitle().toStdString());
  EXPECT_TRUE(form.Form().FRunning);
  EXPECT_EQ(form.ButtonRunStop->text(), "Stop");
  EXPECT_TRUE(form.TimerScan.Enabled());
  // The first pass is what raises the interval from 300 to 45000 milliseconds. The timer stays
  // enabled, so passes go on until Stop.
  EXPECT_EQ(form.TimerScan.Interval(), 45000);
  EXPECT_EQ(reports.size(), 1);
}

TEST(FormBacklogTest, ABacklogFillsThePaneWholeInPlaceOfTypedNotes) {
  // Declared before the window so that it is destroyed after it, as in the fixture above.
  ScopedRegistryDir registry;
  auto fileSystem = std::make_unique<FakeFileSystem>();
  // Lines of about 150 bytes with two-byte letters in them: the text is larger than the slices
  // the pane is filled in, so slices meet inside names.
  std::vector<FoundEntry>& entries = fileSystem->directories["/received"].entries;
  // A name is 74 bytes, so a line "old => new" with its newline takes 153. 12000 of them make
  // about 1.8 million bytes, well over the 1 MiB required below.
  constexpr int kEntries = 12000;
  for (int i = 0; i < kEntries; ++i) {
    // Counting from 100000 keeps the names equally long. The characters after \xa9 must not be hex
    // digits, which the escape would swallow; "t" and "-" are not.
    entries.push_back({"H-000-MSG2__-MSG2_RSS_\xc3\xa9t\xc3\xa9-" + std::to_string(100000 + i) +
                           std::string(40, 'x'),
                       i});
  }
  // The window takes ownership here, so the directory has to be filled beforehand; the local
  // pointer is null afterwards.
  MainWindow form(std::move(fileSystem));
  form.show();
  form.MemoActions->setFocus();
  // Typing leaves an undo step and a modified document, without which the undo and modified checks
  // at the end would prove little.
  QTest::keyClicks(form.MemoActions, "a note");
  std::optional<PassReport> report;
  QObject::connect(&form, &MainWindow::PassFinished, [&](const PassReport& r) { report = r; });
  form.LabeledEditSource->setText("/received");
  // Called directly, without Run or a timer: PassFinished arrives during the call, so the report
  // is there without waiting for events.
  form.Form().ScanAndRename();

  ASSERT_TRUE(report);
  ASSERT_GT(report->text.size(), std::size_t{1} << 20);
  EXPECT_EQ(report->renamed, kEntries);
  // A two-byte letter cut at a slice boundary and decoded in halves would show up here as
  // replacement characters.
  EXPECT_EQ(form.MemoActions->toPlainText(), QString::fromStdString(report->text));
  // Equality also shows that no newline follows the last line, which would add an empty block and
  // make 12001.
  EXPECT_EQ(form.MemoActions->blockCount(), kEntries);
  // The notes are gone for good: the pass's text is no step that undo could take back.
  EXPECT_FALSE(form.MemoActions->document()->isUndoAvailable());
  // Undo has to be working again after the fill, so that notes typed later can be undone.
  EXPECT_TRUE(form.MemoActions->document()->isUndoRedoEnabled());
  EXPECT_FALSE(form.MemoActions->document()->isModified());
}

// Where nobody sees the window its pass goes to the output alone: the pane keeps what it held,
// while the title and the report that is printed are the pass's.
TEST(FormUnseenTest, APassLeavesTheUnfilledPaneAsItWas) {
  ScopedRegistryDir registry;
  auto fileSystem = std::make_unique<FakeFileSystem>();
  fileSystem->directories["/received"].entries = {{kReceived.toStdString(), 1}};
  MainWindow form(std::move(fileSystem));
  form.show();
  form.LeavePaneUnfilled();
  std::optional<PassReport> report;
  QObject::connect(&form, &MainWindow::PassFinished, [&](const PassReport& r) { report = r; });
  form.LabeledEditSource->setText("/received");
  form.Form().ScanAndRename();

  ASSERT_TRUE(report);
  EXPECT_EQ(report->text, (kReceived + " => " + kRenamed).toStdString());
  EXPECT_EQ(form.windowTitle().toStdString(), report->title);
  EXPECT_EQ(form.MemoActions->toPlainText(), "Actions appear here");
}

// A pass whose only entries are still being written or gone renamed nothing and failed nothing:
// the title it had stays, as it does after any pass that neither renames nor fails.
TEST(FormInFlightTest, APassThatOnlyLeavesFilesInFlightKeepsTheTitle) {
  ScopedRegistryDir registry;
  auto fileSystem = std::make_unique<FakeFileSystem>();
  FakeDirectoryContent& received = fileSystem->directories["/received"];
  // The two entries take separate paths: "a" is listed but still being written, and "b" is listed
  // but gone by the time the pass reaches it.
  received.entries = {{"H-000-MSG2__-MSG2_RSS_a", 1}, {"H-000-MSG2__-MSG2_RSS_b", 2}};
  received.beingWritten = {"H-000-MSG2__-MSG2_RSS_a"};
  received.takenAfterListing = {"H-000-MSG2__-MSG2_RSS_b"};
  MainWindow form(std::move(fileSystem));
  form.show();
  form.LabeledEditSource->setText("/received");
  form.Form().ScanAndRename();

  // No pass came before this one, so the title to be kept is the one the window starts with.
  EXPECT_EQ(form.windowTitle(), "Rename RSS files");
  // Though the title stays, the log pane is still replaced, with one line for each file left
  // alone.
  EXPECT_EQ(form.MemoActions->toPlainText(),
            "Still being written: H-000-MSG2__-MSG2_RSS_a\n"
            "Gone since the listing: H-000-MSG2__-MSG2_RSS_b");
}

}  // namespace
}  // namespace swaptide
