// The settings store under abuse: processes saving into one store at once, and saves killed at
// random moments. Whatever happens, the store stays sound and holds values that were written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "settings/hive_sqlite.h"
#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/stored_values.h"

namespace swaptide {
namespace {

class StoreStressTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  // Read the way swaptide-reg query reads: a read-only open.
  std::optional<RegistryValue> Queried(const std::string& name) {
    const auto key =
        SqliteHive(dir_.CurrentUserFile()).OpenKey(kProgramKey, RegistryHive::Access::kRead);
    return key ? key->ReadValue(name) : std::nullopt;
  }

  ScopedRegistryDir dir_;
};

TEST_F(StoreStressTest, TwoProcessesSavingOneStoreAtOnceLoseNothing) {
  constexpr std::int32_t kPasses = 60;
  // Each pass loads what the last one saved, then saves the next number: saves are silent, so
  // a lost save, or a load that gave up waiting for the other process, shows only there. The
  // exit status counts the misses.
  const auto writer = [](const std::string& name) {
    return [name] {
      int misses = 0;
      for (std::int32_t i = 0; i < kPasses; ++i) {
        TRegistryInteger own(name, -1);
        misses += own.FValue != i - 1;
        own.FValue = i;
        TRegistryString shared("Shared", "");
        shared.FValue = name;
      }
      return std::min(misses, 100);
    };
  };
  pid_t children[2];
  for (int n = 0; n < 2; ++n) {
    const auto body = writer(n == 0 ? "A" : "B");
    children[n] = fork();
    if (children[n] == 0) _exit(body());
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "passes that did not load the last save";
  }
  EXPECT_EQ(Queried("A"), DwordValue(kPasses - 1));
  EXPECT_EQ(Queried("B"), DwordValue(kPasses - 1));
  EXPECT_TRUE(Queried("Shared") == StringValue("A") || Queried("Shared") == StringValue("B"));
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  std::string result = sqlite3_step(check) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                           : sqlite3_errmsg(db);
  sqlite3_finalize(check);
  sqlite3_close(db);
  return result;
}

// Save number `n` of the bulky value: large enough that a kill can land inside its write, and
// telling which save wrote it.
std::string BulkText(std::int32_t n) {
  return std::to_string(n) + ':' + std::string(20000, char('a' + n % 26));
}

// Reports the stored Counter on `reports`, then saves Bulk and Counter numbered on from it,
// reporting each pass when both saves have returned. Never returns.
[[noreturn]] void SaveUntilKilled(int reports) {
  TRegistryString bulk("Bulk", "");
  TRegistryInteger counter("Counter", 0);
  for (std::int32_t i = counter.FValue;; ++i) {
    if (i != counter.FValue) {
      bulk.FValue = BulkText(i);
      bulk.Save();
      counter.FValue = i;
      counter.Save();
    }
    if (write(reports, &i, sizeof i) != sizeof i) _exit(1);
  }
}

TEST_F(StoreStressTest, SavesKilledAtRandomMomentsLeaveASoundStoreHoldingAWrittenValue) {
  constexpr int kKills = 150;
  const unsigned seed = std::random_device()();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  // Several passes on an idle machine, about half of one on a busy one: a kill lands anywhere
  // in a pass either way.
  std::uniform_int_distribution<int> delayUs(0, 20000);
  std::int32_t stored = 0;
  {
    TRegistryString bulk("Bulk", BulkText(stored));
    TRegistryInteger counter("Counter", stored);
  }
  int killedMidWrite = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(reports[0]);
      SaveUntilKilled(reports[1]);
    }
    close(reports[1]);
    std::int32_t last = -1;
    const bool started = read(reports[0], &last, sizeof last) == sizeof last;
    if (started) usleep(delayUs(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(started);
    ASSERT_EQ(last, stored) << "the saving process loaded another counter";
    // Every pass reported before the kill is in the pipe; the one under way may have saved
    // none, one or both of its values.
    for (std::int32_t more = 0; read(reports[0], &more, sizeof more) == sizeof more;) last = more;
    close(reports[0]);
    killedMidWrite += std::filesystem::exists(dir_.CurrentUserFile() + "-journal");

    // The first reader after a kill finds what the kill left: the program and the tool take
    // turns at being it. (The program's value saves itself back when dropped.)
    std::optional<std::int32_t> loaded;
    if (round % 2 == 0) loaded = TRegistryInteger("Counter", -1).FValue;
    const std::optional<RegistryValue> storedCounter = Queried("Counter");
    const std::optional<RegistryValue> storedBulk = Queried("Bulk");
    ASSERT_TRUE(storedCounter && storedBulk);
    const std::int32_t counter = DwordFrom(*storedCounter).value_or(-1);
    const std::string bulk = StringFrom(*storedBulk).value_or(std::string());
    if (loaded) {
      EXPECT_EQ(*loaded, counter);
    }
    ASSERT_TRUE(counter == last || counter == last + 1) << counter << " after " << last;
    ASSERT_TRUE(bulk == BulkText(counter) || (counter == last && bulk == BulkText(last + 1)))
        << bulk.substr(0, 10) << " with counter " << counter;
    ASSERT_EQ(IntegrityCheck(dir_.CurrentUserFile()), "ok");
    stored = counter;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%d kills, %d inside a write, in %.1f s\n", kKills, killedMidWrite, took.count());
  EXPECT_GT(killedMidWrite, kKills / 10);
}

}  // namespace
}  // namespace swaptide
