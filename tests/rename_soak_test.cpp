// Many passes over a real directory that another writer changes while they run. After every pass:
// every file, link, FIFO and directory put there is still there or was taken away by the other
// writer (judged by content, not by name), every entry that could be renamed was, no other name
// changed, and the log has one line per entry listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "rename/file_names.h"
#include "rename/file_system_posix.h"
#include "rename/rename_pass.h"
#include "tests/support/fixed_time.h"
#include "tests/support/listing_hook_file_system.h"
#include "tests/support/pass_lines.h"
#include "tests/support/refusing_calls.h"
#include "tests/support/scratch_directory.h"
#include "text/utf8.h"

namespace swaptide {
namespace {

constexpr int kRounds = 100;  // a fresh directory each
constexpr int kPassesPerRound = 10;
constexpr int kMaxNameBytes = 255;
const std::string kSatellites[] = {"MSG1", "MSG2", "MSG3", "MSG4"};
// The other writer's names end in '#' and a number; generated names never hold a '#'.
constexpr char kWriterMark = '#';

// What `directory` holds whatever the names: each file by its content, each link by its target,
// each FIFO and directory by its kind. Links are not followed. An entry under two names (`seen`
// holds those met already) is one entry: where the other writer moves a file away while a pass
// moves it by a hard link, the pass's new name may stay beside the writer's, and neither is the
// last name of the file.
void CollectHoldings(const std::string& directory, std::vector<std::string>& holdings,
                     std::set<std::pair<dev_t, ino_t>>& seen) {
  for (const std::string& name : Names(directory)) {
    const std::string path = directory + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      holdings.push_back("vanished");
    } else if (S_ISDIR(status.st_mode)) {
      holdings.push_back("directory");
      CollectHoldings(path, holdings, seen);
    } else if (!seen.emplace(status.st_dev, status.st_ino).second) {
      continue;
    } else if (S_ISLNK(status.st_mode)) {
      char target[PATH_MAX];
      const ssize_t size = readlink(path.c_str(), target, sizeof(target));
      holdings.push_back("link " + std::string(target, std::size_t(std::max<ssize_t>(size, 0))));
    } else if (S_ISREG(status.st_mode)) {
      holdings.push_back("file " + FileBytes(path));
    } else {
      holdings.push_back("fifo");
    }
  }
}

// Another program writing into the received directory while a pass runs: it creates files (some
// on the very names the pass renames to), renames its own entries and deletes them by moving
// them out. It never replaces an entry, so all it takes away is what lands in its bin.
class OtherWriter {
 public:
  struct Pass {
    std::string directory;
    std::string bin;                         // on the same file system, outside `directory`
    std::string satellites[2];               // its entries are named for one of these
    std::vector<std::string> renameTargets;  // names the pass is about to rename onto
    std::string from, to;
  };

