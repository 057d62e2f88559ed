// The SQLite hive on real files, and where the hive files live.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "settings/hive_location.h"
#include "settings/hive_sqlite.h"
#include "settings/registry_data.h"
#include "tests/support/file_bytes.h"
#include "tests/support/registry_hive_contract.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {
namespace {

using Access = RegistryHive::Access;

// SWAPTIDE_REGISTRY_DIR wins for both roots and gets no "swaptide" folder below it. Without it the
// user's hive follows XDG_CONFIG_HOME, where an empty or relative value counts as unset, then
// HOME, then the user database. The machine's hive has a fixed place that neither XDG_CONFIG_HOME
// nor HOME moves.
TEST(HiveFilePathTest, FollowsTheOverrideAndTheXdgRules) {
  struct Case {
    const char* registryDir;
    const char* xdgConfigHome;
    const char* home;
    RootKey root;
    std::string expected;  // "~" stands for the home folder in the user database
  };
  const Case cases[] = {
      {nullptr, "/cfg", "/home/op", RootKey::kCurrentUser, "/cfg/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, nullptr, "/home/op", RootKey::kCurrentUser,
       "/home/op/.config/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, "", "/home/op", RootKey::kCurrentUser,
       "/home/op/.config/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, "rel/cfg", "/home/op", RootKey::kCurrentUser,
       "/home/op/.config/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, nullptr, nullptr, RootKey::kCurrentUser, "~/.config/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, nullptr, "", RootKey::kCurrentUser, "~/.config/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, "rel/cfg", nullptr, RootKey::kCurrentUser,
       "~/.config/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, "/cfg", nullptr, RootKey::kCurrentUser, "/cfg/swaptide/HKEY_CURRENT_USER.db"},
      {nullptr, "/cfg", "/home/op", RootKey::kLocalMachine,
       "/var/lib/swaptide/HKEY_LOCAL_MACHINE.db"},
      {"/reg", "/cfg", "/home/op", RootKey::kCurrentUser, "/reg/HKEY_CURRENT_USER.db"},
      {"/reg", "/cfg", "/home/op", RootKey::kLocalMachine, "/reg/HKEY_LOCAL_MACHINE.db"},
  };
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  for (const Case& c : cases) {
    // The three variables must stay in scope until HiveFilePath has run, since it reads the
    // environment at the call.
    ScopedEnvironment registryDir("SWAPTIDE_REGISTRY_DIR", c.registryDir);
    ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    ScopedEnvironment home("HOME", c.home);
    std::string expected = c.expected;
    // Only the first character is replaced: with the home folder /home/op, "~/.config" becomes
    // "/home/op/.config".
    if (expected.starts_with('~')) expected.replace(0, 1, user->pw_dir);
    EXPECT_EQ(HiveFilePath(c.root), expected)
        << "dir=" << (c.registryDir ? c.registryDir : "unset")
        << " xdg=" << (c.xdgConfigHome ? c.xdgConfigHome : "unset")
        << " home=" << (c.home ? c.home : "unset");
  }
}

struct SqliteHiveRig {
  RegistryHive& Hive() { return hive; }
  // A trigger stands for a disk that fills up at the first value written into the key.
  void RefuseWritesInto(const std::string& path) {
    // This must come first: it makes the file and its tables, without which CREATE TRIGGER fails,
    // and the row whose id the trigger looks up. With no such row the subquery gives NULL and the
    // trigger would refuse nothing.
    hive.CreateKey(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.CurrentUserFile().c_str(), &db), SQLITE_OK);
    // The trigger is stored in the database file, so it also holds for the hive's own connection.
    // RAISE(ABORT) undoes the failing statement but leaves an open transaction open, so rolling
    // back earlier writes is left to the hive.
    const std::string trigger =
        "CREATE TRIGGER refused BEFORE INSERT ON registry_values WHEN new.key_id = "
        "(SELECT id FROM registry_keys WHERE path = '" +
        path + "') BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END";
    EXPECT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  static constexpr bool kTransactions = true;

  // Declared before the hive, whose initializer asks it for the file path; destruction runs the
  // other way, so the hive goes before the folder.
  ScopedRegistryDir dir;
  SqliteHive hive{dir.CurrentUserFile()};
  std::string base = "Software\\Merrowdale";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, RegistryHiveContract, SqliteHiveRig);

class SqliteHiveTest : public ::testing::Test {
 protected:
  std::string StoreBytes() const { return FileBytes(dir_.CurrentUserFile()); }

  // The order matters here as in SqliteHiveRig.
  ScopedRegistryDir dir_;
  SqliteHive hive_{dir_.CurrentUserFile()};
};

TEST_F(SqliteHiveTest, DeletesValuesAndKeysWithEverythingBelowThem) {
  // Creating the deepest key makes its parents too, which is why A\B can be opened next without a
  // check for null.
  hive_.CreateKey("A\\B\\C")->WriteValue("deep", DwordValue(3));
  const auto b = hive_.OpenKey("A\\B", Access::kReadWrite);
  b->WriteValue("v", DwordValue(2));
  // Value names match without regard to case, so "V" deletes "v"; the second call finds nothing
  // and says so by returning false.
  EXPECT_TRUE(b->DeleteValue("V"));
  EXPECT_FALSE(b->DeleteValue("V"));
  EXPECT_FALSE(b->HasValue("v"));

  // AB differs from A\B only by the separator, so a delete that lost the backslash while matching
  // paths would take this key as well.
  hive_.CreateKey("AB")->WriteValue("sibling", DwordValue(1));
  EXPECT_TRUE(hive_.DeleteKey("a\\b"));
  EXPECT_FALSE(hive_.KeyExists("A\\B\\C"));
  EXPECT_TRUE(hive_.KeyExists("A"));
  EXPECT_TRUE(hive_.OpenKey("AB", Access::kRead)->HasValue("sibling"));
  EXPECT_FALSE(hive_.DeleteKey("A\\B"));
  // A key made again under the old name starts empty.
  EXPECT_FALSE(hive_.CreateKey("A\\B\\C")->HasValue("deep"));
  // The handle still open on the deleted key cannot write into nowhere.
  EXPECT_THROW(b->WriteValue("late", DwordValue(1)), RegistryError);
}

TEST(SqliteHiveFilesTest, ReadsCreateNothingAndTheFirstWriteMakesPrivateFolderAndFile) {
  const ScratchDirectory root;
  const std::string folder = root.Path("config/swaptide");
  SqliteHive hive(folder + "/HKEY_CURRENT_USER.db");
  // A store that does not exist reads as an empty hive: no key, a null handle even when write
  // access is asked for, nothing to delete, and no error.
  EXPECT_FALSE(hive.KeyExists("Software"));
  EXPECT_EQ(hive.OpenKey("Software", Access::kReadWrite), nullptr);
  EXPECT_FALSE(hive.DeleteKey("Software"));
  // Looking at the topmost missing folder is enough, as neither the inner folder nor the file can
  // exist without it.
  EXPECT_FALSE(root.Exists("config"));

  hive.CreateKey("Software")->WriteValue("v", DwordValue(1));
  struct stat info {};
  // Both folder levels were missing, and both must come out private, not just the inner one.
  for (const std::string& made : {root.Path("config"), folder}) {
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  ASSERT_EQ(stat((folder + "/HKEY_CURRENT_USER.db").c_str(), &info), 0);
  // SQLite by itself creates files with mode 0644 less the umask, so 0600 has to be asked for.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SqliteHiveTest, RefusesAFileThatIsNotAStoreAndLeavesItAsItWas) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "RSSsource=/srv/received\n";
  // The text is 200 lines of 24 bytes, 4800 in all, well past SQLite's 100-byte header. In the
  // second content the explicit length 16 keeps the null that ends the magic, and 4080 more bytes
  // fill up a 4096-byte page.
  const std::string contents[] = {
      text,
      // The right magic with nonsense after it.
      std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'),
  };
  for (const std::string& content : contents) {
    // The stream is a temporary, closed at the end of this statement, so the whole content is in
    // the file before the hive opens it.
    std::ofstream(dir_.CurrentUserFile(), std::ios::binary | std::ios::trunc) << content;

    EXPECT_THROW(hive_.KeyExists("Software"), RegistryError);
    EXPECT_THROW(hive_.OpenKey("Software", Access::kReadWrite), RegistryError);
    EXPECT_THROW(hive_.CreateKey("Software"), RegistryError);
    EXPECT_THROW(hive_.DeleteKey("Software"), RegistryError);
    EXPECT_EQ(StoreBytes(), content);
    // The folder must hold nothing else either, such as a journal left by a refused write.
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"HKEY_CURRENT_USER.db"});
  }
}

TEST(SqliteHiveFilesTest, AFolderThatCannotBeMadeRefusesTheWrite) {
  const ScratchDirectory root;
  // A plain file in a folder's place makes the lookup fail with ENOTDIR, not with the ENOENT of a
  // missing path. Unlike withheld permissions, this also stops a run as root.
  root.WriteFile("plain-file", "");
  SqliteHive hive(root.Path("plain-file/swaptide/HKEY_CURRENT_USER.db"));
  EXPECT_THROW(hive.CreateKey("Software"), RegistryError);
  // Not a store that is missing: one whose path cannot be looked at.
  EXPECT_THROW(hive.KeyExists("Software"), RegistryError);
}

TEST_F(SqliteHiveTest, AnEmptyKeyPathIsRefused) {
  // A lone separator names no key, so it is refused just as the empty string is.
  EXPECT_THROW(hive_.CreateKey("\\"), RegistryError);
  EXPECT_THROW(hive_.DeleteKey(""), RegistryError);
}

}  // namespace
}  // namespace swaptide
