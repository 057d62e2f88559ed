#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "pass_printer.h"

namespace swaptide {
namespace {

PassReport Found(const std::string& text) { return {text, "t", 0, false}; }
PassReport Quiet() { return {"No files found", "t", 0, true}; }

// What one Print writes, read back from a real stream.
std::string Printed(PassPrinter& printer, const PassReport& report, const std::string& title) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  printer.Print(out, report, title);
  std::fclose(out);
  std::string printed(buffer, size);
  std::free(buffer);
  return printed;
}

TEST(PassPrinter, PrintsTheLinesThenTheTitle) {
  PassPrinter printer;
  EXPECT_EQ(Printed(printer, Found("a => b\nc => \xc3\xa9"),
                    "Swaptide  Dez-05 08:15:07 UTC - 2 files renamed"),
            "a => b\nc => \xc3\xa9\nSwaptide  Dez-05 08:15:07 UTC - 2 files renamed\n");
}

TEST(PassPrinter, ReportsAQuietDirectoryOnceUntilSomethingTurnsUp) {
  PassPrinter printer;
  const struct {
    PassReport report;
    bool printed;
  } passes[] = {
      {Quiet(), true},         {Quiet(), false}, {Quiet(), false}, {Found("a => b"), true},
      {Found("a => b"), true}, {Quiet(), true},  {Quiet(), false},
  };
  int i = 0;
  for (const auto& pass : passes) {
    EXPECT_EQ(!Printed(printer, pass.report, "title").empty(), pass.printed) << "pass " << i++;
  }
}

}  // namespace
}  // namespace swaptide
