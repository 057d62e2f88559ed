// The built program as a process on the offscreen platform.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace swaptide {
namespace {

// True once the process has its handlers for SIGTERM, SIGHUP and SIGINT in place.
bool CatchesTerminationSignals(qint64 pid) {
  // The kernel lists a process's caught signals in its status file, so the test can watch the
  // handlers appear from outside.
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    // The mask is hexadecimal with signal n at bit n-1: SIGHUP (1), SIGINT (2) and SIGTERM (15)
    // together make 0x4003.
    const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
      if (!(caught & (1ull << (signo - 1)))) return false;
    }
    return true;
  }
  return false;
}

TEST(Process, TerminationSignalsCloseTheWindowAndExitWithZero) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
    // A new home for each signal keeps the settings of the user and of the previous round out of
    // the run.
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("SWAPTIDE_REGISTRY_DIR", home.filePath("registry"));
    program.setProcessEnvironment(env);
    program.start(SWAPTIDE_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Before its handler is in place a signal would simply kill the process, so sending waits for
    // the mask.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return CatchesTerminationSignals(program.processId()); }, 10000));

    ASSERT_EQ(kill(pid_t(program.processId()), signo), 0);
    ASSERT_TRUE(program.waitForFinished(10000)) << "signal " << signo;
    // Death by the signal itself would show here as CrashExit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signo;
    EXPECT_EQ(program.exitCode(), 0) << "signal " << signo;
  }
}

}  // namespace
}  // namespace swaptide
