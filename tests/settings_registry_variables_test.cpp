// TRegistryInteger and TRegistryString on real SQLite files in a temporary store.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <climits>
#include <cstdio>
#include <functional>

#include "registry_data.h"
#include "registry_variables.h"
#include "sqlite_hive.h"
#include "support/scoped_registry_dir.h"

namespace swaptide {
namespace {

using Access = RegistryHive::Access;
using namespace Qt::Literals::StringLiterals;

const QString kKey = u"Software\\Merrowdale\\swaptide"_s;

// Runs `body` in a forked child; its result becomes the exit status (-1: the child died).
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Saves `value` under `name` the way the program does: a value object set and destroyed.
template <typename Variable, typename Value>
void SaveAs(const QString& name, const Value& value) {
  Variable variable(name, value);
  variable.FValue = value;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RegistryVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitRegistryVariables("/usr/bin/swaptide"); }

  std::optional<RegistryValue> Stored(const QString& name) {
    const auto key = SqliteHive(dir_.CurrentUserFile()).OpenKey(kKey, Access::kRead);
    return key ? key->ReadValue(name) : std::nullopt;
  }

  void Store(const QString& name, const RegistryValue& value) {
    SqliteHive(dir_.CurrentUserFile()).CreateKey(kKey)->WriteValue(name, value);
  }

