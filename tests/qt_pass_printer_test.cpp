#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "pass_printer.h"

namespace swaptide {
namespace {

PassReport Found(const std::string& text) { return {text, "t", 0, false}; }
PassReport Quiet() { return {"No files found", "t", 0, true}; }
PassReport Unreadable(const std::string& reason) {
  return {"Cannot read /srv/received: " + reason, "t", 0, false, true};
}

// What one Print writes, read back from a real stream.
std::string Printed(PassPrinter& printer, const PassReport& report) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  printer.Print(out, report);
  std::fclose(out);
  std::string printed(buffer, size);
  std::free(buffer);
  return printed;
}

TEST(PassPrinter, PrintsTheLinesThenTheTitle) {
  PassPrinter printer;
  PassReport report = Found("a => b\nc => \xc3\xa9");
  report.title = "Swaptide  Dez-05 08:15:07 UTC - 2 files renamed";
  EXPECT_EQ(Printed(printer, report),
            "a => b\nc => \xc3\xa9\nSwaptide  Dez-05 08:15:07 UTC - 2 files renamed\n");
}

// A quiet or an unreadable directory is printed when it starts and when its reason changes.
TEST(PassPrinter, ReportsAQuietOrUnreadableDirectoryOnceUntilItChanges) {
  PassPrinter printer;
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
    EXPECT_EQ(!Printed(printer, pass.report).empty(), pass.printed) << "pass " << i++;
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
  PassPrinter printer;
  testing::internal::CaptureStderr();
  printer.Print(out, Found("a => b"));
  printer.Print(out, Found("c => d"));
  const std::string errors = testing::internal::GetCapturedStderr();
  signal(SIGPIPE, previous);
  std::fclose(out);
  EXPECT_EQ(errors, "Cannot print the passes any more: Broken pipe\n");
}

}  // namespace
}  // namespace swaptide
