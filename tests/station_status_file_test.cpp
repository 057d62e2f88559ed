// The status file for monitors on a real folder, read by the real readers: promtool,
// node_exporter's text-file collector and the Nagios freshness check.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "station/status_file.h"
#include "station/status_metrics.h"
#include "system/replace_file.h"

namespace swaptide {
namespace {

const StatusMetrics kMetrics{1734600000.25, 3, 2, 1, true, true, true};

struct Finished {
  int exitCode;
  std::string output;  // standard output and error
};

Finished RunProgram(const QString& program, const QStringList& arguments,
                    const QByteArray& input = {}) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return {-1, "did not start"};
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(30000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAll().toStdString()};
}

std::string Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A port on the loopback interface that nobody listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The body of GET `path` from 127.0.0.1:`port`; empty when nothing answers.
std::string HttpGet(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(fd, request.data(), request.size()) == ssize_t(request.size())) {
      char buffer[65536];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) response.append(buffer, n);
    }
  }
  close(fd);
  const std::size_t body = response.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : response.substr(body + 4);
}

class StatusFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return dir_.filePath(name).toStdString(); }
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir dir_;
  std::vector<std::string> said_;
  StatusFile::Reporter report_ = [this](const std::string& line) { said_.push_back(line); };
};

TEST_F(StatusFileTest, PromtoolAcceptsTheMetricsWithAndWithoutTheWatch) {
  for (const std::optional<bool> watchUp : {std::optional<bool>(true), std::optional<bool>()}) {
    StatusMetrics metrics = kMetrics;
    metrics.watchUp = watchUp;
    const std::string text = StatusMetricsText(metrics);
    const Finished check =
        RunProgram("promtool", {"check", "metrics"}, QByteArray::fromStdString(text));
    EXPECT_EQ(check.exitCode, 0) << check.output << text;
    EXPECT_EQ(check.output, "") << "no lint remarks either";
    EXPECT_EQ(text.find("swaptide_watch_up") != std::string::npos, watchUp.has_value());
  }
}

TEST_F(StatusFileTest, NodeExporterServesTheFileFromItsTextFileFolder) {
  StatusFile(PathOf("swaptide.prom"), report_).Write(kMetrics);
  const int port = FreePort();
  QProcess exporter;
  exporter.setProcessChannelMode(QProcess::MergedChannels);
  exporter.start("prometheus-node-exporter",
                 {"--collector.disable-defaults", "--collector.textfile",
                  "--collector.textfile.directory=" + dir_.path(),
                  "--web.listen-address=127.0.0.1:" + QString::number(port)});
  ASSERT_TRUE(exporter.waitForStarted(10000));
  std::string metrics;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       metrics.empty() && std::chrono::steady_clock::now() < end;) {
    metrics = HttpGet(port, "/metrics");
    if (metrics.empty()) exporter.waitForReadyRead(50);
  }
  exporter.terminate();
  exporter.waitForFinished(10000);
  ASSERT_NE(metrics, "") << exporter.readAll().toStdString();
  for (const char* line :
       {"swaptide_last_pass_timestamp_seconds 1.73460000025e+09\n",
        "# TYPE swaptide_files_renamed_total counter\n", "swaptide_files_renamed_total 3\n",
        "swaptide_rename_errors_total 2\n", "swaptide_files_waiting 1\n",
        "swaptide_directory_readable 1\n", "swaptide_scanning 1\n", "swaptide_watch_up 1\n",
        "node_textfile_scrape_error 0\n"}) {
    EXPECT_NE(metrics.find(line), std::string::npos) << line << metrics;
  }
}

// The freshness check an operator sets up: fresh after a write, critical once it is old.
TEST_F(StatusFileTest, TheFreshnessCheckFindsTheFileFreshAndThenStale) {
  const std::string path = PathOf("swaptide.prom");
  StatusFile(path, report_).Write(kMetrics);
  const QString plugin = "/usr/lib/nagios/plugins/check_file_age";
  const QStringList arguments = {"-w", "120", "-c", "300", "-f", QString::fromStdString(path)};
  const Finished fresh = RunProgram(plugin, arguments);
  EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
  EXPECT_EQ(fresh.output.rfind("FILE_AGE OK", 0), 0u) << fresh.output;

  // As if no pass had ended for ten minutes.
  const utimbuf old{std::time(nullptr) - 600, std::time(nullptr) - 600};
  ASSERT_EQ(utime(path.c_str(), &old), 0);
  const Finished stale = RunProgram(plugin, arguments);
  EXPECT_EQ(stale.exitCode, 2) << stale.output;
  EXPECT_EQ(stale.output.rfind("FILE_AGE CRITICAL", 0), 0u) << stale.output;
}

