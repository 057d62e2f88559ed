// The built program as a supervised service: what it tells a supervisor, how it takes a stop in
// the middle of its work, and what its output gives a journal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/station_process.h"

namespace swaptide {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString kKey = "HKCU\\Software\\Merrowdale\\swaptide";

int CountNamed(const QTemporaryDir& directory, const char* satellite) {
  return int(QDir(directory.path())
                 .entryList({QString("H-000-%1__*").arg(satellite)}, QDir::Files)
                 .size());
}

// A datagram socket where systemd would listen for the program's notices, as NOTIFY_SOCKET.
class NotifySocket {
 public:
  explicit NotifySocket(const QString& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), name.size());
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~NotifySocket() { close(fd_); }
  bool Bound() const { return bound_; }
  const QString& Path() const { return path_; }

  struct Notice {
    Clock::time_point at;
    std::string text;
  };
  // Every notice that comes within `wait`.
  void Read(std::chrono::milliseconds wait) {
    pollfd readable{fd_, POLLIN, 0};
    if (poll(&readable, 1, int(wait.count())) <= 0) return;
    char buffer[4096];
    for (ssize_t size; (size = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
      notices.push_back({Clock::now(), std::string(buffer, std::size_t(size))});
    }
  }
  bool Told(const std::string& text) const {
    for (const Notice& notice : notices) {
      if (notice.text == text || notice.text.starts_with(text)) return true;
    }
    return false;
  }

  std::vector<Notice> notices;

 private:
  QString path_;
  int fd_ = -1;
  bool bound_ = false;
};

// Starts the program as strace runs it, with each of its renames held `delay` in the kernel's
// entry (`when`: strace's selection of the renames to hold, all of them when empty); the
// program's own pid once it runs, or 0.
pid_t StartWithRenamesHeld(QProcess& tracer, const QStringList& arguments,
                           std::chrono::microseconds delay, const QString& when = {}) {
  QString inject = QString("renameat2:delay_enter=%1").arg(delay.count());
  if (!when.isEmpty()) inject += ":when=" + when;
  // LeakSanitizer, in a sanitized build, refuses to run under ptrace and fails the exit.
  QProcessEnvironment environment = tracer.processEnvironment();
  environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
  tracer.setProcessEnvironment(environment);
  tracer.start("strace", QStringList{"-f", "-qq", "--seccomp-bpf", "-e", "trace=renameat2", "-e",
                                     "inject=" + inject, "-o", "/dev/null", "--", SWAPTIDE_BINARY} +
                             arguments);
  if (!tracer.waitForStarted(10000)) return 0;
  const QString children = QString("/proc/%1/task/%1/children").arg(tracer.processId());
  pid_t program = 0;
  [[maybe_unused]] const bool found = QTest::qWaitFor(
      [&] {
        QFile list(children);
        if (list.open(QIODevice::ReadOnly)) program = pid_t(list.readAll().trimmed().toInt());
        return program != 0 &&
               QFileInfo(QString("/proc/%1/exe").arg(program)).canonicalFilePath() ==
                   QFileInfo(SWAPTIDE_BINARY).canonicalFilePath();
      },
      10000);
  return program;
}

// Makes `home`'s file "journal", empty, and names it in `environment` as the journal's stream,
// as systemd does for a unit's output; returns its path.
QString JournalStream(const QTemporaryDir& home, QProcessEnvironment& environment) {
  const QString path = home.filePath("journal");
  QFile(path).open(QIODevice::WriteOnly);
  struct stat journal {};
  EXPECT_EQ(stat(QFile::encodeName(path).constData(), &journal), 0) << path.toStdString();
  environment.insert("JOURNAL_STREAM", QString("%1:%2").arg(journal.st_dev).arg(journal.st_ino));
  return path;
}

// The longest wait between two watchdog notices, from the first to the last.
Clock::duration LongestWatchdogGap(const std::vector<NotifySocket::Notice>& notices) {
  Clock::duration longest{};
  std::optional<Clock::time_point> last;
  for (const auto& notice : notices) {
    if (notice.text != "WATCHDOG=1") continue;
    if (last) longest = std::max(longest, notice.at - *last);
    last = notice.at;
  }
  return longest;
}

// Under a supervisor that watches: ready once the start-up check has run, each pass's title as
// the status, the watchdog fed at least every half timeout while idle and through a pass, and the
// close announced. A backlog's pass is long in its listing and its pane, which hold the event loop
// for seconds in a sanitized build; a pass whose renames are slow is long in its entries, which
// only their own feeds keep within half the timeout.
TEST(ServiceProcess, TellsTheSupervisorReadyStatusWatchdogAndStopping) {
  const struct {
    int files;
    std::chrono::microseconds renameDelay;  // zero: renames at the file system's own speed
    std::chrono::seconds timeout;
  } cases[] = {{200000, 0us, 10s}, {2000, 2000us, 2s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    QTemporaryDir home;
    QTemporaryDir received;
    ASSERT_NO_FATAL_FAILURE(Receive(received, c.files));
    SetSource(home, received.path());
    NotifySocket supervisor(home.filePath("notify"));
    ASSERT_TRUE(supervisor.Bound());

    QProcessEnvironment environment = StationEnvironment(home);
    environment.insert("NOTIFY_SOCKET", supervisor.Path());
    environment.insert(
        "WATCHDOG_USEC",
        QString::number(std::chrono::duration_cast<std::chrono::microseconds>(c.timeout).count()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    pid_t pid = 0;
    if (c.renameDelay.count() > 0) {
      pid = StartWithRenamesHeld(program, {"-start"}, c.renameDelay);
    } else {
      program.start(SWAPTIDE_BINARY, {"-start"});
      if (program.waitForStarted(10000)) pid = pid_t(program.processId());
    }
    ASSERT_NE(pid, 0);

    const auto readUntil = [&](const std::string& text, std::chrono::seconds limit) {
      for (const auto end = Clock::now() + limit; Clock::now() < end;) {
        supervisor.Read(50ms);
        if (supervisor.Told(text)) return true;
      }
      return false;
    };
    ASSERT_TRUE(readUntil("READY=1", 30s));
    ASSERT_TRUE(readUntil("STATUS=Swaptide  ", 120s));
    // Idle for two of the event loop's feeds after the pass.
    for (const auto idleEnd = Clock::now() + c.timeout / 2; Clock::now() < idleEnd;) {
      supervisor.Read(50ms);
    }
    EXPECT_EQ(CountNamed(received, "MSG3"), c.files);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(readUntil("STOPPING=1", 30s));
    ASSERT_TRUE(Ends(program));
    EXPECT_EQ(program.exitCode(), 0);

    std::string status;
    for (const auto& notice : supervisor.notices) {
      if (notice.text.starts_with("STATUS=")) status = notice.text;
    }
    EXPECT_TRUE(status.ends_with(" UTC - " + std::to_string(c.files) + " files renamed")) << status;
    const auto gap = LongestWatchdogGap(supervisor.notices);
    const auto gapMs = std::chrono::duration_cast<std::chrono::milliseconds>(gap).count();
    RecordProperty("longest_watchdog_gap_ms_" + std::to_string(c.files), std::to_string(gapMs));
    EXPECT_GT(gap, 0ms);
    EXPECT_LT(gap, c.timeout / 2) << gapMs << " ms";
  }
}

// A stop in the middle of a pass whose renames are slow (a share that answers slowly) ends it at
// the next entry: the title of what was renamed is printed, the settings are written, the program
// exits with 0, and the next start renames the rest.
TEST(ServiceProcess, AStopDuringAPassEndsItAtTheNextEntryAndClosesTheNormalWay) {
  constexpr int kFiles = 400;
  QTemporaryDir home;
  QTemporaryDir received;
  ASSERT_NO_FATAL_FAILURE(Receive(received, kFiles));
  SetSource(home, received.path());

  QProcess traced;
  traced.setProcessEnvironment(StationEnvironment(home));
  const pid_t pid = StartWithRenamesHeld(traced, {"-start"}, 50ms);
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return CountNamed(received, "MSG3") > 0; }, 20000));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // A whole pass would take 20 s.
  ASSERT_TRUE(traced.waitForFinished(10000));
  EXPECT_EQ(traced.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(traced.exitCode(), 0);
  const int renamed = CountNamed(received, "MSG3");
  EXPECT_LT(renamed, kFiles);
  const QByteArray printed = traced.readAllStandardOutput();
  EXPECT_TRUE(printed.endsWith(" UTC - " + QByteArray::number(renamed) + " files renamed\n"))
      << printed.right(200).toStdString();
  const QString stored = RunReg(home, {"query", kKey});
  EXPECT_TRUE(stored.contains(QRegularExpression("FormState +REG_DWORD +0x0\\b")))
      << stored.toStdString();

  QProcess again;
  again.setProcessEnvironment(StationEnvironment(home));
  again.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(again.waitForStarted(10000));
  QByteArray printedAgain;
  const QByteArray title = " UTC - " + QByteArray::number(kFiles - renamed) + " files renamed\n";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        printedAgain += again.readAllStandardOutput();
        return printedAgain.contains(title);
      },
      20000))
      << printedAgain.right(200).toStdString();
  EXPECT_EQ(CountNamed(received, "MSG3"), kFiles);
  kill(pid_t(again.processId()), SIGTERM);
  EXPECT_TRUE(Ends(again));
}

