#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "pass_printer.h"

namespace swaptide {
namespace {

using namespace std::chrono_literals;

PassReport Found(const std::string& text) { return {text, "t", 0, false}; }
PassReport Quiet() { return {"No files found", "t", 0, true}; }
PassReport Unreadable(const std::string& reason) {
  return {"Cannot read /srv/received: " + reason, "t", 0, false, true};
}

// A stream over a real file, and what of it has reached the file: what a reader would have if
// the program were killed now.
class Output {
 public:
  Output() : file_(std::tmpfile()) {}
  ~Output() { std::fclose(file_); }
  std::FILE* Stream() { return file_; }
  std::string Written() const {
    std::string written(4096, '\0');
    const ssize_t size = pread(fileno(file_), written.data(), written.size(), 0);
    written.resize(size > 0 ? std::size_t(size) : 0);
    return written;
  }

 private:
  std::FILE* file_;
};

// A pass as the program prints it: each line as its rename is done, then the end.
void PrintAsThePassGoes(PassPrinter& printer, const PassReport& report) {
  if (!report.foundNothing && !report.unreadable) {
    std::istringstream lines(report.text);
    for (std::string line; std::getline(lines, line);) printer.PrintLine(line);
  }
  printer.PrintPass(report);
}

TEST(PassPrinter, PrintsTheLinesThenTheTitle) {
  Output output;
  PassPrinter printer(output.Stream());
  PassReport report = Found("a => b\nc => \xc3\xa9");
  report.title = "Swaptide  Dez-05 08:15:07 UTC - 2 files renamed";
  PrintAsThePassGoes(printer, report);
  EXPECT_EQ(output.Written(),
            "a => b\nc => \xc3\xa9\nSwaptide  Dez-05 08:15:07 UTC - 2 files renamed\n");
}

// Lines are written out in bulk, but none waits once a later one finds it held for as long as
// the printer allows; the title, at the end, takes the rest with it.
TEST(PassPrinter, ALineIsHeldBackOnlyUntilALaterOneFindsItWaitingTooLong) {
  Output output;
  auto now = std::chrono::steady_clock::time_point();
  PassPrinter printer(output.Stream(), [&now] { return now; });
  const auto hold = PassPrinter::kLongestHold;
  const struct {
    std::chrono::steady_clock::duration at;
    const char* line;
    const char* written;  // in the file once the line is printed
  } steps[] = {
      {0ms, "1", ""},
      {hold - 1ms, "2", ""},
      {hold, "3", "1\n2\n3\n"},
      {hold + 1ms, "4", "1\n2\n3\n"},
      {2 * hold, "5", "1\n2\n3\n"},
      {2 * hold + 1ms, "6", "1\n2\n3\n4\n5\n6\n"},
      {10 * hold, "7", "1\n2\n3\n4\n5\n6\n"},
  };
  for (const auto& step : steps) {
    now = std::chrono::steady_clock::time_point(step.at);
    printer.PrintLine(step.line);
    EXPECT_EQ(output.Written(), step.written) << "line " << step.line;
  }
  PassReport report = Found("1\n2\n3\n4\n5\n6\n7");
  report.title = "title";
  printer.PrintPass(report);
  EXPECT_EQ(output.Written(), "1\n2\n3\n4\n5\n6\n7\ntitle\n");
}

// A quiet or an unreadable directory is printed when it starts and when its reason changes.
TEST(PassPrinter, ReportsAQuietOrUnreadableDirectoryOnceUntilItChanges) {
  Output output;
  PassPrinter printer(output.Stream());
  const struct {
    PassReport report;
    bool printed;
  } passes[] = {
      {Quiet(), true},
      {Quiet(), false},
      {Quiet(), false},
      {Found("a => b"), true},
      {Found("a => b"), true},
      {Quiet(), true},
      {Quiet(), false},
      {Unreadable("No such file or directory"), true},
      {Unreadable("No such file or directory"), false},
      {Unreadable("Permission denied"), true},
      {Unreadable("Permission denied"), false},
      {Quiet(), true},
      {Unreadable("Permission denied"), true},
      {Found("a => b"), true},
      {Unreadable("Permission denied"), true},
  };
  int i = 0;
  for (const auto& pass : passes) {
    const std::string before = output.Written();
    PrintAsThePassGoes(printer, pass.report);
    const std::string expected = pass.report.text + "\nt\n";
    EXPECT_EQ(output.Written(), pass.printed ? before + expected : before) << "pass " << i++;
  }
}

// Standard output whose reader has gone: said once on standard error, then left alone.
TEST(PassPrinter, AClosedOutputIsReportedOnceAndNotWrittenAgain) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::FILE* out = fdopen(ends[1], "w");
  ASSERT_NE(out, nullptr);
  // As the program has it: the write fails rather than killing the process.
  const auto previous = signal(SIGPIPE, SIG_IGN);
  {
    PassPrinter printer(out);
    testing::internal::CaptureStderr();
    PrintAsThePassGoes(printer, Found("a => b"));
    PrintAsThePassGoes(printer, Found("c => d"));
    PrintAsThePassGoes(printer, Quiet());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Cannot print the passes any more: Broken pipe\n");
  }
  signal(SIGPIPE, previous);
  std::fclose(out);
}

}  // namespace
}  // namespace swaptide
