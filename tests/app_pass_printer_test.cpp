/*
 * Checks the text a PassPrinter gives for a pass: the report's lines, then the title, each ended
 * by a newline, or nothing for a quiet pass straight after another.
 */
#include <gtest/gtest.h>

#include "pass_printer.h"

namespace swaptide {
namespace {

PassReport Found(const QStringList& lines) { return {lines, std::nullopt, 0, false}; }
PassReport Quiet() { return {{"No files found"}, "t", 0, true}; }

TEST(PassPrinter, PrintsTheLinesThenTheTitle) {
  PassPrinter printer;
  EXPECT_EQ(printer.TextFor(Found({"a => b", "c => d"}),
                            "Swaptide  Apr-05 08:15:07 UTC - 2 files renamed"),
            "a => b\nc => d\nSwaptide  Apr-05 08:15:07 UTC - 2 files renamed\n");
}

TEST(PassPrinter, ReportsAQuietDirectoryOnceUntilSomethingTurnsUp) {
  // One printer takes the whole table, as its answer depends on the passes before: the sixth,
  // quiet after two finds, prints again.
  PassPrinter printer;
  const struct {
    PassReport report;
    bool printed;
  } passes[] = {
      {Quiet(), true},           {Quiet(), false}, {Quiet(), false}, {Found({"a => b"}), true},
      {Found({"a => b"}), true}, {Quiet(), true},  {Quiet(), false},
  };
  int i = 0;
  for (const auto& pass : passes) {
    EXPECT_EQ(!printer.TextFor(pass.report, "title").isEmpty(), pass.printed) << "pass " << i++;
  }
}

}  // namespace
}  // namespace swaptide
