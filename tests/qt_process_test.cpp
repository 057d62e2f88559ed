// The built program as a process on the offscreen platform.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/station_process.h"

namespace swaptide {
namespace {

// SIGHUP too with a screen: a terminal that goes away takes its programs along.
TEST(Process, TerminationSignalsCloseTheWindowAndExitWithZero) {
  for (int signo : {SIGTERM, SIGINT}) {
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(StationEnvironment(home));
    program.start(SWAPTIDE_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return CatchesTerminationSignals(program.processId()); }, 10000));

    ASSERT_EQ(kill(pid_t(program.processId()), signo), 0);
    // Closing writes every setting in a synced transaction of its own: seconds on a busy disk.
    ASSERT_TRUE(program.waitForFinished(30000)) << "signal " << signo;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signo;
    EXPECT_EQ(program.exitCode(), 0) << "signal " << signo;
  }
}

// True while the process's main thread sleeps (the start-up check's pause), not waiting for events.
bool IsSleeping(qint64 pid) {
  QFile syscall(QString("/proc/%1/syscall").arg(pid));
  if (!syscall.open(QIODevice::ReadOnly)) return false;
  const QByteArray number = syscall.readAll().split(' ').value(0);
  return number == QByteArray::number(SYS_clock_nanosleep) ||
         number == QByteArray::number(SYS_nanosleep);
}

// A close that has begun starts no pass, though the first pass of a "start" launch falls due
// while the start-up check holds the window and the signal waits.
TEST(Process, ASignalDuringTheStartupPauseStartsNoPass) {
  QTemporaryDir home;
  QTemporaryDir received;
  const QString name = received.filePath("H-000-MSG2__-MSG2_RSS_20240405_0815.nat");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString key = "HKCU\\Software\\Merrowdale\\" + QFileInfo(SWAPTIDE_BINARY).fileName();
  RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", received.path(), "/f"});

  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsSleeping(program.processId()); }, 10000));
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QFile::exists(name));
  const QByteArray printed = program.readAllStandardOutput();
  EXPECT_FALSE(printed.contains(" UTC - ")) << printed.toStdString();
}

