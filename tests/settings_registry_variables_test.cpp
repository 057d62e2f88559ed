// TRegistryInteger and TRegistryString on real SQLite files in a temporary store.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/hive_sqlite.h"
#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_hive.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

using Access = RegistryHive::Access;

const std::string kKey = "Software\\Merrowdale\\swaptide";

struct ChildResult {
  int status;  // the body's result; -1 when the child died or could not become nobody
  std::string output;
};

// Runs `body` in a forked child, with its standard output and error caught. `asUser` drops root
// to the user nobody, for file modes to count.
ChildResult InChild(bool asUser, const std::function<int()>& body) {
  std::FILE* output = std::tmpfile();
  if (!output) return {-1, {}};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(output), STDOUT_FILENO);
    dup2(fileno(output), STDERR_FILENO);
    if (asUser && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(255);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string caught;
  std::rewind(output);
  for (int c; (c = std::fgetc(output)) != EOF;) caught += static_cast<char>(c);
  std::fclose(output);
  return {WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1, caught};
}

// Saves `value` under `name` the way the program does: a value object set and destroyed.
template <typename Variable, typename Value>
void SaveAs(const std::string& name, const Value& value) {
  Variable variable(name, value);
  variable.FValue = value;
}

class RegistryVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  std::optional<RegistryValue> Stored(const std::string& name) {
    const auto key = SqliteHive(dir_.CurrentUserFile()).OpenKey(kKey, Access::kRead);
    return key ? key->ReadValue(name) : std::nullopt;
  }

  void Store(const std::string& name, const RegistryValue& value) {
    SqliteHive(dir_.CurrentUserFile()).CreateKey(kKey)->WriteValue(name, value);
  }

  ScopedRegistryDir dir_;
};

TEST_F(RegistryVariablesTest, FirstRunHoldsDefaultsAndWritesOnlyOnSave) {
  {
    TRegistryInteger from("FromSatellite", -1);
    TRegistryString source("RSSsource", "ab");
    EXPECT_EQ(from.FValue, -1);
    EXPECT_EQ(source.FValue, "ab");
    EXPECT_FALSE(std::filesystem::exists(dir_.CurrentUserFile()));
    source.Save();
    EXPECT_EQ(Stored("RSSsource"), (RegistryValue{ValueType::kSz, std::string("a\0b\0\0\0", 6)}));
    EXPECT_FALSE(Stored("FromSatellite"));
  }
  EXPECT_EQ(Stored("FromSatellite"), (RegistryValue{ValueType::kDword, std::string(4, '\xff')}));
}

TEST_F(RegistryVariablesTest, ValuesComeBackAsSaved) {
  const std::int32_t numbers[] = {0, 3, -1, INT_MIN, INT_MAX};
  const std::string texts[] = {"", "/srv/received", "EUMETCast\\Received\\RSS",
                               "Empfänge 受信 \U0001D11E"};
  for (const std::int32_t number : numbers) {
    SaveAs<TRegistryInteger>("FromSatellite", number);
    EXPECT_EQ(TRegistryInteger("FromSatellite", 42).FValue, number);
  }
  for (const std::string& text : texts) {
    SaveAs<TRegistryString>("RSSsource", text);
    EXPECT_EQ(TRegistryString("RSSsource", "default").FValue, text);
  }
}

TEST_F(RegistryVariablesTest, LoadsOnlyWhatFitsTheType) {
  struct Case {
    RegistryValue stored;
    std::optional<std::int32_t> asInteger;  // nullopt: the default stays
    std::optional<std::string> asString;
  };
  const Case cases[] = {
      {DwordValue(3), 3, {}},
      {{ValueType::kDword, std::string("\1\0\0", 3)}, {}, {}},
      {{ValueType::kDword, std::string("\1\0\0\0\0", 5)}, {}, {}},
      {{ValueType::kDword, std::string()}, {}, ""},
      {{ValueType::kBinary, std::string("\1\0\0\0", 4)}, {}, {}},
      {{ValueType::kBinary, std::string()}, {}, ""},
      {StringValue("3"), {}, "3"},
      {StringValue(""), {}, ""},
      {StringValue("$HOME/rss", ValueType::kExpandSz), {}, "$HOME/rss"},
      {{ValueType::kSz, std::string("a\0b\0\0\0c\0\0\0", 10)}, {}, "ab"},
      {{ValueType::kSz, std::string("a\0b\0", 4)}, {}, "ab"},
      {{ValueType::kSz, std::string("a\0b\0c", 5)}, {}, "ab"},
      {{static_cast<ValueType>(7), std::string("a\0\0\0", 4)}, {}, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char byte : c.stored.data)
      shown += std::to_string(static_cast<unsigned char>(byte)) + ' ';
    shown += "type " + std::to_string(static_cast<int>(c.stored.type));
    Store("I", c.stored);
    Store("S", c.stored);
    EXPECT_EQ(TRegistryInteger("I", 42).FValue, c.asInteger.value_or(42)) << shown;
    EXPECT_EQ(TRegistryString("S", "default").FValue, c.asString.value_or(std::string("default")))
        << shown;
  }
}

