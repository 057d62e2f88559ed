// One whole pass on the in-memory file system, for what a real one does not do on demand: a
// rename that throws, a listing that fails part-way.
#include <gtest/gtest.h>

#include "rename/rename_pass.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/pass_inputs.h"
#include "tests/support/pass_lines.h"

namespace swaptide {
namespace {

using Lines = std::vector<std::string>;

class FakeRenamePassTest : public ::testing::Test {
 protected:
  PassReport Run() {
    // Each title takes a new reading; they are a second apart.
    auto clock = [this] { return FixedTime() + std::chrono::seconds(readings_++); };
    return RunRenamePass(fileSystem_, "/received", "MSG2", "MSG3", clock, "C");
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const FoundEntry& entry : received_.entries) names.push_back(entry.name);
    return names;
  }

  FakeFileSystem fileSystem_;
  FakeDirectoryContent& received_ = fileSystem_.directories["/received"];
  int readings_ = 0;
};

TEST_F(FakeRenamePassTest, ThrowingRenameIsConfinedToItsEntry) {
  received_.entries = {{Received("MSG2", "a"), 1}, {Received("MSG2", "b"), 2}};
  received_.throwingRenames = {Received("MSG2", "a")};

  const PassReport report = Run();

  EXPECT_EQ(LinesOf(report),
            Lines({"Error with: H-000-MSG2__-MSG2_RSS_a => H-000-MSG3__-MSG3_RSS_a: rename failed",
                   "H-000-MSG2__-MSG2_RSS_b => H-000-MSG3__-MSG3_RSS_b"}));
  EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:08 UTC - 1 files renamed");
  EXPECT_EQ(Names(), (std::vector<std::string>{Received("MSG2", "a"), Received("MSG3", "b")}));
}

TEST_F(FakeRenamePassTest, OnlyThrowingRenamesEndWithTheErrorTitle) {
  received_.entries = {{Received("MSG2", "b"), 1}, {Received("MSG2", "a"), 1}};
  received_.throwingRenames = {Received("MSG2", "a"), Received("MSG2", "b")};

  const PassReport report = Run();

  const Lines lines = LinesOf(report);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("Error with: H-000-MSG2__-MSG2_RSS_a => "));
  EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:08 UTC - error");
  EXPECT_EQ(report.renamed, 0);
  EXPECT_FALSE(report.foundNothing);
}

// Entries still being written or gone since the listing are the normal course of a station: no
// error, not counted, a line each saying so; a refusal beside them is still an error.
TEST_F(FakeRenamePassTest, EntriesInFlightOrGoneAreNoErrorsAndAreNotCounted) {
  received_.entries = {{Received("MSG2", "a"), 1},
                       {Received("MSG2", "b"), 2},
                       {Received("MSG2", "c"), 3},
                       {Received("MSG3", "c"), 3},
                       {Received("MSG2", "d"), 4}};
  received_.beingWritten = {Received("MSG2", "a")};
  received_.takenAfterListing = {Received("MSG2", "b")};
  received_.inUse = {Received("MSG2", "d")};

  const PassReport quiet = Run();
  EXPECT_EQ(LinesOf(quiet), Lines({"Still being written: H-000-MSG2__-MSG2_RSS_a",
                                   "Gone since the listing: H-000-MSG2__-MSG2_RSS_b",
                                   "Error with: H-000-MSG2__-MSG2_RSS_c => "
                                   "H-000-MSG3__-MSG3_RSS_c: the new name is taken",
                                   "In use by another program: H-000-MSG2__-MSG2_RSS_d"}));
  EXPECT_EQ(quiet.title, "Swaptide  Mar-05 08:15:07 UTC - error");
  EXPECT_EQ(quiet.renamed, 0);
  EXPECT_EQ(quiet.stillBeingWritten, 1);
  EXPECT_EQ(quiet.inUse, 1);
  EXPECT_EQ(quiet.failed, 1);

  std::erase_if(received_.entries,
                [](const FoundEntry& entry) { return entry.name == Received("MSG3", "c"); });
  received_.inUse.clear();
  const PassReport after = Run();
  EXPECT_EQ(after.title, "Swaptide  Mar-05 08:15:08 UTC - 2 files renamed");
  EXPECT_EQ(Names(), (std::vector<std::string>{Received("MSG2", "a"), Received("MSG3", "c"),
                                               Received("MSG3", "d")}));
}

// What the listing found before it failed is not renamed: the directory cannot be trusted.
TEST_F(FakeRenamePassTest, ListingThatFailsPartWayRenamesNothingAndSaysWhy) {
  received_.entries = {{Received("MSG2", "c"), 1}, {"other", 1}, {Received("MSG2", "a"), 3}};
  received_.listingFailsAfter = 2;

  const PassReport report = Run();

  EXPECT_EQ(report.text, "Cannot read /received: Input/output error");
  EXPECT_EQ(report.title, "Swaptide  Mar-05 08:15:07 UTC - error");
  EXPECT_TRUE(report.unreadable);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{Received("MSG2", "c"), "other", Received("MSG2", "a")}));
}

}  // namespace
}  // namespace swaptide