// What an operator of a station with no screen does: set the directory with swaptide-reg, start
// the program scanning, read its passes in the service log, stop the service.
TEST(Process, AnUnattendedStationRenamesReportsAndKeepsItsSettings) {
  QTemporaryDir home;
  QTemporaryDir received;
  for (const char* name : {"H-000-MSG2__-MSG2_RSS_20240405_0815.nat", "H-000-MSG1__-MSG1_RSS_x"}) {
    QFile file(received.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString key = "HKCU\\Software\\Merrowdale\\" + QFileInfo(SWAPTIDE_BINARY).fileName();
  RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", received.path(), "/f"});

  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.start(SWAPTIDE_BINARY, {"-start", "-min"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QByteArray printed;
  ASSERT_TRUE(OutputReaches(program, printed, "files renamed")) << printed.toStdString();
  EXPECT_TRUE(QFile::exists(received.filePath("H-000-MSG3__-MSG3_RSS_20240405_0815.nat")));
  EXPECT_TRUE(QFile::exists(received.filePath("H-000-MSG1__-MSG1_RSS_x")));
  // First what it scans and how it tells a file still being written (the test's user owns the
  // directory), then the pass.
  const QByteArray startup = "Directory " + received.path().toUtf8() +
                             ", from MSG2 to MSG3, arrivals not watched, settings in " +
                             home.filePath("registry/HKEY_CURRENT_USER.db").toUtf8() + "\n" +
                             "Writer check for " + received.path().toUtf8() +
                             ": the kernel's lease";
  EXPECT_TRUE(printed.startsWith(startup)) << printed.toStdString();
  EXPECT_TRUE(printed.contains("\nH-000-MSG2__-MSG2_RSS_20240405_0815.nat => "
                               "H-000-MSG3__-MSG3_RSS_20240405_0815.nat\nSwaptide  "))
      << printed.toStdString();
  EXPECT_TRUE(printed.endsWith(" UTC - 1 files renamed\n")) << printed.toStdString();

  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  const QString stored = RunReg(home, {"query", key});
  EXPECT_TRUE(stored.contains(
      QRegularExpression("RSSsource +REG_SZ +" + QRegularExpression::escape(received.path()))))
      << stored.toStdString();
  EXPECT_TRUE(stored.contains(QRegularExpression("FromSatellite +REG_DWORD +0x1\\b")));
  EXPECT_TRUE(stored.contains(QRegularExpression("ToSatellite +REG_DWORD +0x2\\b")));
  EXPECT_TRUE(stored.contains(QRegularExpression("FormState +REG_DWORD +0x1\\b")))
      << stored.toStdString();
}

// An operator changes the directory and the To satellite with swaptide-reg while the service
// runs, then restarts it: the restart scans with the new settings, the stop having kept them.
TEST(Process, SettingsChangedWithSwaptideRegWhileRunningSurviveARestart) {
  QTemporaryDir home;
  QTemporaryDir first;
  QTemporaryDir second;
  for (const QTemporaryDir* dir : {&first, &second}) {
    ASSERT_TRUE(Drop(*dir, "H-000-MSG2__-MSG2_RSS_20240405_0815.nat"));
  }
  const QString key = kStationKey;
  SetSource(home, first.path());

  // Runs the program scanning until its first pass has printed its title, then stops it as
  // systemctl does; `between` runs while it is up.
  const auto runOnePass = [&](const std::function<void()>& between) {
    QProcess program;
    ASSERT_TRUE(StartStation(program, home, {"-start", "-min"}));
    QByteArray printed;
    ASSERT_TRUE(OutputReaches(program, printed, "files renamed")) << printed.toStdString();
    between();
    ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
  };
  runOnePass([&] {
    RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", second.path(), "/f"});
    RunReg(home, {"add", key, "/v", "ToSatellite", "/t", "REG_DWORD", "/d", "3", "/f"});
  });
  const QString stored = RunReg(home, {"query", key});
  EXPECT_TRUE(stored.contains(
      QRegularExpression("RSSsource +REG_SZ +" + QRegularExpression::escape(second.path()))))
      << stored.toStdString();
  EXPECT_TRUE(stored.contains(QRegularExpression("ToSatellite +REG_DWORD +0x3\\b")))
      << stored.toStdString();
  EXPECT_TRUE(stored.contains(QRegularExpression("FormState +REG_DWORD +0x1\\b")))
      << "what the run changed is written: " << stored.toStdString();

  runOnePass([] {});
  EXPECT_TRUE(QFile::exists(first.filePath("H-000-MSG3__-MSG3_RSS_20240405_0815.nat")));
  EXPECT_TRUE(QFile::exists(second.filePath("H-000-MSG4__-MSG4_RSS_20240405_0815.nat")));
}

// The StatusFile value set with swaptide-reg: a watching station writes the file after each pass;
// one it cannot write is said once on standard error and among the passes, which go on.
TEST(Process, AStationWritesItsStatusFileOrSaysOnceThatItCannot) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "in a missing folder");
    QTemporaryDir home;
    QTemporaryDir received;
    const QString status = home.filePath(writable ? "swaptide.prom" : "missing/swaptide.prom");
    const QString key = kStationKey;
    RunReg(home, {"add", key, "/v", "StatusFile", "/t", "REG_SZ", "/d", status, "/f"});
    SetSource(home, received.path());
    QProcess program;
    ASSERT_TRUE(StartStation(program, home, {"-start", "-watch"}));
    QByteArray printed;
    ASSERT_TRUE(OutputReaches(program, printed, "Swaptide  ")) << printed.toStdString();
    // A file dropped in brings the second pass within a second.
    ASSERT_TRUE(Drop(received, "H-000-MSG2__-MSG2_RSS_20240405_0815.nat"));
    ASSERT_TRUE(OutputReaches(program, printed, "Swaptide  ", 2)) << printed.toStdString();
    // Written just after the pass's title is printed.
    QByteArray running;
    if (writable) {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            QFile file(status);
            running = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return running.contains("\nswaptide_files_renamed_total 1\n");
          },
          10000));
    }
    ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    printed += program.readAllStandardOutput();

    const QString said =
        "Cannot write the status file " + status + ": No such file or directory; passes go on\n";
    if (writable) {
      EXPECT_TRUE(running.contains("\nswaptide_files_renamed_total 1\n")) << running.toStdString();
      EXPECT_TRUE(running.contains("\nswaptide_watch_up 1\n")) << running.toStdString();
      // The stop leaves monitors reading that it no longer scans.
      QFile file(status);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray metrics = file.readAll();
      EXPECT_TRUE(metrics.contains("\nswaptide_files_renamed_total 1\n")) << metrics.toStdString();
      EXPECT_TRUE(metrics.contains("\nswaptide_scanning 0\n")) << metrics.toStdString();
      EXPECT_TRUE(metrics.contains("\nswaptide_watch_up 0\n")) << metrics.toStdString();
      EXPECT_FALSE(errors.contains("status file")) << errors.toStdString();
    } else {
      EXPECT_EQ(errors.count(said), 1) << errors.toStdString();
      EXPECT_EQ(QString::fromUtf8(printed).count(said), 1) << printed.toStdString();
      EXPECT_TRUE(printed.contains(" UTC - 1 files renamed\n")) << printed.toStdString();
    }
    const QString stored = RunReg(home, {"query", key, "/v", "StatusFile"});
    EXPECT_TRUE(stored.contains(
        QRegularExpression("StatusFile +REG_SZ +" + QRegularExpression::escape(status))))
        << "never written: " << stored.toStdString();
  }
}