TEST_F(RegistryVariablesTest, AStringWhereANumberBelongsKeepsTheDefaultUntilTheNextSave) {
  Store("FromSatellite", StringValue("3"));
  {
    TRegistryInteger from("FromSatellite", 1);
    EXPECT_EQ(from.FValue, 1);
  }
  EXPECT_EQ(Stored("FromSatellite"), DwordValue(1));
}

// Another program holding the store's write lock for longer than one SQLite call waits (a slow
// swaptide-reg, a backup) is waited for at start, not taken for an empty store. The lock is let go
// only once the wait has been said, so that at least one call has given up on it by then.
TEST_F(RegistryVariablesTest, AStoreBusyAtStartIsWaitedForAndRead) {
  Store("RSSsource", StringValue("/srv/received"));
  SetHiveProvider([path = dir_.CurrentUserFile()](RootKey) {
    return std::make_shared<SqliteHive>(path, std::chrono::milliseconds(20));
  });
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.CurrentUserFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  int errorPipe[2];
  ASSERT_EQ(pipe(errorPipe), 0);
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  dup2(errorPipe[1], STDERR_FILENO);
  close(errorPipe[1]);
  std::string errors;
  std::thread holder([&] {
    bool held = true;
    char buffer[256];
    for (ssize_t got; (got = read(errorPipe[0], buffer, sizeof buffer)) > 0;) {
      errors.append(buffer, static_cast<std::size_t>(got));
      if (held && errors.find('\n') != std::string::npos) {
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        held = false;
      }
    }
    if (held) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });

  const TRegistryString source("RSSsource", "default");
  std::fflush(stderr);
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  holder.join();
  close(errorPipe[0]);
  SetHiveProvider({});
  EXPECT_EQ(source.FValue, "/srv/received");
  EXPECT_EQ(errors, "Waiting up to a minute for the settings store: " + dir_.CurrentUserFile() +
                        ": database is locked\n");
}

// A store that failed to read (not one that holds no value) keeps its values: neither Save() nor
// the destructor writes the default over what it holds.
TEST_F(RegistryVariablesTest, AValueThatFailedToReadIsNeverWritten) {
  auto hive = std::make_shared<RecordingHive>();
  SetHiveProvider([hive](RootKey) { return hive; });
  hive->Put(kKey, "RSSsource", StringValue("/srv/received"));
  hive->Put(kKey, "FromSatellite", DwordValue(3));
  hive->failReads = true;
  {
    TRegistryString source("RSSsource", "");
    TRegistryInteger from("FromSatellite", 1);
    EXPECT_EQ(source.FValue, "");
    hive->failReads = false;                // readable again by the time the program closes
    TRegistryInteger to("ToSatellite", 2);  // read, and found absent
    source.Save();
    from.FValue = 0;
  }
  SetHiveProvider({});
  EXPECT_EQ(hive->Get(kKey, "RSSsource"), StringValue("/srv/received"));
  EXPECT_EQ(hive->Get(kKey, "FromSatellite"), DwordValue(3));
  ASSERT_EQ(hive->writes.size(), 1u);
  EXPECT_EQ(hive->writes[0].name, "ToSatellite");
}

// The values a close writes, in one transaction of the real store: all of them or none, and a
// refusal is said once on stderr. A trigger stands for the disk filling up at the last value.
TEST_F(RegistryVariablesTest, ABatchOfSavesStoresAllOrNothing) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "stored");
    std::filesystem::remove(dir_.CurrentUserFile());
    Store("RSSsource", StringValue("/srv/old"));
    if (refused) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(dir_.CurrentUserFile().c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db,
                             "CREATE TRIGGER full BEFORE INSERT ON registry_values "
                             "WHEN new.name = 'ToSatellite' "
                             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
    }
    testing::internal::CaptureStderr();
    {
      const RegistrySaveBatch batch;
      {
        // Destroyed, and so written, in the reverse order: ToSatellite last.
        TRegistryInteger to("ToSatellite", 2);
        TRegistryInteger from("FromSatellite", 1);
        TRegistryString source("RSSsource", "");
        source.FValue = "/srv/new";
      }
      EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/old")) << "nothing before the batch ends";
      EXPECT_FALSE(Stored("FromSatellite"));
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    if (refused) {
      EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/old"));
      EXPECT_FALSE(Stored("FromSatellite"));
      EXPECT_EQ(errors, "Cannot save the settings (not saved: RSSsource, FromSatellite, "
                        "ToSatellite): " +
                            dir_.CurrentUserFile() + ": database or disk is full\n");
    } else {
      EXPECT_EQ(Stored("RSSsource"), StringValue("/srv/new"));
      EXPECT_EQ(Stored("FromSatellite"), DwordValue(1));
      EXPECT_EQ(Stored("ToSatellite"), DwordValue(2));
      EXPECT_EQ(errors, "");
    }
  }
}