// Each line reaches the record within half a second of its rename, also while the next rename
// hangs in the kernel (a stalled share) for longer than a supervisor waits before its SIGKILL.
TEST(ServiceProcess, ALineIsOnRecordWhileTheNextRenameHangs) {
  QTemporaryDir home;
  QTemporaryDir received;
  ASSERT_NO_FATAL_FAILURE(Receive(received, 2));
  SetSource(home, received.path());
  const QString outputFile = home.filePath("output");

  QProcess traced;
  traced.setProcessEnvironment(StationEnvironment(home));
  traced.setStandardOutputFile(outputFile);
  const pid_t pid = StartWithRenamesHeld(traced, {"-start"}, 30s, "2");
  ASSERT_NE(pid, 0);
  const QByteArray first = QFile::encodeName(received.filePath(Received("MSG3", 0)));
  struct stat renamed {};
  ASSERT_TRUE(QTest::qWaitFor([&] { return stat(first.constData(), &renamed) == 0; }, 20000));
  const QByteArray line = (Received("MSG2", 0) + " => " + Received("MSG3", 0) + "\n").toUtf8();
  const auto recorded = [&] {
    QFile output(outputFile);
    return output.open(QIODevice::ReadOnly) && output.readAll().contains(line);
  };
  const bool onRecord = QTest::qWaitFor(recorded, 10000);
  timespec seen{};
  clock_gettime(CLOCK_REALTIME, &seen);
  // As a supervisor ends a program that does not stop; strace would hold on till its delay ends.
  kill(pid, SIGKILL);
  traced.kill();
  ASSERT_TRUE(traced.waitForFinished(10000));
  ASSERT_TRUE(onRecord);
  const double late =
      (seen.tv_sec - renamed.st_ctim.tv_sec) + (seen.tv_nsec - renamed.st_ctim.tv_nsec) / 1e9;
  RecordProperty("line_recorded_after_ms", std::to_string(int(late * 1000)));
  EXPECT_LT(late, 0.5);
  EXPECT_FALSE(QFile::exists(received.filePath(Received("MSG3", 1)))) << "the rename was held";
}