// A file whose new name is taken is said once, with the reason, not at every pass; the passes
// that rename something still print their lines and titles.
TEST(Process, AStandingFailureIsSaidOnceWithItsReason) {
  QTemporaryDir home;
  QTemporaryDir received;
  for (const char* name : {"H-000-MSG2__-MSG2_RSS_taken", "H-000-MSG3__-MSG3_RSS_taken"}) {
    ASSERT_TRUE(Drop(received, name));
  }
  SetSource(home, received.path());
  QProcess program;
  ASSERT_TRUE(StartStation(program, home, {"-start", "-watch"}));
  QByteArray printed;
  ASSERT_TRUE(OutputReaches(program, printed, "Swaptide  ")) << printed.toStdString();
  // Each file dropped in brings a pass within a second, which finds the taken one again.
  for (const char* name : {"H-000-MSG2__-MSG2_RSS_1", "H-000-MSG2__-MSG2_RSS_2"}) {
    ASSERT_TRUE(Drop(received, name));
    ASSERT_TRUE(
        OutputReaches(program, printed, " => H-000-MSG3__-MSG3_RSS_" + QByteArray(name).right(1)))
        << printed.toStdString();
  }
  ASSERT_TRUE(OutputReaches(program, printed, "1 files renamed\n", 2)) << printed.toStdString();
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(Ends(program));
  EXPECT_EQ(printed.count("Error with: H-000-MSG2__-MSG2_RSS_taken => H-000-MSG3__-MSG3_RSS_taken: "
                          "the new name is taken\n"),
            1)
      << printed.toStdString();
  EXPECT_EQ(printed.count("Error with: "), 1) << printed.toStdString();
  EXPECT_EQ(printed.count("Swaptide  "), 3) << "every pass printed something";
}