// What a value left as it was read writes, at the close and by an explicit Save() alike: nothing
// over a usable value another program stored meanwhile, itself where the store holds none or one
// the program cannot use. One changed since is written as ever.
TEST_F(RegistryVariablesTest, AValueAsReadIsWrittenOnlyWhereTheStoreHoldsNoneItCanUse) {
  const RegistryValue kOurs = StringValue("/srv/ours");
  const RegistryValue kTheirs = StringValue("/srv/theirs");
  struct Case {
    const char* what;
    std::optional<RegistryValue> atStart;
    std::optional<RegistryValue> meanwhile;  // nullopt: removed, or never there
    std::optional<std::string> changedTo;    // what this run set
    RegistryValue atEnd;
  };
  const Case cases[] = {
      {"edited meanwhile", kOurs, kTheirs, {}, kTheirs},
      {"absent at start, set meanwhile", {}, kTheirs, {}, kTheirs},
      {"absent at start and at the close", {}, {}, {}, kOurs},
      {"removed meanwhile", kOurs, {}, {}, kOurs},
      {"edited meanwhile, changed here", kOurs, kTheirs, "/srv/new", StringValue("/srv/new")},
      {"edited meanwhile, changed here and back", kOurs, kTheirs, "/srv/ours", kTheirs},
      {"another type stored meanwhile", kOurs, DwordValue(3), {}, kOurs},
      {"an expandable string stored meanwhile", kOurs,
       StringValue("/srv/theirs", ValueType::kExpandSz), {}, kOurs},
      {"a string without its null stored meanwhile", kOurs,
       RegistryValue{ValueType::kSz, std::string("/\0s\0", 4)}, {}, kOurs},
  };
  for (const bool batch : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (batch ? ", closing" : ", saved"));
      std::filesystem::remove(dir_.CurrentUserFile());
      if (c.atStart) Store("RSSsource", *c.atStart);
      {
        std::optional<RegistrySaveBatch> closing;
        if (batch) closing.emplace();
        TRegistryString source("RSSsource", "/srv/ours");
        if (c.meanwhile) {
          Store("RSSsource", *c.meanwhile);
        } else if (c.atStart) {
          SqliteHive(dir_.CurrentUserFile())
              .OpenKey(kKey, Access::kReadWrite)
              ->DeleteValue("RSSsource");
        }
        if (c.changedTo) source.FValue = *c.changedTo;
        if (!batch) {
          source.Save();
          EXPECT_EQ(Stored("RSSsource"), c.atEnd);
          // What was saved is what this copy last wrote: the operator's edit after it stands.
          Store("RSSsource", StringValue("/srv/after"));
        }
      }
      EXPECT_EQ(Stored("RSSsource"), batch ? c.atEnd : StringValue("/srv/after"));
    }
  }
}

// Saved, then set back to what was read: that is a change from what this copy last wrote.
TEST_F(RegistryVariablesTest, AValueSavedAndSetBackIsWrittenBack) {
  Store("FromSatellite", DwordValue(1));
  {
    TRegistryInteger from("FromSatellite", 0);
    from.FValue = 3;
    from.Save();
    EXPECT_EQ(Stored("FromSatellite"), DwordValue(3));
    from.FValue = 1;
  }
  EXPECT_EQ(Stored("FromSatellite"), DwordValue(1));
  // An integer outside what the owner accepts is mended though unchanged; one inside stands.
  for (const auto& [meanwhile, atEnd] : {std::pair{DwordValue(7), DwordValue(1)},
                                         std::pair{DwordValue(-1), DwordValue(1)},
                                         std::pair{DwordValue(2), DwordValue(2)}}) {
    Store("FromSatellite", DwordValue(1));
    {
      TRegistryInteger from("FromSatellite", 0);
      from.AcceptOnly(0, 3);
      Store("FromSatellite", meanwhile);
    }
    EXPECT_EQ(Stored("FromSatellite"), atEnd);
  }
}