// A stop while the program waits at start for a store another program holds is acted on at
// once; the store, which it never read, is not written.
TEST(ServiceProcess, AStopDuringTheBusyStoreWaitEndsTheWaitAndWritesNothing) {
  QTemporaryDir home;
  QTemporaryDir received;
  SetSource(home, received.path());
  const QByteArray store = QFile::encodeName(home.filePath("registry/HKEY_CURRENT_USER.db"));
  const QString before = RunReg(home, {"query", kKey});
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(store.constData(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString errors;
  ASSERT_TRUE(ErrorsReach(program, errors, "Waiting up to a minute for the settings store"));
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  // The wait would last a minute; a stop takes less than one step of it.
  const bool ended = Ends(program);
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_TRUE(ended);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(RunReg(home, {"query", kKey}), before);
}

// At the close a store another program holds is waited for, as at start, and the settings are
// saved once it is free; one that refuses them ends the program with status 1, naming them.
TEST(ServiceProcess, TheCloseWaitsForABusyStoreAndEndsWithStatusOneWhereItCannotSave) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "busy");
    QTemporaryDir home;
    QTemporaryDir received;
    SetSource(home, received.path());
    const QByteArray store = QFile::encodeName(home.filePath("registry/HKEY_CURRENT_USER.db"));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store.constData(), &holder), SQLITE_OK);
    if (refused) {
      ASSERT_EQ(sqlite3_exec(holder,
                             "CREATE TRIGGER full BEFORE INSERT ON registry_values "
                             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    QProcess program;
    ASSERT_TRUE(StartStation(program, home, {"-start"}));
    QByteArray printed;
    ASSERT_TRUE(OutputReaches(program, printed, "settings in")) << printed.toStdString();
    if (!refused) {
      ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
    QString errors;
    if (!refused) {
      const bool waiting = ErrorsReach(
          program, errors, "Waiting up to a minute for the settings store to save the settings");
      const bool running = program.state() == QProcess::Running;
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      EXPECT_TRUE(waiting) << errors.toStdString();
      EXPECT_TRUE(running);
    }
    sqlite3_close(holder);
    ASSERT_TRUE(Ends(program));
    errors += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), refused ? 1 : 0) << errors.toStdString();
    const QString stored = RunReg(home, {"query", kKey});
    EXPECT_EQ(stored.contains("FormState"), !refused) << stored.toStdString();
    EXPECT_EQ(errors.contains("Cannot save the settings (not saved: FormState, FormLeft, FormTop, "
                              "FormWidth, FormHeight, FormClientWidth, FormClientHeight, "
                              "ToSatellite, FromSatellite, RSSsource): "),
              refused)
        << errors.toStdString();
  }
}