// The wait between passes is 45 s to within a quarter of a second: each pass renames a file that
// arrived since the last one and prints its title, and the titles are timed as they come.
TEST(Process, PassesComeFortyFiveSecondsApart) {
  QTemporaryDir home;
  QTemporaryDir received;
  const auto arrive = [&](const char* name) {
    QFile file(received.filePath(QString("H-000-MSG2__-MSG2_RSS_") + name));
    return file.open(QIODevice::WriteOnly);
  };
  ASSERT_TRUE(arrive("1"));
  const QString key = "HKCU\\Software\\Merrowdale\\" + QFileInfo(SWAPTIDE_BINARY).fileName();
  RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", received.path(), "/f"});

  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QElapsedTimer clock;
  clock.start();
  QByteArray printed;
  std::vector<qint64> titles;  // when each pass's title was read, in ms
  const QByteArray ending = " UTC - 1 files renamed\n";
  const auto titlesRead = [&](std::size_t count) {
    return QTest::qWaitFor(
        [&] {
          printed += program.readAllStandardOutput();
          for (qsizetype at; (at = printed.indexOf(ending)) >= 0;) {
            titles.push_back(clock.elapsed());
            printed.remove(0, at + ending.size());
          }
          return titles.size() >= count;
        },
        60000);
  };
  ASSERT_TRUE(titlesRead(1)) << printed.toStdString();
  ASSERT_TRUE(arrive("2"));
  ASSERT_TRUE(titlesRead(2)) << printed.toStdString();
  kill(pid_t(program.processId()), SIGTERM);
  program.waitForFinished(30000);

  RecordProperty("interval_ms", std::to_string(titles[1] - titles[0]));
  EXPECT_NEAR(titles[1] - titles[0], 45000, 250);
}

// A reader of the passes that goes away (the other end of a pipe, a journal restarted) costs
// the printing, not the program: it goes on and still writes its settings when stopped.
TEST(Process, AClosedStandardOutputIsSaidOnceAndTheProgramGoesOn) {
  QTemporaryDir home;
  QTemporaryDir received;
  QFile file(received.filePath("H-000-MSG2__-MSG2_RSS_x"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString key = "HKCU\\Software\\Merrowdale\\" + QFileInfo(SWAPTIDE_BINARY).fileName();
  RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", received.path(), "/f"});

  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  close(output[0]);  // nobody will ever read
  const QString errorsFile = home.filePath("errors");
  const int errorsFd =
      open(errorsFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(errorsFd, 0);
  std::vector<QByteArray> environment;
  for (const QString& entry : StationEnvironment(home).toStringList()) {
    environment.push_back(entry.toLocal8Bit());
  }
  std::vector<char*> envp;
  for (QByteArray& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char program[] = SWAPTIDE_BINARY;
  char start[] = "-start";
  char* const argv[] = {program, start, nullptr};
  // Started by hand, so that SIGPIPE has its default action whatever the test runner's is.
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(output[1], STDOUT_FILENO);
    dup2(errorsFd, STDERR_FILENO);
    execve(program, argv, envp.data());
    _exit(127);
  }
  close(output[1]);
  close(errorsFd);
  ASSERT_GT(pid, 0);

  int status = 0;
  bool exited = false;
  const auto errors = [&] {
    QFile read(errorsFile);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
  };
  // The start-up line finds the pipe closed; the first pass renames the file all the same.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        return exited || (errors().contains("Cannot print") &&
                          QFile::exists(received.filePath("H-000-MSG3__-MSG3_RSS_x")));
      },
      15000))
      << errors().toStdString();
  EXPECT_TRUE(QFile::exists(received.filePath("H-000-MSG3__-MSG3_RSS_x")));
  ASSERT_FALSE(exited) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(errors().count("Cannot print the passes any more: Broken pipe\n"), 1)
      << errors().toStdString();

  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const QString stored = RunReg(home, {"query", key});
  EXPECT_TRUE(stored.contains(QRegularExpression("FormState +REG_DWORD +0x0\\b")))
      << stored.toStdString();
}

