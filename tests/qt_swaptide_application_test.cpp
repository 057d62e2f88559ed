// The application object: exceptions escaping handlers are shown and the program goes on.
// Each test builds its own SwaptideApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/application_title.h"
#include "qt/main_window.h"
#include "qt/screenless.h"
#include "qt/started_as.h"
#include "qt/swaptide_application.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/throwing_file_system.h"

namespace swaptide {
namespace {

// The service log of a station without a screen keeps every warning but the platform's noise:
// the size hints nobody takes, the runtime directory a service has none of.
TEST(PlatformNoise, OnlyThePlatformsNoiseIsDropped) {
  FilterPlatformNoise();
  testing::internal::CaptureStderr();
  qWarning("This plugin does not support propagateSizeHints()");
  qWarning("This plugin does not support propagateSizeHints() either");
  qInfo("This plugin does not support propagateSizeHints()");
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
  qWarning("QStandardPaths: wrong permissions on runtime directory /run/user/0");
  qWarning("QFont: no such font");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "This plugin does not support propagateSizeHints() either\n"
            "This plugin does not support propagateSizeHints()\n"
            "QStandardPaths: wrong permissions on runtime directory /run/user/0\n"
            "QFont: no such font\n");
}

QList<QMessageBox*> Boxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes << box;
  }
  return boxes;
}

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<SwaptideApplication>(argc, argv);
    title = QString::fromStdString(ApplicationTitle(StartedAsName().toStdString()));
  }

  ScopedRegistryDir registry;  // windows made here keep their settings away from the user's
  int argc = 1;
  char arg0[32] = "qt_swaptide_application_test";
  char* argv[2] = {arg0, nullptr};
  std::unique_ptr<SwaptideApplication> app;
  QString title;
};

TEST_F(ApplicationTest, AnExceptionFromATimerIsShownAndTheProgramGoesOn) {
  bool laterTimerRan = false;
  QTimer::singleShot(0, [] { throw std::runtime_error("disk on fire"); });
  QTimer::singleShot(20, [&] { laterTimerRan = true; });

  testing::internal::CaptureStderr();
  const bool wentOn = QTest::qWaitFor([&] { return laterTimerRan; }, 5000);
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(wentOn);
  EXPECT_NE(err.find((title + ": disk on fire\n").toStdString()), std::string::npos) << err;
  const QList<QMessageBox*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0]->windowTitle(), title);
  EXPECT_EQ(boxes[0]->text(), "disk on fire");
}

TEST_F(ApplicationTest, AnUnansweredBoxDoesNotKeepTheProgramAlive) {
  QWidget window;
  window.show();
  QTimer::singleShot(0, [] { throw std::runtime_error("unanswered"); });
  QTimer::singleShot(50, &window, &QWidget::close);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });

  testing::internal::CaptureStderr();
  const int code = QApplication::exec();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << "the message box kept the event loop running";
}

TEST_F(ApplicationTest, AFailedPassStopsScanningShowsTheErrorAndRunStartsAgain) {
  auto fileSystem = std::make_unique<ThrowingFileSystem>(
      std::make_exception_ptr(std::runtime_error("directory handle table full")));
  ThrowingFileSystem& fs = *fileSystem;
  MainWindow form(std::move(fileSystem));
  form.TimerStartup.SetEnabled(false);  // its box for the missing directory is not what this counts
  form.show();
  form.LabeledEditSource->setText("/srv/received");

  testing::internal::CaptureStderr();
  QTest::mouseClick(form.ButtonRunStop, Qt::LeftButton);
  const bool stopped = QTest::qWaitFor([&] { return !form.Form().FRunning; }, 5000);
  QTest::mouseClick(form.ButtonRunStop, Qt::LeftButton);
  const bool triedAgain = QTest::qWaitFor([&] { return fs.opened == 2; }, 5000);
  const std::string err = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(stopped);
  EXPECT_TRUE(triedAgain);
  EXPECT_EQ(form.ButtonRunStop->text(), "Run");
  EXPECT_FALSE(form.TimerScan.Enabled());
  EXPECT_EQ(form.windowTitle(), "Rename RSS files");
  EXPECT_NE(err.find("directory handle table full"), std::string::npos) << err;
  EXPECT_EQ(Boxes().size(), 2);
}

// Without a screen nobody would press Run again: a failure that escapes a pass is shown, and the
// program closes the normal way with status 1.
TEST_F(ApplicationTest, AFailureThatEscapesAPassEndsAProgramNobodySees) {
  ASSERT_TRUE(IsScreenless());
  testing::internal::CaptureStderr();
  int code = -1;
  {
    MainWindow form(std::make_unique<ThrowingFileSystem>(std::make_exception_ptr(std::bad_alloc())),
                    {"swaptide", "-start"});
    form.LabeledEditSource->setText("/srv/received");
    form.show();
    QTimer::singleShot(15000, [] { QCoreApplication::exit(99); });
    code = QApplication::exec();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1) << err;
  EXPECT_NE(err.find("std::bad_alloc"), std::string::npos) << err;
}

}  // namespace
}  // namespace swaptide