// Where standard output is the journal's stream, each line carries its syslog priority; standard
// error, a pipe here, carries none.
TEST(ServiceProcess, LinesIntoTheJournalCarryTheirPriority) {
  QTemporaryDir home;
  QTemporaryDir received;
  ASSERT_NO_FATAL_FAILURE(Receive(received, 1));
  ASSERT_TRUE(QDir().mkdir(received.filePath(Received("MSG2", 1))));
  ASSERT_TRUE(QDir().mkdir(received.filePath(Received("MSG3", 1))));
  QFile(received.filePath(Received("MSG3", 1) + "/full")).open(QIODevice::WriteOnly);
  SetSource(home, received.path());
  QProcessEnvironment environment = StationEnvironment(home);
  const QString outputFile = JournalStream(home, environment);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setStandardOutputFile(outputFile, QIODevice::Append);
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QByteArray printed;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QFile output(outputFile);
        printed = output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
        return printed.contains(" UTC - ");
      },
      15000));
  kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(Ends(program));

  const QList<QByteArray> lines = printed.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 5) << printed.toStdString();
  EXPECT_TRUE(lines[0].startsWith("<6>Directory ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("<6>Writer check for ")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], ("<6>" + Received("MSG2", 0) + " => " + Received("MSG3", 0)).toUtf8());
  EXPECT_EQ(lines[3], ("<4>Error with: " + Received("MSG2", 1) + " => " + Received("MSG3", 1) +
                       ": the new name is taken")
                          .toUtf8());
  EXPECT_TRUE(lines[4].startsWith("<4>Swaptide  ") && lines[4].endsWith(" UTC - 1 files renamed"))
      << lines[4].toStdString();
  EXPECT_FALSE(program.readAllStandardError().contains("<"));
}

// Where standard error is the journal's stream, every line there carries its priority, the
// settings store's too: one that cannot be read stops the work, an error.
TEST(ServiceProcess, StandardErrorIntoTheJournalGivesEveryLineItsPriority) {
  QTemporaryDir home;
  ASSERT_TRUE(QDir().mkpath(home.filePath("registry")));
  const QString store = home.filePath("registry/HKEY_CURRENT_USER.db");
  ASSERT_TRUE(QFile::link("/dev/null", store));
  QProcessEnvironment environment = StationEnvironment(home);
  const QString errorFile = JournalStream(home, environment);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setStandardErrorFile(errorFile, QIODevice::Append);
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(Ends(program));
  EXPECT_EQ(program.exitCode(), 6);

  QFile written(errorFile);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray errors = written.readAll();
  EXPECT_TRUE(errors.contains("<3>Cannot read the settings store, so the defaults are used and it "
                              "is left as it is: " +
                              store.toUtf8() + ": not a regular file\n"))
      << errors.toStdString();
  for (const QByteArray& line : errors.trimmed().split('\n')) {
    EXPECT_TRUE(QRegularExpression("^<[346]>").match(QString::fromUtf8(line)).hasMatch())
        << line.toStdString();
  }
}

// Started with no display and no platform asked for, outside a login session, the program runs
// as a service on the offscreen platform, and Qt's word on the missing runtime directory is kept
// out of its output. A mistyped switch is named as ignored.
TEST(ServiceProcess, WithoutADisplayItStartsScreenlessAndQuiet) {
  QTemporaryDir home;
  QTemporaryDir received;
  ASSERT_NO_FATAL_FAILURE(Receive(received, 1));
  SetSource(home, received.path());
  QProcessEnvironment environment = StationEnvironment(home);
  for (const char* unset : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
    environment.remove(unset);
  }
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(SWAPTIDE_BINARY, {"-start", "-strat"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QByteArray printed;
  const bool passed = QTest::qWaitFor(
      [&] {
        printed += program.readAllStandardOutput();
        return printed.contains(" UTC - 1 files renamed\n") ||
               program.state() == QProcess::NotRunning;
      },
      15000);
  if (program.state() == QProcess::Running) kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(Ends(program));
  const QByteArray errors = program.readAllStandardError();
  ASSERT_TRUE(passed) << printed.toStdString() << errors.toStdString();
  EXPECT_TRUE(printed.contains(received.path().toUtf8())) << printed.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
  EXPECT_EQ(errors, "Ignoring the unknown argument -strat\n");
}

// A stray SIGIO, or a lease break before any writer check has run, must not end the station:
// with scanning off no check ever runs, and the program still takes the signal and stops when
// told.
TEST(ServiceProcess, SigioFromTheStartDoesNotEndTheProgram) {
  QTemporaryDir home;
  QTemporaryDir received;
  SetSource(home, received.path());
  QProcess program;
  program.setStandardOutputFile(QProcess::nullDevice());
  ASSERT_TRUE(StartStation(program, home, {}));
  const qint64 pid = program.processId();
  ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesTerminationSignals(pid); }, 10000));
  ASSERT_EQ(kill(pid_t(pid), SIGIO), 0);
  // A SIGIO that ends the program does so whichever of the two is taken first.
  ASSERT_EQ(kill(pid_t(pid), SIGTERM), 0);
  ASSERT_TRUE(Ends(program));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// A store that is there but cannot be what it should (a config folder that is a file, a store
// linked to a device) is named as unreadable with its reason and the repair hint, not taken for
// a missing one whose swaptide-reg command would fail on the same store.
TEST(ServiceProcess, AStoreFaultThatLooksLikeAMissingStoreIsNamed) {
  const struct {
    const char* name;
    const char* linkedTo;  // the store a link to this; null: XDG_CONFIG_HOME names a file
    const char* reason;
  } cases[] = {
      {"config folder a file", nullptr, "Not a directory"},
      {"store linked to /dev/null", "/dev/null", "not a regular file"},
      {"store linked to /dev/full", "/dev/full", "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    QProcessEnvironment environment = StationEnvironment(home);
    QString store;
    if (c.linkedTo) {
      ASSERT_TRUE(QDir().mkpath(home.filePath("registry")));
      store = home.filePath("registry/HKEY_CURRENT_USER.db");
      ASSERT_TRUE(QFile::link(c.linkedTo, store));
    } else {
      environment.remove("SWAPTIDE_REGISTRY_DIR");
      QFile(home.filePath("config")).open(QIODevice::WriteOnly);
      store = home.filePath("config/swaptide/HKEY_CURRENT_USER.db");
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(SWAPTIDE_BINARY, {"-start"});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(Ends(program));
    EXPECT_EQ(program.exitCode(), 6);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(
        errors.contains("Cannot read the settings store, so the defaults are used and it "
                        "is left as it is: " +
                        store + ": " + c.reason + "\n"))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("The settings store could not be read")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("swaptide-reg add")) << errors.toStdString();
  }
}

// Started under the station copy's name by somebody other than root, the hint says the
// machine-wide store needs root, where its command would fail on the store's folder.
TEST(ServiceProcess, TheMachineWideHintSaysItNeedsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to start the program as another user";
  QTemporaryDir home;
  ASSERT_TRUE(QFile::setPermissions(home.path(), QFile::permissions(home.path()) |
                                                     QFileDevice::ExeOther |
                                                     QFileDevice::ReadOther));
  const QString program = home.filePath("fellgate");
  ASSERT_TRUE(QFile::link(SWAPTIDE_BINARY, program));
  QProcessEnvironment environment = StationEnvironment(home);
  environment.remove("SWAPTIDE_REGISTRY_DIR");
  QProcess running;
  running.setProcessEnvironment(environment);
  running.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", program, "-start"});
  ASSERT_TRUE(running.waitForStarted(10000));
  ASSERT_TRUE(Ends(running));
  const QString errors = QString::fromUtf8(running.readAllStandardError());
  EXPECT_TRUE(
      errors.contains("Set the directory, as root (the machine-wide store needs root), with\n  "))
      << errors.toStdString();
  EXPECT_EQ(running.exitCode(), 6) << errors.toStdString();
}

// Reads the supervisor's notices until one begins with `text`, `limit` at most.
bool NoticeComes(NotifySocket& supervisor, const std::string& text, std::chrono::seconds limit) {
  for (const auto end = Clock::now() + limit; Clock::now() < end;) {
    supervisor.Read(50ms);
    if (supervisor.Told(text)) return true;
  }
  return false;
}

// Whether `signo` is ignored by the process.
bool Ignores(qint64 pid, int signo) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigIgn:")) {
      return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (signo - 1));
    }
  }
  return false;
}