// Started under another name, by a copy or a symlink alike, the program keeps its settings
// under that name's key and titles its messages with it. Without a screen the message is
// followed by the command that sets the directory, and the program ends with a failure. Where the
// PATH has no swaptide-reg (a fresh clone started with run.sh), the command names the one in
// the program's build tree, and the program to start again is named by the path it was started
// by.
TEST(Process, AMissingDirectoryIsReportedWithTheCommandForTheKeyOfTheNameStartedAs) {
  struct Case {
    const char* startedAs;  // a symlink to the program; empty: the program itself
    const char* title;
    const char* key;
    bool regOnPath;
  };
  const Case cases[] = {
      {"", "swaptide", "HKCU\\Software\\Merrowdale\\swaptide", false},
      {"fellgate", "fellgate", "HKLM\\Software\\Tarnfield Works\\fellgate", true},
      {"Other.run", "Other", "HKCU\\Software\\Merrowdale\\Other", true},
  };
  ASSERT_EQ(QFileInfo(SWAPTIDE_BINARY).fileName(), "swaptide");
  const QString builtReg = QFileInfo(SWAPTIDE_REG_BINARY).canonicalFilePath();
  ASSERT_FALSE(builtReg.contains(QRegularExpression("[^A-Za-z0-9_./-]"))) << "quoted in the hint";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QTemporaryDir home;
    const QString program = *c.startedAs ? home.filePath(c.startedAs) : SWAPTIDE_BINARY;
    if (*c.startedAs) {
      ASSERT_TRUE(QFile::link(SWAPTIDE_BINARY, program));
    }
    // A PATH of one folder, holding swaptide-reg or not.
    ASSERT_TRUE(QDir(home.path()).mkdir("bin"));
    if (c.regOnPath) {
      ASSERT_TRUE(QFile::link(SWAPTIDE_REG_BINARY, home.filePath("bin/swaptide-reg")));
    }
    QProcessEnvironment environment = StationEnvironment(home);
    environment.insert("PATH", home.filePath("bin"));
    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(program, {"-start"});
    ASSERT_TRUE(running.waitForStarted(10000));
    const QString expected = QString(c.title) +
                             ": Please select the directory where the RSS received data can be "
                             "found e.g. EUMETCast\\Received\\RSS\n"
                             "Set the directory with\n"
                             "  " +
                             (c.regOnPath ? "swaptide-reg" : builtReg) + " add \"" + c.key +
                             "\" /v RSSsource /t REG_SZ /d <directory> /f\n"
                             "then start it again with\n"
                             "  " +
                             QFileInfo(program).absoluteFilePath() + " -start\n";
    QString errors;
    ASSERT_TRUE(ErrorsReach(running, errors, expected)) << errors.toStdString();
    // Nobody could answer: the program closes the normal way, with a status a supervisor
    // restarts it on, having scanned nothing.
    ASSERT_TRUE(Ends(running));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 6);
    EXPECT_FALSE(running.readAllStandardOutput().contains(" UTC - "));
    errors += QString::fromUtf8(running.readAllStandardError());
    EXPECT_FALSE(errors.contains("propagateSizeHints")) << errors.toStdString();

    const QString stored = RunReg(home, {"query", c.key});
    EXPECT_TRUE(stored.contains(QRegularExpression("FormState +REG_DWORD +0x0\\b")))
        << stored.toStdString();
  }
}

// Starts the program as a watching station on `directory`, its settings in `home`.
void StartWatchingStation(QProcess& program, const QTemporaryDir& home, const QString& directory) {
  const QString key = "HKCU\\Software\\Merrowdale\\" + QFileInfo(SWAPTIDE_BINARY).fileName();
  RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", directory, "/f"});
  program.setProcessEnvironment(StationEnvironment(home));
  program.start(SWAPTIDE_BINARY, {"-start", "-watch"});
  ASSERT_TRUE(program.waitForStarted(10000));
}