  ScopedRegistryDir dir_;
};

TEST_F(RegistryVariablesTest, FirstRunHoldsDefaultsAndWritesOnlyOnSave) {
  {
    TRegistryInteger from(u"FromSatellite"_s, -1);
    TRegistryString source(u"RSSsource"_s, u"ab"_s);
    EXPECT_EQ(from.FValue, -1);
    EXPECT_EQ(source.FValue, u"ab"_s);
    EXPECT_FALSE(QFile::exists(dir_.CurrentUserFile()));
    source.Save();
    EXPECT_EQ(Stored(u"RSSsource"_s), (RegistryValue{ValueType::kSz, QByteArray("a\0b\0\0\0", 6)}));
    EXPECT_FALSE(Stored(u"FromSatellite"_s));
  }
  EXPECT_EQ(Stored(u"FromSatellite"_s), (RegistryValue{ValueType::kDword, QByteArray(4, '\xff')}));
}

TEST_F(RegistryVariablesTest, ValuesComeBackAsSaved) {
  const std::int32_t numbers[] = {0, 3, -1, INT_MIN, INT_MAX};
  const QString texts[] = {u""_s, u"/srv/received"_s, u"EUMETCast\\Received\\RSS"_s,
                           u"Empfänge 受信 \U0001D11E"_s};
  for (const std::int32_t number : numbers) {
    SaveAs<TRegistryInteger>(u"FromSatellite"_s, number);
    EXPECT_EQ(TRegistryInteger(u"FromSatellite"_s, 42).FValue, number);
  }
  for (const QString& text : texts) {
    SaveAs<TRegistryString>(u"RSSsource"_s, text);
    EXPECT_EQ(TRegistryString(u"RSSsource"_s, u"default"_s).FValue, text);
  }
}

TEST_F(RegistryVariablesTest, LoadsOnlyWhatFitsTheType) {
  struct Case {
    RegistryValue stored;
    std::optional<std::int32_t> asInteger;  // nullopt: the default stays
    std::optional<QString> asString;
  };
  const Case cases[] = {
      {DwordValue(3), 3, {}},
      {{ValueType::kDword, QByteArray("\1\0\0", 3)}, {}, {}},
      {{ValueType::kDword, QByteArray("\1\0\0\0\0", 5)}, {}, {}},
      {{ValueType::kDword, QByteArray()}, {}, u""_s},
      {{ValueType::kBinary, QByteArray("\1\0\0\0", 4)}, {}, {}},
      {{ValueType::kBinary, QByteArray()}, {}, u""_s},
      {StringValue(u"3"_s), {}, u"3"_s},
      {StringValue(u""_s), {}, u""_s},
      {StringValue(u"$HOME/rss"_s, ValueType::kExpandSz), {}, u"$HOME/rss"_s},
      {{ValueType::kSz, QByteArray("a\0b\0\0\0c\0\0\0", 10)}, {}, u"ab"_s},
      {{ValueType::kSz, QByteArray("a\0b\0", 4)}, {}, u"ab"_s},
      {{ValueType::kSz, QByteArray("a\0b\0c", 5)}, {}, u"ab"_s},
      {{static_cast<ValueType>(7), QByteArray("a\0\0\0", 4)}, {}, {}},
  };
  for (const Case& c : cases) {
    const QByteArray shown =
        c.stored.data.toHex() + " type " + QByteArray::number(static_cast<int>(c.stored.type));
    Store(u"I"_s, c.stored);
    Store(u"S"_s, c.stored);
    EXPECT_EQ(TRegistryInteger(u"I"_s, 42).FValue, c.asInteger.value_or(42)) << shown.data();
    EXPECT_EQ(TRegistryString(u"S"_s, u"default"_s).FValue, c.asString.value_or(u"default"_s))
        << shown.data();
  }
}

TEST_F(RegistryVariablesTest, AStringWhereANumberBelongsKeepsTheDefaultUntilTheNextSave) {
  Store(u"FromSatellite"_s, StringValue(u"3"_s));
  {
    TRegistryInteger from(u"FromSatellite"_s, 1);
    EXPECT_EQ(from.FValue, 1);
  }
  EXPECT_EQ(Stored(u"FromSatellite"_s), DwordValue(1));
}

TEST_F(RegistryVariablesTest, VendorAndHiveFollowTheExecutableName) {
  struct Case {
    const char* executable;
    RootKey root;
    QString key;
  };
  const Case cases[] = {
      {"/usr/bin/swaptide", RootKey::kCurrentUser, kKey},
      {"/opt/Swaptide.exe", RootKey::kCurrentUser, u"Software\\Merrowdale\\Swaptide"_s},
      {"/usr/local/bin/fellgate", RootKey::kLocalMachine, u"Software\\Tarnfield Works\\fellgate"_s},
      {"/mnt/c/FellGate.EXE", RootKey::kLocalMachine, u"Software\\Tarnfield Works\\FellGate"_s},
      {"/usr/bin/fellgate.sh", RootKey::kCurrentUser, u"Software\\Merrowdale\\fellgate"_s},
      {"/usr/bin/other", RootKey::kCurrentUser, u"Software\\Merrowdale\\other"_s},
  };
  for (const Case& c : cases) {
    // A store each: names differing only in letter case are one key.
    const ScopedRegistryDir fresh;
    InitRegistryVariables(c.executable);
    SaveAs<TRegistryInteger>(u"FromSatellite"_s, 2);
    SqliteHive hive(c.root == RootKey::kLocalMachine ? fresh.LocalMachineFile()
                                                     : fresh.CurrentUserFile());
    const auto key = hive.OpenKey(c.key, Access::kRead);
    ASSERT_NE(key, nullptr) << c.executable;
    EXPECT_EQ(key->ReadValue(u"FromSatellite"_s), DwordValue(2)) << c.executable;
    // The key is named as the file is.
    EXPECT_EQ(hive.OpenKey(c.key.section(u'\\', 0, -2), Access::kRead)->SubkeyNames(),
              QStringList{c.key.section(u'\\', -1)})
        << c.executable;
    EXPECT_EQ(QDir(fresh.Path()).entryList(QDir::Files).size(), 1) << c.executable;
  }
}

TEST_F(RegistryVariablesTest, AnotherExecutableNameKeepsItsOwnValues) {
  SaveAs<TRegistryInteger>(u"FromSatellite"_s, 3);
  InitRegistryVariables("/usr/bin/other");
  EXPECT_EQ(TRegistryInteger(u"FromSatellite"_s, 0).FValue, 0);
  InitRegistryVariables("/usr/bin/swaptide");
  EXPECT_EQ(TRegistryInteger(u"FromSatellite"_s, 0).FValue, 3);
}

TEST_F(RegistryVariablesTest, BrokenStoresGiveDefaultsAndAreLeftAlone) {
  const QByteArray garbage = QByteArray("not a database\n").repeated(300);
  QFile file(dir_.CurrentUserFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(garbage);
  file.close();
  {
    TRegistryString source(u"RSSsource"_s, u"default"_s);
    EXPECT_EQ(source.FValue, u"default"_s);
    source.FValue = u"/srv"_s;
    source.Save();
  }
  EXPECT_EQ(Bytes(dir_.CurrentUserFile()), garbage);
  EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files), QStringList{"HKEY_CURRENT_USER.db"});

  // A store folder that cannot be made: under a plain file.
  qputenv("SWAPTIDE_REGISTRY_DIR", (dir_.CurrentUserFile() + "/below").toLocal8Bit());
  SaveAs<TRegistryString>(u"RSSsource"_s, u"/srv"_s);
  EXPECT_EQ(TRegistryString(u"RSSsource"_s, u"default"_s).FValue, u"default"_s);
}