// SIGHUP, as systemctl reload sends it, reads the settings again in the same process: the
// directory and the status file follow the store, a pass comes at once, one line says what
// changed, and the watch follows the new directory. The supervisor hears of the reload and of
// its end. Started with SIGHUP ignored (nohup), the program leaves it ignored.
TEST(ServiceProcess, AHangupReadsTheSettingsAgainAndGoesOn) {
  QTemporaryDir home;
  QTemporaryDir first;
  QTemporaryDir second;
  ASSERT_TRUE(Drop(first, Received("MSG2", 1)));
  ASSERT_TRUE(Drop(second, Received("MSG2", 2)));
  SetSource(home, first.path());
  NotifySocket supervisor(home.filePath("notify"));
  ASSERT_TRUE(supervisor.Bound());
  QProcessEnvironment environment = StationEnvironment(home);
  environment.insert("NOTIFY_SOCKET", supervisor.Path());
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(SWAPTIDE_BINARY, {"-start", "-watch"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QByteArray printed;
  ASSERT_TRUE(OutputReaches(program, printed, " UTC - 1 files renamed\n")) << printed.toStdString();
  ASSERT_TRUE(NoticeComes(supervisor, "READY=1", 10s));

  const QString status = home.filePath("swaptide.prom");
  RunReg(home, {"add", kKey, "/v", "StatusFile", "/t", "REG_SZ", "/d", status, "/f"});
  SetSource(home, second.path());
  supervisor.notices.clear();
  ASSERT_EQ(kill(pid_t(program.processId()), SIGHUP), 0);
  const QByteArray changed = "Settings read again: directory " + second.path().toUtf8() + " (was " +
                             first.path().toUtf8() + "), status file " + status.toUtf8() +
                             " (was none)\n";
  ASSERT_TRUE(OutputReaches(program, printed, changed)) << printed.toStdString();
  // Long before the 45-second pass.
  ASSERT_TRUE(OutputReaches(program, printed, " UTC - 1 files renamed\n", 2))
      << printed.toStdString();
  EXPECT_TRUE(QFile::exists(second.filePath(Received("MSG3", 2))));
  ASSERT_TRUE(NoticeComes(supervisor, "READY=1", 10s));
  EXPECT_EQ(supervisor.notices.front().text, "RELOADING=1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(status); }, 10000));

  ASSERT_TRUE(Drop(second, Received("MSG2", 3)));
  ASSERT_TRUE(OutputReaches(program, printed, " UTC - 1 files renamed\n", 3))
      << printed.toStdString();
  EXPECT_TRUE(QFile::exists(second.filePath(Received("MSG3", 3))));
  EXPECT_EQ(program.state(), QProcess::Running);
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(Ends(program));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(printed.count("Settings read again"), 1) << printed.toStdString();
  // The store keeps what the operator set, not what the first start held.
  EXPECT_TRUE(RunReg(home, {"query", kKey, "/v", "RSSsource"}).contains(second.path()));

  QProcess ignoring;
  ignoring.setProcessEnvironment(environment);
  ignoring.setChildProcessModifier([] { signal(SIGHUP, SIG_IGN); });
  ignoring.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(ignoring.waitForStarted(10000));
  QByteArray printedIgnoring;
  ASSERT_TRUE(OutputReaches(ignoring, printedIgnoring, " UTC - ")) << printedIgnoring.toStdString();
  EXPECT_TRUE(Ignores(ignoring.processId(), SIGHUP));
  kill(pid_t(ignoring.processId()), SIGTERM);
  EXPECT_TRUE(Ends(ignoring));
}

// Where standard output and standard error are one stream (a unit's journal stream, a terminal,
// one file), a line meant for both is written once; a close that says something (the status file
// gone with its folder) says it among the passes and ends normally.
TEST(ServiceProcess, OneStreamGetsEachLineOnceAlsoFromTheClose) {
  QTemporaryDir home;
  QTemporaryDir received;
  SetSource(home, received.path());
  const QString folder = home.filePath("metrics");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString status = folder + "/swaptide.prom";
  RunReg(home, {"add", kKey, "/v", "StatusFile", "/t", "REG_SZ", "/d", status, "/f"});
  const QString outputFile = home.filePath("journal");
  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.setStandardOutputFile(outputFile);
  program.setStandardErrorFile(outputFile, QIODevice::Append);
  program.start(SWAPTIDE_BINARY, {"-start"});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(status); }, 15000));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_EQ(kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(Ends(program));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  QFile output(outputFile);
  ASSERT_TRUE(output.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(output.readAll());
  const QString said =
      "Cannot write the status file " + status + ": No such file or directory; passes go on\n";
  EXPECT_EQ(written.count(said), 1) << written.toStdString();
}

// A directory that is set but not there yet (a share mounted late) keeps the program up and
// ready: it says once, as a warning with the path and the reason, that it cannot be read, tells
// the supervisor the same, and renames its files as soon as it appears, long before the next
// pass by the clock.
TEST(ServiceProcess, ADirectoryNotThereYetIsWaitedForAndRenamedInWhenItAppears) {
  QTemporaryDir home;
  QTemporaryDir mounts;
  const QString late = mounts.filePath("late/rss");
  SetSource(home, late);
  NotifySocket supervisor(home.filePath("notify"));
  ASSERT_TRUE(supervisor.Bound());
  QProcessEnvironment environment = StationEnvironment(home);
  environment.insert("NOTIFY_SOCKET", supervisor.Path());
  const QString outputFile = JournalStream(home, environment);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setStandardOutputFile(outputFile, QIODevice::Append);
  program.setStandardErrorFile(outputFile, QIODevice::Append);
  program.start(SWAPTIDE_BINARY, {"-start", "-watch"});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QByteArray warning = "<4>Cannot read " + late.toUtf8() +
                             ": No such file or directory; its files are renamed as soon as it "
                             "can be read\n";
  const auto written = [&] {
    QFile output(outputFile);
    return output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return written().contains(warning); }, 15000))
      << written().toStdString();
  ASSERT_TRUE(NoticeComes(supervisor, "READY=1", 10s));
  EXPECT_TRUE(supervisor.Told("STATUS=Cannot read " + late.toStdString() + ": "));

  // The share comes up: its tree appears at once, a received file in it.
  QTemporaryDir staging;
  ASSERT_TRUE(QDir().mkpath(staging.filePath("late/rss")));
  ASSERT_TRUE(
      QFile(staging.filePath("late/rss/" + Received("MSG2", 1))).open(QIODevice::WriteOnly));
  ASSERT_EQ(rename(QFile::encodeName(staging.filePath("late")).constData(),
                   QFile::encodeName(mounts.filePath("late")).constData()),
            0);
  const QByteArray renamed =
      "<6>" + Received("MSG2", 1).toUtf8() + " => " + Received("MSG3", 1).toUtf8() + "\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return written().contains(renamed); }, 15000))
      << written().toStdString();
  EXPECT_EQ(program.state(), QProcess::Running);
  kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(Ends(program));
  EXPECT_EQ(program.exitCode(), 0);
  const QByteArray all = written();
  EXPECT_EQ(all.count(warning), 1) << all.toStdString();
  EXPECT_FALSE(all.contains("<3>")) << all.toStdString();
  EXPECT_FALSE(all.contains("Cannot watch")) << all.toStdString();
}