// With the switch a file dropped into the directory is renamed well before the 45-second pass,
// and a directory taken away is said once, on standard error and among the passes.
TEST(Process, AWatchingStationRenamesADroppedFileAtOnceAndSaysWhenItLosesTheDirectory) {
  QTemporaryDir home;
  QTemporaryDir parent;
  const QString directory = parent.filePath("received");
  ASSERT_TRUE(QDir().mkdir(directory));
  QProcess program;
  QByteArray printed;
  const auto printedSoFar = [&] {
    printed += program.readAllStandardOutput();
    return printed;
  };
  StartWatchingStation(program, home, directory);
  ASSERT_TRUE(QTest::qWaitFor([&] { return printedSoFar().contains("no files found"); }, 15000))
      << printed.toStdString();

  QFile dropped(directory + "/H-000-MSG2__-MSG2_RSS_20240405_0815.nat");
  ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
  dropped.write("image");
  dropped.close();
  // The next pass by the clock would come 45 seconds after the first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return printedSoFar().contains("1 files renamed"); }, 20000))
      << printed.toStdString();
  EXPECT_TRUE(QFile::exists(directory + "/H-000-MSG3__-MSG3_RSS_20240405_0815.nat"));

  ASSERT_TRUE(QDir(directory).removeRecursively());
  const QByteArray said = "Cannot watch " + directory.toUtf8() +
                          " for arrivals: the directory was deleted; passes go on every 45 "
                          "seconds\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return printedSoFar().contains(said); }, 10000))
      << printed.toStdString();
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(printedSoFar().count(said), 1);
  EXPECT_EQ(program.readAllStandardError().count(said), 1);
}

// A file its writer still holds is left alone, with no error; its close brings its rename, whole,
// well before the 45-second pass.
TEST(Process, AWatchingStationRenamesAFileOnceItsWriterHasClosedIt) {
  QTemporaryDir home;
  QTemporaryDir directory;
  QProcess program;
  QByteArray printed;
  const auto printedSoFar = [&] {
    printed += program.readAllStandardOutput();
    return printed;
  };
  StartWatchingStation(program, home, directory.path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return printedSoFar().contains("no files found"); }, 15000))
      << printed.toStdString();

  const QString name = "H-000-MSG2__-MSG2_RSS_20240405_0815.nat";
  QFile written(directory.filePath(name));
  ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  written.write("begun");
  // Its creation brings nothing: a file closed after it is told of later, and renamed alone.
  const QString sentinel = "H-000-MSG2__-MSG2_RSS_sentinel";
  QFile closed(directory.filePath(sentinel));
  ASSERT_TRUE(closed.open(QIODevice::WriteOnly));
  closed.close();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return printedSoFar().contains(sentinel.toUtf8() + " => "); }, 10000))
      << printed.toStdString();
  EXPECT_TRUE(QFile::exists(directory.filePath(name)));
  EXPECT_FALSE(printed.contains(name.toUtf8())) << printed.toStdString();
  written.write(" ended");
  written.close();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return printedSoFar().contains(name.toUtf8() + " => "); }, 20000))
      << printed.toStdString();
  QFile renamed(directory.filePath("H-000-MSG3__-MSG3_RSS_20240405_0815.nat"));
  ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
  EXPECT_EQ(renamed.readAll(), "begun ended");
  EXPECT_FALSE(printed.contains("Error with: ")) << printed.toStdString();
  EXPECT_FALSE(printed.contains("UTC - error")) << printed.toStdString();
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(30000));
}

// Asked what it is, the program answers and exits, with no screen to start on.
TEST(Process, HelpAndVersionAnswerWithoutStartingTheWindow) {
  QTemporaryDir home;
  QProcessEnvironment noScreen = StationEnvironment(home);
  noScreen.insert("QT_QPA_PLATFORM", "xcb");
  noScreen.remove("DISPLAY");
  noScreen.remove("WAYLAND_DISPLAY");
  const auto run = [&](const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(noScreen);
    program.start(SWAPTIDE_BINARY, arguments);
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    return QString::fromUtf8(program.readAllStandardOutput());
  };
  const QString help = run({"-start", "--help"});
  for (const QString& expected :
       {QString("Usage: swaptide [-start] [-min] [-watch]\n"), QString("  -watch   "),
        QString("SWAPTIDE_REGISTRY_DIR"), QString("QT_QPA_PLATFORM"),
        "HKEY_CURRENT_USER\\Software\\Merrowdale\\swaptide\n  in " +
            home.filePath("registry/HKEY_CURRENT_USER.db") + "\n"}) {
    EXPECT_TRUE(help.contains(expected)) << expected.toStdString() << "\n" << help.toStdString();
  }
  EXPECT_EQ(run({"--version"}), "swaptide 1.0.0\n");
}