// A value the program only reads (StatusFile): a string or nothing, and never written, not even
// the first time.
TEST_F(RegistryVariablesTest, AReadOnlyValueIsReadAndNeverWritten) {
  EXPECT_EQ(ReadRegistryString("StatusFile"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_.CurrentUserFile()));
  const std::pair<RegistryValue, std::string> cases[] = {
      {StringValue("/var/lib/node-exporter/swaptide.prom"), "/var/lib/node-exporter/swaptide.prom"},
      {StringValue("%TEMP%\\swaptide.prom", ValueType::kExpandSz), "%TEMP%\\swaptide.prom"},
      {DwordValue(1), ""},
  };
  for (const auto& [stored, read] : cases) {
    Store("StatusFile", stored);
    EXPECT_EQ(ReadRegistryString("StatusFile"), read);
    EXPECT_EQ(Stored("StatusFile"), stored);
  }
}

// InitRegistryVariables starts the unit afresh: a second start in one process waits for a busy
// store as the first did, however the first wait went.
TEST_F(RegistryVariablesTest, EachStartWaitsForABusyStoreAfresh) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    InitRegistryVariables("/usr/bin/swaptide");
    auto hive = std::make_shared<RecordingHive>();
    hive->Put(kKey, "RSSsource", StringValue("/srv/received"));
    hive->busyReads = 2;
    SetHiveProvider([hive](RootKey) { return hive; });
    testing::internal::CaptureStderr();
    const TRegistryString source("RSSsource", "default");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Waiting up to a minute for the settings store: database is locked\n");
    EXPECT_EQ(source.FValue, "/srv/received");
    EXPECT_EQ(StoreReadFailure(), "");
  }
  InitRegistryVariables("/usr/bin/swaptide");
  // The platform's hive again, not the last test's.
  SaveAs<TRegistryInteger>("FromSatellite", 2);
  EXPECT_EQ(Stored("FromSatellite"), DwordValue(2));
}

TEST_F(RegistryVariablesTest, VendorAndHiveFollowTheExecutableName) {
  struct Case {
    const char* executable;
    RootKey root;
    std::string key;
  };
  const Case cases[] = {
      {"/usr/bin/swaptide", RootKey::kCurrentUser, kKey},
      {"/opt/Swaptide.exe", RootKey::kCurrentUser, "Software\\Merrowdale\\Swaptide"},
      {"/usr/local/bin/fellgate", RootKey::kLocalMachine, "Software\\Tarnfield Works\\fellgate"},
      {"/mnt/c/FellGate.EXE", RootKey::kLocalMachine, "Software\\Tarnfield Works\\FellGate"},
      {"/usr/bin/fellgate.sh", RootKey::kCurrentUser, "Software\\Merrowdale\\fellgate"},
      {"/usr/bin/other", RootKey::kCurrentUser, "Software\\Merrowdale\\other"},
  };
  for (const Case& c : cases) {
    // A store each: names differing only in letter case are one key.
    const ScopedRegistryDir fresh;
    InitRegistryVariables(c.executable);
    SaveAs<TRegistryInteger>("FromSatellite", 2);
    SqliteHive hive(c.root == RootKey::kLocalMachine ? fresh.LocalMachineFile()
                                                     : fresh.CurrentUserFile());
    const auto key = hive.OpenKey(c.key, Access::kRead);
    ASSERT_NE(key, nullptr) << c.executable;
    EXPECT_EQ(key->ReadValue("FromSatellite"), DwordValue(2)) << c.executable;
    // The key is named as the file is.
    const std::size_t lastSegment = c.key.rfind('\\');
    EXPECT_EQ(hive.OpenKey(c.key.substr(0, lastSegment), Access::kRead)->SubkeyNames(),
              std::vector<std::string>{c.key.substr(lastSegment + 1)})
        << c.executable;
    EXPECT_EQ(Names(fresh.Path()).size(), 1u) << c.executable;
  }
}

TEST_F(RegistryVariablesTest, AnotherExecutableNameKeepsItsOwnValues) {
  SaveAs<TRegistryInteger>("FromSatellite", 3);
  InitRegistryVariables("/usr/bin/other");
  EXPECT_EQ(TRegistryInteger("FromSatellite", 0).FValue, 0);
  InitRegistryVariables("/usr/bin/swaptide");
  EXPECT_EQ(TRegistryInteger("FromSatellite", 0).FValue, 3);
}