  explicit OtherWriter(unsigned seed) : random_(seed), thread_([this] { Work(); }) {}
  ~OtherWriter() {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void Begin(Pass pass) {
    {
      const std::lock_guard lock(mutex_);
      pass_ = std::move(pass);
      touched_.clear();
      operations_ = 0;
      active_ = true;
    }
    changed_.notify_all();
  }

  // Waits for the operation under way; returns every name it passed to the system since Begin.
  std::set<std::string> End() {
    std::unique_lock lock(mutex_);
    active_ = false;
    changed_.wait(lock, [this] { return !busy_; });
    return touched_;
  }

  // The holdings of every file it created since the last call, in CollectHoldings' terms.
  std::vector<std::string> TakeCreated() { return std::exchange(created_, {}); }
  int collisions() const { return collisions_; }
  int operations() const { return totalOperations_; }

 private:
  static constexpr int kOperationsPerPass = 6;

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock,
                    [this] { return quit_ || (active_ && operations_ < kOperationsPerPass); });
      if (quit_) return;
      ++operations_;
      busy_ = true;
      lock.unlock();
      Operate();
      lock.lock();
      busy_ = false;
      changed_.notify_all();
      // Spread over the pass rather than all at its start.
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(random_() % 200));
      lock.lock();
    }
  }

  std::string OwnName(const std::string& satellite, int id) const {
    return SearchPrefix(satellite) + kWriterMark + std::to_string(id);
  }
  // A new own entry's name; its twin is touched as well, as the pass may rename it there.
  std::string NewOwnName(int id) {
    Touch(OwnName(pass_.satellites[0], id));
    Touch(OwnName(pass_.satellites[1], id));
    return OwnName(pass_.satellites[random_() % 2], id);
  }
  std::string Touch(const std::string& name) {
    const std::lock_guard lock(mutex_);
    touched_.insert(name);
    return name;
  }
  std::string Path(const std::string& name) const { return pass_.directory + "/" + name; }

  bool CreateFile(const std::string& name) {
    const std::string content = "written by the other program " + std::to_string(nextId_++);
    const int fd = open(Path(Touch(name)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = write(fd, content.data(), content.size()) == ssize_t(content.size());
    close(fd);
    if (written) created_.push_back("file " + content);
    return written;
  }

  // Moves its entry `id` to `to`, wherever the pass has put it by now.
  bool MoveOwn(int id, const std::string& to) {
    for (const std::string& satellite : {pass_.from, pass_.to}) {
      const std::string from = Touch(OwnName(satellite, id));
      if (renameat2(AT_FDCWD, Path(from).c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
      }
    }
    return false;
  }

  void Operate() {
    ++totalOperations_;
    const int choice = int(random_() % 8);
    if (choice < 3 || own_.empty()) {
      const int id = nextId_++;
      if (CreateFile(NewOwnName(id))) own_.push_back(id);
    } else if (choice < 5 && !pass_.renameTargets.empty()) {
      ++collisions_;
      const std::string& target = pass_.renameTargets[random_() % pass_.renameTargets.size()];
      if (random_() % 2 == 0) {
        CreateFile(target);
      } else if (mkdir(Path(Touch(target)).c_str(), 0755) == 0) {
        created_.push_back("directory");
      }
    } else {
      const std::size_t pick = random_() % own_.size();
      const bool remove = choice == 7;
      const int newId = nextId_++;
      const std::string to =
          remove ? pass_.bin + "/" + std::to_string(newId) : Path(NewOwnName(newId));
      if (!MoveOwn(own_[pick], to)) return;
      if (remove) {
        own_.erase(own_.begin() + std::ptrdiff_t(pick));
      } else {
        own_[pick] = newId;
      }
    }
  }

  std::mt19937_64 random_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool quit_ = false, active_ = false, busy_ = false;
  int operations_ = 0;
  Pass pass_;
  std::set<std::string> touched_;
  // Its own thread's alone while a pass runs.
  std::vector<int> own_;
  std::vector<std::string> created_;
  int nextId_ = 0, collisions_ = 0, totalOperations_ = 0;
  std::thread thread_;  // last: starts once everything above is made
};

class RenameSoakTest : public ::testing::Test {
 protected:
  RenameSoakTest() : seed_(unsigned(::testing::UnitTest::GetInstance()->random_seed())) {
    random_.seed(seed_);
  }

  std::string Path(const std::string& name) const { return received_ + "/" + name; }

  // Received-file names with every case of the template, every kind of byte, every length.
  std::string RandomName(const std::string& satellite) {
    std::string name = SearchPrefix(satellite);
    const int form = int(random_() % 10);
    if (form == 0) {
      for (char& c : name) c = char(std::tolower(c));
    } else if (form == 1) {
      for (char& c : name) {
        if (random_() % 2) c = char(std::islower(c) ? std::toupper(c) : std::tolower(c));
      }
    } else if (form == 2) {
      name.insert(0, ".");  // the template, but not at the start
    }
    static const std::string kPieces[] = {
        "a", "Z", "7", ".bin", "-", "_", " ", "\\", "MSG1", "MSG2", "MSG3", "MSG4", "msg2", "mSg3",
        // Control and line-breaking characters (\x0a is a newline), bytes that are not UTF-8.
        "\x0a", "\r", "\t", "\x1b", "\x7f", "\x80", "\xff", "\xfe\xfe", "\xc3\xa9", "\xe2\x80\xa8",
        "\xc2\x85", "\xed\xa0\x80", "\xf0\x9f\x9b\xb0"};
    const bool longest = random_() % 5 == 0;
    const std::size_t pieces = random_() % 12;
    while (longest ? name.size() < kMaxNameBytes
                   : name.size() < SearchPrefix(satellite).size() + pieces) {
      name += kPieces[random_() % std::size(kPieces)];
    }
    name.resize(std::min<std::size_t>(name.size(), kMaxNameBytes));
    return name;
  }

  std::time_t RandomTime() {
    // Shared two-second slots, and times the DOS layout cannot hold on either side.
    static const std::time_t kOutOfRange[] = {-1000000000, 0, 315532799, 4354819200, 9999999999};
    if (random_() % 8 == 0) return kOutOfRange[random_() % std::size(kOutOfRange)];
    return 1709626000 + std::time_t(random_() % 16);
  }

  void SetTime(const std::string& name) {
    const std::time_t time = RandomTime();
    const timespec times[2] = {{time, 0}, {time, 0}};
    // A file system that cannot hold the time clamps it; the order only gets less varied.
    utimensat(AT_FDCWD, Path(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }

  std::string NewContent() {
    std::string content = "received " + std::to_string(nextId_++) + " ";
    for (std::size_t n = random_() % 64; n > 0; --n) content += char(random_());
    return content;
  }

  // Creates an entry of a random kind at `name`; false when the name is taken.
  bool Plant(const std::string& name) {
    const std::string path = Path(name);
    const int kind = int(random_() % 20);
    if (kind < 11) {
      const std::string content = NewContent();
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return false;
      EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
      close(fd);
      expected_.push_back("file " + content);
    } else if (kind < 14) {
      if (mkdir(path.c_str(), 0755) != 0) return false;
      expected_.push_back("directory");
      // Some stay empty: a plain rename onto one of those replaces it.
      if (kind < 13) {
        const std::string content = NewContent();
        std::ofstream(path + "/inside", std::ios::binary) << content;
        expected_.push_back("file " + content);
      }
    } else if (kind < 18) {
      // Dangling, or onto an entry that the pass may rename away from under it.
      const std::string target =
          kind < 16 ? "missing " + std::to_string(nextId_++) : RandomName(satellites_[0]);
      if (symlink(target.c_str(), path.c_str()) != 0) return false;
      expected_.push_back("link " + target);
    } else {
      if (mkfifo(path.c_str(), 0644) != 0) return false;
      expected_.push_back("fifo");
    }
    SetTime(name);
    return true;
  }

  void PlantRandomEntries(int count) {
    for (int planted = 0; planted < count;) {
      const int pick = int(random_() % 10);
      // A few are named for a satellite that no pass of the round renames.
      const std::string& satellite = satellites_[pick < 1 ? 2 : pick % 2];
      if (Plant(RandomName(satellite))) ++planted;
    }
  }

  // Puts entries on the names that some of the entries to rename will be renamed to.
  void PlantCollisions(const std::string& from, const std::string& to, int count) {
    std::vector<std::string> targets = RenameTargets(from, to);
    std::shuffle(targets.begin(), targets.end(), random_);
    for (int i = 0; i < count && i < int(targets.size()); ++i) collisions_ += Plant(targets[i]);
  }

  std::vector<std::string> RenameTargets(const std::string& from, const std::string& to) const {
    std::vector<std::string> targets;
    for (const std::string& name : Names(received_)) {
      const std::string target = RenamedName(name, from, to);
      if (HasPrefixIgnoringAsciiCase(name, SearchPrefix(from)) && target != name) {
        targets.push_back(target);
      }
    }
    return targets;
  }

  void CheckLog(const PassReport& report, std::size_t listed) {
    if (listed == 0) {
      EXPECT_EQ(report.text, "No files found");
      return;
    }
    const std::vector<std::string> lines = LinesOf(report);
    EXPECT_EQ(lines.size(), listed);
    for (const std::string& line : lines) {
      for (std::size_t at = 0; at < line.size();) {
        const char32_t c = NextCodePoint(line, at);
        const bool breaks = c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
        ASSERT_FALSE(breaks) << "U+" << std::hex << int(c) << " in " << line;
      }
    }
  }

  void CheckHoldings() {
    std::vector<std::string> holdings;
    std::set<std::pair<dev_t, ino_t>> seen;
    CollectHoldings(received_, holdings, seen);
    CollectHoldings(bin_, holdings, seen);
    std::vector<std::string> expected = expected_;
    std::sort(holdings.begin(), holdings.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> lost, appeared;
    std::set_difference(expected.begin(), expected.end(), holdings.begin(), holdings.end(),
                        std::back_inserter(lost));
    std::set_difference(holdings.begin(), holdings.end(), expected.begin(), expected.end(),
                        std::back_inserter(appeared));
    EXPECT_TRUE(lost.empty()) << lost.size()
                              << " lost, the first: " << ::testing::PrintToString(lost[0]);
    EXPECT_TRUE(appeared.empty()) << appeared.size() << " appeared, the first: "
                                  << ::testing::PrintToString(appeared[0]);
  }

  // Names the other writer did not touch: each one that could be renamed was, each one that was
  // renamed went to its new name, and nothing else changed.
  void CheckNames(const std::set<std::string>& before, const std::set<std::string>& after,
                  const std::set<std::string>& touched, const std::string& from,
                  const std::string& to) {
    const std::string prefix = SearchPrefix(from);
    std::map<std::string, int> sources;  // by the name they are renamed to
    for (const std::string& name : before) {
      if (HasPrefixIgnoringAsciiCase(name, prefix)) ++sources[RenamedName(name, from, to)];
    }
    for (const std::string& name : before) {
      if (touched.count(name) != 0) continue;
      const std::string target = RenamedName(name, from, to);
      const auto shown = ::testing::PrintToString(name);
      if (!HasPrefixIgnoringAsciiCase(name, prefix) || target == name) {
        EXPECT_EQ(after.count(name), 1u) << "gone: " << shown;
        continue;
      }
      if (touched.count(target) != 0) continue;
      EXPECT_EQ(after.count(target), 1u) << "neither renamed nor blocked: " << shown;
      const bool free = before.count(target) == 0 && sources[target] == 1;
      if (free) {
        EXPECT_EQ(after.count(name), 0u) << "not renamed, though free: " << shown;
      }
    }
    for (const std::string& name : after) {
      if (before.count(name) != 0 || touched.count(name) != 0) continue;
      EXPECT_NE(sources.count(name), 0u) << "no source: " << ::testing::PrintToString(name);
    }
  }

  const unsigned seed_;
  std::mt19937_64 random_;
  const ScratchDirectory scratch_;
  const std::string root_ = scratch_.Root();
  const std::string bin_ = root_ + "/bin";
  std::string received_;
  std::string satellites_[3];  // the round's two, and one no pass renames
  std::vector<std::string> expected_;
  OtherWriter writer_{seed_ + 1};
  int nextId_ = 0, collisions_ = 0;
};

TEST_F(RenameSoakTest, NothingLostNothingOverwrittenEverythingRenamable) {
  SCOPED_TRACE("seed " + std::to_string(seed_) +
               ": run again with --gtest_random_seed=" + std::to_string(seed_));
  ASSERT_EQ(mkdir(bin_.c_str(), 0755), 0);
  PosixFileSystem withFlag;
  PosixFileSystem flagRefused({&RefuseFlag<EINVAL>});
  int passes = 0, renamed = 0, errors = 0;
  std::size_t listed = 0;
  const auto start = std::chrono::steady_clock::now();

  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    received_ = root_ + "/received " + std::to_string(round);
    ASSERT_EQ(mkdir(received_.c_str(), 0755), 0);
    std::vector<std::string> order(std::begin(kSatellites), std::end(kSatellites));
    std::shuffle(order.begin(), order.end(), random_);
    std::copy_n(order.begin(), 3, satellites_);
    PlantRandomEntries(5 + int(random_() % 20));

    for (int pass = 0; pass < kPassesPerRound && !HasFailure(); ++pass, ++passes) {
      // Back and forth between the round's two satellites, now and then onto the same one.
      const int direction = int(random_() % 10);
      const std::string from = satellites_[direction % 2];
      const std::string to = direction == 9 ? from : satellites_[(direction + 1) % 2];
      PlantRandomEntries(int(random_() % 4));
      PlantCollisions(from, to, int(random_() % 3));
      SCOPED_TRACE("round " + std::to_string(round) + " pass " + std::to_string(pass) + ", " +
                   from + " to " + to);

      const std::set<std::string> before = Names(received_);
      std::size_t listedNow = 0;
      FileSystem& real = random_() % 4 == 0 ? flagRefused : withFlag;
      ListingHookFileSystem fileSystem(
          real, [&](const std::vector<FoundEntry>& list) { listedNow = list.size(); });
      writer_.Begin(
          {received_, bin_, {satellites_[0], satellites_[1]}, RenameTargets(from, to), from, to});
      const PassReport report = RunRenamePass(fileSystem, received_, from, to, FixedTime, "C");
      const std::set<std::string> touched = writer_.End();
      const std::vector<std::string> created = writer_.TakeCreated();
      expected_.insert(expected_.end(), created.begin(), created.end());

      CheckLog(report, listedNow);
      CheckHoldings();
      CheckNames(before, Names(received_), touched, from, to);
      listed += listedNow;
      renamed += report.renamed;
      errors += int(listedNow) - report.renamed;
    }
    RemoveTree(received_);
    RemoveTree(bin_);
    ASSERT_EQ(mkdir(bin_.c_str(), 0755), 0);
    expected_.clear();
  }

  std::cout << "soak: " << passes << " passes, " << listed << " entries listed, " << renamed
            << " renamed, " << errors << " refused, " << collisions_ << " collisions planted, "
            << writer_.collisions() << " tried by the other writer (" << writer_.operations()
            << " operations), "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count()
            << " ms, seed " << seed_ << "\n";
}

}  // namespace
}  // namespace swaptide