// A reader at any moment sees one whole version, never a mix or a part: the new file takes the
// old one's place in one step.
TEST_F(StatusFileTest, AReaderAlwaysFindsOneWholeVersion) {
  const QString path = dir_.filePath("swaptide.prom");
  const std::string shorter(100, 'a');
  const std::string longer(50000, 'b');
  ReplaceFileContent(path.toStdString(), shorter);
  std::atomic<bool> done{false};
  std::vector<std::string> torn;
  std::thread reader([&] {
    while (!done) {
      const std::string seen = Content(path);
      if (seen != shorter && seen != longer) torn.push_back(seen.substr(0, 20));
    }
  });
  for (int i = 0; i < 300; ++i) ReplaceFileContent(path.toStdString(), i % 2 ? shorter : longer);
  done = true;
  reader.join();
  EXPECT_TRUE(torn.empty()) << torn.size() << " torn reads, e.g. " << torn.front();
  EXPECT_EQ(Entries(), QStringList{"swaptide.prom"}) << "nothing left beside it";
  struct stat info {};
  ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "readable by a monitor of another user";
}

// A file that cannot be written is said once with the system's reason, and again only when the
// reason changes or after it has been written since; nothing is left behind.
TEST_F(StatusFileTest, AFileThatCannotBeWrittenIsSaidOnceWithItsReason) {
  const std::string missing = PathOf("gone/swaptide.prom");
  const std::string folder = PathOf("folder.prom");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.prom"));
  const std::string prefix = "Cannot write the status file ";

  StatusFile intoMissing(missing, report_);
  intoMissing.Write(kMetrics);
  intoMissing.Write(kMetrics);
  EXPECT_EQ(said_, std::vector<std::string>{prefix + missing +
                                            ": No such file or directory; passes go on"});

  said_.clear();
  StatusFile ontoFolder(folder, report_);
  ontoFolder.Write(kMetrics);
  ontoFolder.Write(kMetrics);
  EXPECT_EQ(said_, std::vector<std::string>{prefix + folder + ": Is a directory; passes go on"});
  EXPECT_EQ(Entries(), QStringList{"folder.prom"}) << "no file left beside it";

  // Mended, then broken again: said again.
  said_.clear();
  ASSERT_TRUE(QDir(dir_.path()).mkdir("gone"));
  intoMissing.Write(kMetrics);
  EXPECT_EQ(Content(QString::fromStdString(missing)), StatusMetricsText(kMetrics));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(missing)));
  ASSERT_TRUE(QDir(dir_.path()).rmdir("gone"));
  intoMissing.Write(kMetrics);
  EXPECT_EQ(said_.size(), 1u);

  // No value, no file.
  said_.clear();
  StatusFile(std::string(), report_).Write(kMetrics);
  EXPECT_TRUE(said_.empty());
}

// A folder the account may write in and search but not open (mode 0300, as a drop box is) cannot
// be synced: the file is replaced all the same, and that is no failure.
TEST_F(StatusFileTest, AFolderThatCannotBeOpenedStillGetsItsFileReplaced) {
  QTemporaryDir dropBox;
  const QByteArray folder = QFile::encodeName(dropBox.path());
  // Root opens any folder: the write is made as another account.
  const uid_t writer = geteuid() == 0 ? 65534 : geteuid();
  ASSERT_EQ(chown(folder.constData(), writer, gid_t(-1)), 0);
  ASSERT_EQ(chmod(folder.constData(), 0300), 0);
  const std::string path = dropBox.filePath("swaptide.prom").toStdString();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 &&
        (setresgid(65534, 65534, 65534) != 0 || setresuid(writer, writer, writer) != 0)) {
      _exit(3);
    }
    try {
      ReplaceFileContent(path, "new\n");
    } catch (const ReplaceFileError&) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.constData(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "reported as failed";
  EXPECT_EQ(Content(QString::fromStdString(path)), "new\n");
}

}  // namespace
}  // namespace swaptide