TEST_F(RegistryVariablesTest, AStoreTheUserMayOnlyReadGivesDefaultsAndStaysUnchanged) {
  SaveAs<TRegistryString>(u"RSSsource"_s, u"/srv/received"_s);
  const QByteArray before = Bytes(dir_.CurrentUserFile());
  ASSERT_EQ(chmod(dir_.Path().toLocal8Bit().constData(), 0755), 0);
  ASSERT_EQ(chmod(dir_.CurrentUserFile().toLocal8Bit().constData(), 0444), 0);

  const int status = InChild([&] {
    // Root writes whatever the mode says; run as nobody for the mode to count.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      return 10;
    }
    // Readable: what the tool's query sees. Not writable: what the program sees.
    const auto key = SqliteHive(dir_.CurrentUserFile()).OpenKey(kKey, Access::kRead);
    if (!key || key->ReadValue(u"RSSsource"_s) != StringValue(u"/srv/received"_s)) return 11;
    TRegistryString source(u"RSSsource"_s, u"default"_s);
    if (source.FValue != u"default"_s) return 12;
    source.FValue = u"/elsewhere"_s;
    source.Save();
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Bytes(dir_.CurrentUserFile()), before);
  EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files), QStringList{"HKEY_CURRENT_USER.db"});
}

TEST_F(RegistryVariablesTest, TwoProcessesSavingOneStoreAtOnceLoseNothing) {
  constexpr int kCount = 60;
  const auto writer = [](const QString& prefix) {
    return [prefix] {
      for (int i = 0; i < kCount; ++i) {
        SaveAs<TRegistryInteger>(prefix + QString::number(i), i);
        TRegistryString shared(u"Shared"_s, u""_s);  // a load and a save on the same value
        shared.FValue = prefix;
      }
      return 0;
    };
  };
  pid_t children[2];
  for (int n = 0; n < 2; ++n) {
    const auto body = writer(n == 0 ? u"A"_s : u"B"_s);
    children[n] = fork();
    if (children[n] == 0) _exit(body());
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(Stored(u"A"_s + QString::number(i)), DwordValue(i));
    EXPECT_EQ(Stored(u"B"_s + QString::number(i)), DwordValue(i));
  }
  EXPECT_TRUE(Stored(u"Shared"_s) == StringValue(u"A"_s) ||
              Stored(u"Shared"_s) == StringValue(u"B"_s));
}

QString IntegrityCheck(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toLocal8Bit().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  QString result =
      sqlite3_step(check) == SQLITE_ROW
          ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)))
          : QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_finalize(check);
  sqlite3_close(db);
  return result;
}

TEST_F(RegistryVariablesTest, AStoreKilledWhileSavingKeepsTheLastCommittedValue) {
  // Rounds go on until a few kills have landed inside a write, shown by the journal left.
  int killedMidWrite = 0;
  int round = 0;
  for (; killedMidWrite < 3 && round < 20; ++round) {
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(reports[0]);
      // Each pass writes a bulky value and then the counter, so a kill can split a pass.
      TRegistryString bulk(u"Bulk"_s, u""_s);
      TRegistryInteger counter(u"Counter"_s, 0);
      for (std::int32_t i = counter.FValue + 1;; ++i) {
        bulk.FValue = QString(20000, QChar(u'a' + i % 26));
        bulk.Save();
        counter.FValue = i;
        counter.Save();
        if (write(reports[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(reports[1]);
    std::int32_t last = 0;
    for (int seen = 0; seen < 5 + round % 4; ++seen) {
      ASSERT_EQ(read(reports[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    }
    // Spread the kills over a pass (one takes some tens of milliseconds with its fsyncs).
    usleep(round % 7 * 6000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    for (std::int32_t more = 0; read(reports[0], &more, sizeof more) == sizeof more;) last = more;
    close(reports[0]);
    if (QFile::exists(dir_.CurrentUserFile() + "-journal")) ++killedMidWrite;

    ASSERT_EQ(IntegrityCheck(dir_.CurrentUserFile()), u"ok"_s) << "round " << round;
    const std::int32_t counter = TRegistryInteger(u"Counter"_s, 0).FValue;
    EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after " << last;
    const QString bulk = TRegistryString(u"Bulk"_s, u""_s).FValue;
    ASSERT_EQ(bulk.size(), 20000);
    EXPECT_EQ(bulk.count(bulk.front()), bulk.size());
    EXPECT_TRUE(bulk.front() == QChar(u'a' + counter % 26) ||
                bulk.front() == QChar(u'a' + (counter + 1) % 26));
  }
  std::printf("%d of %d kills landed inside a write\n", killedMidWrite, round);
  EXPECT_GT(killedMidWrite, 0);
}

}  // namespace
}  // namespace swaptide
