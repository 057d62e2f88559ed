// The one-shot start-up check: the remembered directory, the "start" and "min" switches and the
// box that asks for a directory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "application_title.h"
#include "support/scoped_registry_dir.h"
#include "swaptide_form.h"

namespace swaptide {
namespace {

// The test compares the box text with this exactly; each doubled backslash is a single one in the
// text.
const QString kAskForDirectory =
    "Please select the directory where the RSS received data can be found e.g. "
    "EUMETCast\\Received\\RSS";

// The test holds no pointer to the box, so it is looked for among the application's top-level
// widgets, which include hidden ones too.
QList<QMessageBox*> VisibleBoxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) boxes.append(box);
  }
  return boxes;
}

enum class Source { kDirectory, kMissing, kFile, kEmpty };

// The source and the switches go in; scanning and minimised are the state expected once the check
// is over.
struct StartupCase {
  const char* name;
  Source source;
  QStringList switches;
  bool scanning;
  bool minimised;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages instead of
// dumping bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class StartupCheckTest : public ::testing::TestWithParam<StartupCase> {
 protected:
  // Boxes are searched for application-wide, so one left open would be counted in the next case.
  // This runs after a failed ASSERT too.
  void TearDown() override {
    for (QMessageBox* box : VisibleBoxes()) box->close();
  }

  QString SourceText(Source source) {
    switch (source) {
      case Source::kDirectory:
        return dir.path();
      case Source::kMissing:
        return dir.filePath("gone");
      // The path exists but is no directory; opening for writing creates the file, and the QFile
      // closes it on leaving the block.
      case Source::kFile: {
        QFile file(dir.filePath("a-file"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
      }
      case Source::kEmpty:
        return {};
    }
    return {};
  }

  // Both are built anew for every case and before the test body, so the registry directory is in
  // place when the form is constructed.
  ScopedRegistryDir registry;
  QTemporaryDir dir;
};

TEST_P(StartupCheckTest, HonoursTheSwitchesOnlyForAnExistingDirectory) {
  const StartupCase& c = GetParam();
  TFormRenameRSSfiles form(CreateSystemFileSystem(), QStringList{"swaptide"} + c.switches);
  // The check hangs on a timer, which cannot fire before qWaitFor runs the event loop, so the text
  // is there in time.
  form.LabeledEditSource->setText(SourceText(c.source));
  form.show();

  QElapsedTimer clock;
  clock.start();
  testing::internal::CaptureStderr();
  // The wait keeps handling events, and the timer gone inactive is taken as the sign that the
  // check has run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.TimerStartup->isActive(); }, 5000));
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(form.FRunning, c.scanning);
  EXPECT_EQ(form.ButtonRunStop->text(), c.scanning ? "Stop" : "Run");
  EXPECT_EQ(form.isMinimized(), c.minimised);
  const QList<QMessageBox*> boxes = VisibleBoxes();
  if (c.source == Source::kDirectory) {
    EXPECT_TRUE(boxes.isEmpty());
    // The check pauses the window for a second whether or not it switched anything on.
    EXPECT_GE(clock.elapsed(), TFormRenameRSSfiles::kStartupPauseMs);
    // A "start" launch has its first pass armed for 300 ms after the click.
    EXPECT_EQ(form.TimerScan->isActive(), c.scanning);
    return;
  }
  // Fatal on purpose: front() on an empty list is undefined.
  ASSERT_EQ(boxes.size(), 1);
  const QMessageBox& box = *boxes.front();
  EXPECT_EQ(box.text(), kAskForDirectory);
  EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
  EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box.windowTitle(), ApplicationTitle(StartedAsName()));
  // Nobody can answer a box without a screen: the message goes to the log as well.
  EXPECT_NE(err.find(kAskForDirectory.toStdString()), std::string::npos) << err;
  // No pass may be armed here, even in the cases launched with "-start".
  EXPECT_FALSE(form.TimerScan->isActive());
}

// The switches appear with both "-" and "/". The cases without a usable directory pass "-start"
// and still expect false for both results. The last argument turns the name into the test's
// suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupCheckTest,
    ::testing::Values(StartupCase{"Plain", Source::kDirectory, {}, false, false},
                      StartupCase{"Start", Source::kDirectory, {"-start"}, true, false},
                      StartupCase{"Min", Source::kDirectory, {"-min"}, false, true},
                      StartupCase{"MinAndStart", Source::kDirectory, {"/min", "/start"}, true, true},
                      StartupCase{"MissingDirectory", Source::kMissing, {"-start", "-min"}, false,
                                  false},
                      StartupCase{"FileNotDirectory", Source::kFile, {"-start"}, false, false},
                      StartupCase{"EmptySource", Source::kEmpty, {"-start", "-min"}, false,
                                  false}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

TEST(StartupCheck, AStartLaunchRenamesRightAfterThePause) {
  ScopedRegistryDir registry;
  QTemporaryDir dir;
  QFile received(dir.filePath("H-000-MSG2__-MSG2_RSS_20240405_0815.nat"));
  ASSERT_TRUE(received.open(QIODevice::WriteOnly));
  // An empty file is enough, since the test looks at the name alone.
  received.close();

  TFormRenameRSSfiles form(CreateSystemFileSystem(), {"swaptide", "-start"});
  form.LabeledEditSource->setText(dir.path());
  form.show();

  // Both places in the name must change, MSG2__ to MSG3__ and MSG2_RSS to MSG3_RSS. Five seconds
  // leave room for the one-second pause and the 300 ms before the first pass.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QFile::exists(dir.filePath("H-000-MSG3__-MSG3_RSS_20240405_0815.nat")); },
      5000));
  EXPECT_TRUE(form.windowTitle().endsWith(" UTC - 1 files renamed")) << form.windowTitle().toStdString();
  EXPECT_FALSE(form.TimerStartup->isActive());
}

}  // namespace
}  // namespace swaptide