// The capabilities in `field` ("CapEff", "CapAmb") of the process, as /proc shows them.
quint64 Capabilities(qint64 pid, const QByteArray& field) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return ~quint64(0);
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field + ":"))
      return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
  }
  return ~quint64(0);
}

// An account started with capabilities beyond CAP_LEASE (a unit that gives too much, setpriv)
// keeps CAP_LEASE alone, and hands none on.
TEST(ServiceProcess, AServiceAccountKeepsOnlyTheLeaseCapability) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to start the program as another account";
  QTemporaryDir home;
  ASSERT_EQ(chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
  QProcess program;
  program.setProcessEnvironment(StationEnvironment(home));
  program.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                            "--inh-caps=+lease,+chown,+dac_override",
                            "--ambient-caps=+lease,+chown,+dac_override", "--", SWAPTIDE_BINARY});
  ASSERT_TRUE(program.waitForStarted(10000));
  const quint64 lease = quint64(1) << CAP_LEASE;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Capabilities(program.processId(), "CapEff") == lease; }, 10000))
      << std::hex << Capabilities(program.processId(), "CapEff");
  EXPECT_EQ(Capabilities(program.processId(), "CapPrm"), lease);
  EXPECT_EQ(Capabilities(program.processId(), "CapAmb"), 0u);
  kill(pid_t(program.processId()), SIGTERM);
  EXPECT_TRUE(Ends(program));
}

}  // namespace
}  // namespace swaptide
