#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "station/pass_printer.h"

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

// A pass that leaves the title as it was (its files still being written) prints its lines alone.
TEST(PassPrinter, APassThatKeepsTheTitlePrintsNoEmptyLine) {
  Output output;
  PassPrinter printer(output.Stream());
  PassReport report = Found("Still being written: a");
  report.title.clear();
  PrintAsThePassGoes(printer, report);
  EXPECT_EQ(output.Written(), "Still being written: a\n");
}

// A line printed while the next rename hangs reaches the file on its own, within the hold,
// though no later line comes to take it along.
TEST(PassPrinter, ALineReachesTheFileWithoutWaitingForTheNext) {
  Output output;
  PassPrinter printer(output.Stream());
  printer.PrintLine("a => b");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (output.Written() != "a => b\n" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(output.Written(), "a => b\n");
}

// Into the journal each line carries its priority: a failed entry and the title after it are
// warnings, an unreadable directory stops the work, the rest is information.
TEST(PassPrinter, PrioritizedLinesCarryTheirSyslogPriority) {
  Output output;
  PassPrinter printer(output.Stream(), true);
  PassReport failed = Found("a => b\nError with: c => d");
  failed.title = "error title";
  PrintAsThePassGoes(printer, failed);
  PassReport renamed = Found("e => f");
  renamed.title = "renamed title";
  PrintAsThePassGoes(printer, renamed);
  PrintAsThePassGoes(printer, Unreadable("Permission denied"));
  printer.PrintMessage("said");
  printer.PrintMessage("lost", LogPriority::kWarning);
  EXPECT_EQ(output.Written(),
            "<6>a => b\n<4>Error with: c => d\n<4>error title\n"
            "<6>e => f\n<6>renamed title\n"
            "<4>Cannot read /srv/received: Permission denied; its files are renamed as soon as it "
            "can be read\n<4>t\n"
            "<6>said\n<4>lost\n");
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
    const std::string expected =
        pass.report.text +
        (pass.report.unreadable ? "; its files are renamed as soon as it can be read" : "") +
        "\nt\n";
    EXPECT_EQ(output.Written(), pass.printed ? before + expected : before) << "pass " << i++;
  }
}

// A failure is printed when it starts and when its reason changes, not at every pass; a pass with
// nothing else to say prints nothing, not even its title.
TEST(PassPrinter, ReportsAStandingFailureOnceUntilItsReasonChanges) {
  Output output;
  PassPrinter printer(output.Stream());
  const std::string taken = "Error with: c => d: the new name is taken";
  const std::string denied = "Error with: c => d: Permission denied";
  const struct {
    PassReport report;
    std::string printed;  // what the pass adds to the output
  } passes[] = {
      {Found("a => b\n" + taken), "a => b\n" + taken + "\nt\n"},
      {Found(taken), ""},
      {Found(taken), ""},
      {Found(denied), denied + "\nt\n"},
      {Found("e => f\n" + denied), "e => f\nt\n"},
      {Found("c => d"), "c => d\nt\n"},
      {Found(denied), denied + "\nt\n"},
      {Quiet(), "No files found\nt\n"},
      {Found(denied), denied + "\nt\n"},
  };
  int i = 0;
  for (const auto& pass : passes) {
    const std::string before = output.Written();
    PrintAsThePassGoes(printer, pass.report);
    EXPECT_EQ(output.Written(), before + pass.printed) << "pass " << i++;
  }
}

// A file a writer holds is said when a pass first leaves it, not at each recheck while it is
// written, and its rename is said when it comes.
TEST(PassPrinter, SaysAFileInFlightOnceUntilItIsRenamed) {
  Output output;
  PassPrinter printer(output.Stream());
  const std::string held = "Still being written: c";
  const auto inFlight = [](const std::string& text) { return PassReport{text, "", 0, false}; };
  const struct {
    PassReport report;
    std::string printed;  // what the pass adds to the output
  } passes[] = {
      {inFlight(held), held + "\n"},
      {inFlight(held), ""},
      {inFlight(held), ""},
      {Found("a => b\n" + held), "a => b\nt\n"},
      {Found("c => d"), "c => d\nt\n"},
      {inFlight(held), held + "\n"},
  };
  int i = 0;
  for (const auto& pass : passes) {
    const std::string before = output.Written();
    PrintAsThePassGoes(printer, pass.report);
    EXPECT_EQ(output.Written(), before + pass.printed) << "pass " << i++;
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
