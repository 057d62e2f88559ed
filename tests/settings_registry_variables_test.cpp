// TRegistryInteger and TRegistryString on real SQLite files in a temporary store.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <climits>
#include <functional>

#include "registry_data.h"
#include "registry_variables.h"
#include "sqlite_hive.h"
#include "support/qstring_printer.h"
#include "support/scoped_registry_dir.h"

namespace swaptide {
namespace {

using Access = RegistryHive::Access;
using namespace Qt::Literals::StringLiterals;

const QString kKey = u"Software\\Merrowdale\\swaptide"_s;

struct ChildResult {
  int status;  // the body's result; -1 when the child died or could not become nobody
  QByteArray output;
};

// Runs `body` in a forked child, with its standard output and error caught. `asUser` drops root
// to the user nobody, for file modes to count.
ChildResult InChild(bool asUser, const std::function<int()>& body) {
  QTemporaryFile output;
  if (!output.open()) return {-1, {}};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(output.handle(), STDOUT_FILENO);
    dup2(output.handle(), STDERR_FILENO);
    if (asUser && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(255);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  output.seek(0);
  return {WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1,
          output.readAll()};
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

// Every entry below `root` with its kind, size, change time and a digest of its content.
QStringList Tree(const QString& root) {
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat info {};
    lstat(path.toLocal8Bit().constData(), &info);
    entries.append(
        QStringLiteral("%1 %2 %3 %4.%5 %6")
            .arg(path)
            .arg(info.st_mode, 0, 8)
            .arg(info.st_size)
            .arg(info.st_mtim.tv_sec)
            .arg(info.st_mtim.tv_nsec)
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(Bytes(path), QCryptographicHash::Sha1).toHex())));
  }
  entries.sort();
  return entries;
}

TEST_F(RegistryVariablesTest, BrokenStoresGiveDefaultsSilentlyAndAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const ScopedRegistryDir&)> breakStore;
    bool asUser;     // run without root, for whom modes do not count
    bool toolReads;  // swaptide-reg query still sees the stored value
  };
  const auto overwrite = [](const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  };
  const Case cases[] = {
      {"garbage in the file",
       [&](const ScopedRegistryDir& dir) {
         overwrite(dir.CurrentUserFile(), QByteArray("not a database\n").repeated(300));
       },
       false, false},
      {"a folder where the file belongs",
       [&](const ScopedRegistryDir& dir) {
         ASSERT_TRUE(QFile::remove(dir.CurrentUserFile()));
         ASSERT_TRUE(QDir(dir.Path()).mkdir(QFileInfo(dir.CurrentUserFile()).fileName()));
         overwrite(dir.CurrentUserFile() + "/inside", "kept");
       },
       false, false},
      {"a file the user may only read",
       [](const ScopedRegistryDir& dir) {
         ASSERT_EQ(chmod(dir.CurrentUserFile().toLocal8Bit().constData(), 0444), 0);
       },
       true, true},
      {"a writable file in a folder the user may not write",
       [](const ScopedRegistryDir& dir) {
         ASSERT_EQ(chmod(dir.CurrentUserFile().toLocal8Bit().constData(), 0666), 0);
         ASSERT_EQ(chmod(dir.Path().toLocal8Bit().constData(), 0555), 0);
       },
       true, true},
      {"a plain file where the folder belongs",
       [&](const ScopedRegistryDir& dir) {
         overwrite(dir.Path() + "/plain", "kept");
         qputenv("SWAPTIDE_REGISTRY_DIR", (dir.Path() + "/plain/swaptide").toLocal8Bit());
       },
       false, false},
      {"a folder the user may not make",
       [](const ScopedRegistryDir& dir) {
         ASSERT_TRUE(QDir(dir.Path()).mkdir("locked"));
         ASSERT_EQ(chmod((dir.Path() + "/locked").toLocal8Bit().constData(), 0555), 0);
         qputenv("SWAPTIDE_REGISTRY_DIR", (dir.Path() + "/locked/swaptide").toLocal8Bit());
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedRegistryDir dir;
    ASSERT_EQ(chmod(dir.Path().toLocal8Bit().constData(), 0755), 0);
    SaveAs<TRegistryString>(u"RSSsource"_s, u"/srv/received"_s);
    c.breakStore(dir);
    const QStringList before = Tree(dir.Path());

    const ChildResult child = InChild(c.asUser, [&] {
      bool toolReads = false;
      try {
        const auto key = CreateSystemHive(RootKey::kCurrentUser)->OpenKey(kKey, Access::kRead);
        toolReads = key && key->ReadValue(u"RSSsource"_s) == StringValue(u"/srv/received"_s);
      } catch (const RegistryError&) {
      }
      if (toolReads != c.toolReads) return 11;
      TRegistryString source(u"RSSsource"_s, u"default"_s);
      TRegistryInteger from(u"FromSatellite"_s, 7);
      if (source.FValue != u"default"_s || from.FValue != 7) return 12;
      source.FValue = u"/elsewhere"_s;
      source.Save();
      from.FValue = 1;
      return 0;  // `from` saves itself on the way out
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "");
    EXPECT_EQ(Tree(dir.Path()), before);
  }
}

}  // namespace
}  // namespace swaptide