// Every entry below `root` with its mode, size, change time and content, appended to `entries`.
void AddTree(const std::string& root, std::vector<std::string>& entries) {
  for (const std::string& name : Names(root)) {
    const std::string path = root + "/" + name;
    struct stat info {};
    lstat(path.c_str(), &info);
    entries.push_back(path + " " + std::to_string(info.st_mode) + " " +
                      std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) +
                      "." + std::to_string(info.st_mtim.tv_nsec) + " " +
                      (S_ISREG(info.st_mode) ? FileBytes(path) : std::string()));
    if (S_ISDIR(info.st_mode)) AddTree(path, entries);
  }
}

std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> entries;
  AddTree(root, entries);
  return entries;
}

// A store that is there but cannot be read is named once on stderr with the reason; one that is
// not there yet is no fault.
TEST_F(RegistryVariablesTest, BrokenStoresGiveDefaultsAreNamedOnceAndAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const ScopedRegistryDir&)> breakStore;
    bool asUser;         // run without root, for whom modes do not count
    bool toolReads;      // swaptide-reg query still sees the stored value
    const char* reason;  // what stderr gives after the store's name; null: nothing is said
  };
  const auto overwrite = [](const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(file << content);
  };
  std::string garbage;
  for (int i = 0; i < 300; ++i) garbage += "not a database\n";
  const Case cases[] = {
      {"garbage in the file",
       [&](const ScopedRegistryDir& dir) { overwrite(dir.CurrentUserFile(), garbage); }, false,
       false, "file is not a database"},
      {"a corrupted page",
       [&](const ScopedRegistryDir& dir) {
         // The first page, which lists the tables, is left; the tables' own pages are not.
         std::string store = FileBytes(dir.CurrentUserFile());
         for (std::size_t i = 4096; i < store.size(); ++i) store[i] = char(0xa5 ^ (i & 0xff));
         overwrite(dir.CurrentUserFile(), store);
       },
       false, false, "database disk image is malformed"},
      {"a folder where the file belongs",
       [&](const ScopedRegistryDir& dir) {
         ASSERT_EQ(unlink(dir.CurrentUserFile().c_str()), 0);
         ASSERT_EQ(mkdir(dir.CurrentUserFile().c_str(), 0777), 0);
         overwrite(dir.CurrentUserFile() + "/inside", "kept");
       },
       false, false, "not a regular file"},
      {"a file the user may only read",
       [](const ScopedRegistryDir& dir) {
         ASSERT_EQ(chmod(dir.CurrentUserFile().c_str(), 0444), 0);
       },
       true, true, "may be read but not written (Permission denied)"},
      {"a writable file in a folder the user may not write",
       [](const ScopedRegistryDir& dir) {
         ASSERT_EQ(chmod(dir.CurrentUserFile().c_str(), 0666), 0);
         ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
       },
       true, true, "may be read but not written (its folder: Permission denied)"},
      {"a plain file where the folder belongs",
       [&](const ScopedRegistryDir& dir) {
         overwrite(dir.Path() + "/plain", "kept");
         setenv("SWAPTIDE_REGISTRY_DIR", (dir.Path() + "/plain/swaptide").c_str(), 1);
       },
       false, false, "Not a directory"},
      {"a folder the user may not make",
       [](const ScopedRegistryDir& dir) {
         ASSERT_EQ(mkdir((dir.Path() + "/locked").c_str(), 0555), 0);
         setenv("SWAPTIDE_REGISTRY_DIR", (dir.Path() + "/locked/swaptide").c_str(), 1);
       },
       true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedRegistryDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    SaveAs<TRegistryString>("RSSsource", "/srv/received");
    c.breakStore(dir);
    const std::vector<std::string> before = Tree(dir.Path());

    const ChildResult child = InChild(c.asUser, [&] {
      bool toolReads = false;
      try {
        const auto key = CreateSystemHive(RootKey::kCurrentUser)->OpenKey(kKey, Access::kRead);
        toolReads = key && key->ReadValue("RSSsource") == StringValue("/srv/received");
      } catch (const RegistryError&) {
      }
      if (toolReads != c.toolReads) return 11;
      TRegistryString source("RSSsource", "default");
      TRegistryInteger from("FromSatellite", 7);
      if (source.FValue != "default" || from.FValue != 7) return 12;
      source.FValue = "/elsewhere";
      source.Save();
      from.FValue = 1;
      return 0;  // `from` saves itself on the way out
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output,
              c.reason ? "Cannot read the settings store, so the defaults are used and it is left "
                         "as it is: " +
                             std::string(std::getenv("SWAPTIDE_REGISTRY_DIR")) +
                             "/HKEY_CURRENT_USER.db: " + c.reason + "\n"
                       : std::string());
    EXPECT_EQ(Tree(dir.Path()), before);
  }
}

}  // namespace
}  // namespace swaptide