// A store that cannot be read is named with the reason before the start-up message, and the hint
// that follows sends the operator to the store: swaptide-reg would fail on it just the same. The
// store is left as it was. Both hives, and faults that root cannot read past either.
TEST(Process, AStoreThatCannotBeReadIsNamedWithTheReasonAndLeftAlone) {
  struct Case {
    const char* startedAs;  // a symlink to the program; empty: the program itself
    const char* key;
    const char* file;
    std::function<void(QByteArray&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"", "HKCU\\Software\\Merrowdale\\swaptide", "HKEY_CURRENT_USER.db",
       [](QByteArray& store) { store = QByteArray("not a database\n").repeated(300); },
       "file is not a database"},
      {"fellgate", "HKLM\\Software\\Tarnfield Works\\fellgate", "HKEY_LOCAL_MACHINE.db",
       [](QByteArray& store) {
         // Every page but the first, where the tables are found, is scrambled.
         for (qsizetype i = 4096; i < store.size(); ++i) store[i] = char(0xa5 ^ (i & 0xff));
       },
       "database disk image is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QTemporaryDir home;
    QTemporaryDir received;
    RunReg(home, {"add", c.key, "/v", "RSSsource", "/t", "REG_SZ", "/d", received.path(), "/f"});
    const QString storePath = home.filePath(QString("registry/") + c.file);
    QFile store(storePath);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    QByteArray content = store.readAll();
    store.close();
    c.damage(content);
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(store.write(content), content.size());
    store.close();

    const QString program = *c.startedAs ? home.filePath(c.startedAs) : SWAPTIDE_BINARY;
    if (*c.startedAs) {
      ASSERT_TRUE(QFile::link(SWAPTIDE_BINARY, program));
    }
    QProcess running;
    running.setProcessEnvironment(StationEnvironment(home));
    running.start(program, {"-start"});
    ASSERT_TRUE(running.waitForStarted(10000));
    const QString named =
        "Cannot read the settings store, so the defaults are used and it is "
        "left as it is: " +
        storePath + ": " + c.reason + "\n";
    const QString hint =
        "The settings store could not be read, so the directory stored in it is "
        "not known:\n  " +
        storePath + "\nRepair it";
    QString errors;
    ASSERT_TRUE(ErrorsReach(running, errors, hint)) << errors.toStdString();
    EXPECT_LT(errors.indexOf(named), errors.indexOf(": Please select the directory"))
        << errors.toStdString();
    EXPECT_NE(errors.indexOf(named), -1) << errors.toStdString();
    EXPECT_EQ(errors.count(storePath), 2) << errors.toStdString();
    EXPECT_FALSE(errors.contains("swaptide-reg")) << errors.toStdString();
    // The journal of a station reads standard output too.
    ASSERT_TRUE(Ends(running));
    EXPECT_EQ(running.exitCode(), 6);
    EXPECT_EQ(QString::fromUtf8(running.readAllStandardOutput()).count(named), 1);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll() == content) << "the store was written";
  }
}

// The change time of `path` in seconds, which a rename sets; nullopt while it does not exist.
std::optional<double> ChangedAt(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return info.st_ctim.tv_sec + info.st_ctim.tv_nsec / 1e9;
}

double RealNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// On a station the journal is the only record of a pass: one killed midway must have printed the
// line of every file it renamed well before the kill, since after a restart those files no longer
// match. The kill comes once lines are printed, their renames are on disk and the first of them is
// 0.6 s old, so that some renames are due in print by then however quick the machine.
TEST(Process, APassKilledMidwayHasPrintedWhatItRenamed) {
  // Seconds a line may take to be printed after its rename: half a second, and a margin.
  constexpr double kPrintedWithin = 0.6;
  constexpr int kFiles = 200000;
  QTemporaryDir home;
  QTemporaryDir received;
  ASSERT_NO_FATAL_FAILURE(Receive(received, kFiles));
  const QString key = "HKCU\\Software\\Merrowdale\\" + QFileInfo(SWAPTIDE_BINARY).fileName();
  RunReg(home, {"add", key, "/v", "RSSsource", "/t", "REG_SZ", "/d", received.path(), "/f"});

  const QString outputFile = home.filePath("output");
  const auto printedSoFar = [&] {
    QFile output(outputFile);
    return output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
  };
  // The rename lines printed whole, in order; the start-up line comes before them.
  const auto wholeLines = [](const QByteArray& text) {
    QList<QByteArray> lines = text.left(text.lastIndexOf('\n') + 1).split('\n');
    lines.removeIf([](const QByteArray& line) { return !line.contains(" => "); });
    return lines;
  };
  const auto renamedAs = [&](const QByteArray& line) {
    return received.filePath(QString::fromUtf8(line.mid(line.indexOf(" => ") + 4)));
  };
  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.setStandardOutputFile(outputFile);
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));

  double firstPrintedAt = 0;  // when a line was first seen printed
  double killedAt = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (killedAt == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no line was printed";
    const QByteArray text = printedSoFar();
    if (text.contains(" UTC - ")) {
      // Files are renamed in the order of their names.
      const double firstRenamed = ChangedAt(received.filePath(Received("MSG3", 0))).value_or(0);
      const double printedAfter = (firstPrintedAt != 0 ? firstPrintedAt : RealNow()) - firstRenamed;
      ASSERT_LT(printedAfter, 2 * kPrintedWithin)
          << "the first line was printed " << printedAfter << " s after its rename";
      GTEST_SKIP() << "the pass ended before the kill; nothing to show";
    }
    const QList<QByteArray> lines = wholeLines(text);
    if (!lines.isEmpty() && firstPrintedAt == 0) firstPrintedAt = RealNow();
    const std::optional<double> first =
        lines.isEmpty() ? std::nullopt : ChangedAt(renamedAs(lines.front()));
    if (first && *first <= RealNow() - kPrintedWithin) {
      killedAt = RealNow();
      ASSERT_EQ(kill(pid_t(program.processId()), SIGKILL), 0);
      // A line printed is a rename done.
      for (const QByteArray& line : lines) {
        ASSERT_TRUE(ChangedAt(renamedAs(line))) << "printed, not renamed: " << line.toStdString();
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_TRUE(program.waitForFinished(10000));

  const QByteArray printed = printedSoFar();
  if (printed.contains(" UTC - ")) GTEST_SKIP() << "the pass ended as it was killed";
  const QList<QByteArray> lines = wholeLines(printed);
  const QSet<QByteArray> printedLines(lines.begin(), lines.end());
  int renamed = 0;
  int renamedLongBefore = 0;
  int unrecorded = 0;
  QByteArray firstUnrecorded;
  for (int i = 0; i < kFiles; ++i) {
    const std::optional<double> changed = ChangedAt(received.filePath(Received("MSG3", i)));
    if (!changed) continue;
    ++renamed;
    if (*changed > killedAt - kPrintedWithin) continue;
    ++renamedLongBefore;
    const QByteArray line = (Received("MSG2", i) + " => " + Received("MSG3", i)).toUtf8();
    if (!printedLines.contains(line) && unrecorded++ == 0) firstUnrecorded = line;
  }
  EXPECT_GT(renamedLongBefore, 0);
  EXPECT_EQ(unrecorded, 0) << "first: " << firstUnrecorded.toStdString();
  std::printf("renamed %d, %d of them at least %.1f s before the kill; %lld lines printed\n",
              renamed, renamedLongBefore, kPrintedWithin, static_cast<long long>(lines.size()));
}

}  // namespace
}  // namespace swaptide
