#pragma once
// The built program as a station runs it: no screen, its settings in a home of the test's own,
// set and read back with the built swaptide-reg.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace swaptide {

// True once the process has its handlers for SIGTERM, SIGHUP and SIGINT in place.
inline bool CatchesTerminationSignals(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
      if (!(caught & (1ull << (signo - 1)))) return false;
    }
    return true;
  }
  return false;
}

// The environment of a station with no screen whose settings live in `home`.
inline QProcessEnvironment StationEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("SWAPTIDE_REGISTRY_DIR", home.filePath("registry"));
  return env;
}

// Reads `program`'s standard error into `errors` until they hold `text`, ten seconds at most.
inline bool ErrorsReach(QProcess& program, QString& errors, const QString& text) {
  return QTest::qWaitFor(
      [&] {
        errors += QString::fromUtf8(program.readAllStandardError());
        return errors.contains(text);
      },
      10000);
}

// Waits for `program` to end, ten seconds at most; true also when it has ended already.
inline bool Ends(QProcess& program) {
  return program.state() == QProcess::NotRunning || program.waitForFinished(10000);
}

// Runs swaptide-reg to its end; its standard output.
inline QString RunReg(const QTemporaryDir& home, const QStringList& arguments) {
  QProcess reg;
  reg.setProcessEnvironment(StationEnvironment(home));
  reg.start(SWAPTIDE_REG_BINARY, arguments);
  EXPECT_TRUE(reg.waitForFinished(10000));
  EXPECT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();
  return QString::fromUtf8(reg.readAllStandardOutput());
}

// The built program's key, as swaptide-reg names it.
inline const QString kStationKey = "HKCU\\Software\\Merrowdale\\swaptide";

// Stores `directory` as the one the program scans.
inline void SetSource(const QTemporaryDir& home, const QString& directory) {
  RunReg(home, {"add", kStationKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", directory, "/f"});
}

// Starts the built program as a station whose settings live in `home`.
inline bool StartStation(QProcess& program, const QTemporaryDir& home,
                         const QStringList& arguments) {
  program.setProcessEnvironment(StationEnvironment(home));
  program.start(SWAPTIDE_BINARY, arguments);
  return program.waitForStarted(10000);
}

// Reads `program`'s standard output into `printed` until it holds `text` `times` times, fifteen
// seconds at most.
inline bool OutputReaches(QProcess& program, QByteArray& printed, const QByteArray& text,
                          int times = 1) {
  return QTest::qWaitFor(
      [&] {
        printed += program.readAllStandardOutput();
        return printed.count(text) >= times;
      },
      15000);
}

// An empty file named `name` in `directory`, as a receiver drops one; false when it cannot be
// made.
inline bool Drop(const QTemporaryDir& directory, const QString& name) {
  QFile file(directory.filePath(name));
  return file.open(QIODevice::WriteOnly);
}

// A received file's name: for `satellite`, numbered `i`.
inline QString Received(const char* satellite, int i) {
  return QString("H-000-%1__-%1_RSS_%2").arg(satellite).arg(i, 6, 10, QChar('0'));
}

// `count` received files named for MSG2, all with one modification time, so that they are
// renamed in the order of their names.
inline void Receive(const QTemporaryDir& directory, int count) {
  const timespec sameTime[2] = {{1709626000, 0}, {1709626000, 0}};
  for (int i = 0; i < count; ++i) {
    const int fd = open(QFile::encodeName(directory.filePath(Received("MSG2", i))).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << i;
    ASSERT_EQ(futimens(fd, sameTime), 0);
    close(fd);
  }
}

}  // namespace swaptide
