/*
 * Keeps a registry hive in one SQLite file, as a table of keys and a table of values tied to them
 * by key id. Hive calls normalise the path, then open a connection of their own; OpenKey and
 * CreateKey pass theirs on to the SqliteKey they return, which finds its values by id. Lookups use
 * the folded spelling, while listings show the stored one. Writes run in an immediate transaction
 * that is rolled back unless committed, and SQLite failures leave as RegistryError with the file's
 * path in front.
 */
#include "sqlite_hive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "hive_location.h"
#include "sqlite_db.h"

namespace swaptide {
namespace {

// Paths and names are stored as given, for display, and case-folded, for lookup: SQLite's
// NOCASE folds ASCII only, the registry folds everything.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS registry_keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  path TEXT NOT NULL,
  folded TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS registry_values(
  key_id INTEGER NOT NULL REFERENCES registry_keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key_id, folded));
)sql";

QString Fold(const QString& text) { return text.toCaseFolded(); }

// Drops empty segments, so "\Software\\A\" becomes "Software\A". Stored paths, parent prefixes and
// lookups all rely on this one form; a path of separators alone throws.
QString NormalPath(const QString& path) {
  const QStringList segments = path.split(u'\\', Qt::SkipEmptyParts);
  if (segments.isEmpty()) throw RegistryError("no key path given");
  return segments.join(u'\\');
}

// Runs `body`, giving any SQLite failure the file's name.
template <typename Body>
auto Guarded(const QString& filePath, Body body) {
  // Only SqliteError is translated: a RegistryError thrown inside, as by Connect, already names
  // the file and passes through.
  try {
    return body();
  } catch (const SqliteError& error) {
    throw RegistryError(filePath.toStdString() + ": " + error.what());
  }
}

[[noreturn]] void ThrowErrno(const QString& what) {
  throw RegistryError(what.toStdString() + ": " + std::strerror(errno));
}

// mkdir -p, each new folder private to the user.
void MakeFolder(const QString& folder) {
  if (folder.isEmpty() || QFileInfo(folder).isDir()) return;
  // Parents come first: with only /a present, /a/b/c makes /a/b and then /a/b/c. A path that is
  // its own parent passes an empty string, which ends the recursion.
  MakeFolder(QFileInfo(folder).path() == folder ? QString() : QFileInfo(folder).path());
  // EEXIST is accepted because another process may make the folder after the test above. A plain
  // file of that name gets by here too, but opening a file below it then fails.
  if (::mkdir(folder.toLocal8Bit().constData(), 0700) != 0 && errno != EEXIST) ThrowErrno(folder);
}

// Only a file made here starts empty; an existing one is left to SQLite to accept or refuse.
void MakeFileIfMissing(const QString& filePath) {
  // SqliteDb never creates a file, so it must exist before Connect; SQLite takes a zero-length one
  // as an empty database. O_EXCL makes the test and the creation one step, so an existing file is
  // neither truncated nor given new permissions.
  const int fd =
      ::open(filePath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    ThrowErrno(filePath);
  }
}

// SQLite makes its journal beside the file, so in a folder that may not be written every
// write would fail although the file itself may be.
bool FolderWritable(const QString& filePath) {
  // AT_EACCESS asks for the effective user, the one file opens are judged by; without it the real
  // user would be checked.
  return ::faccessat(AT_FDCWD, QFileInfo(filePath).path().toLocal8Bit().constData(), W_OK,
                     AT_EACCESS) == 0;
}

std::unique_ptr<SqliteDb> Connect(const QString& filePath, RegistryHive::Access access) {
  auto db = std::make_unique<SqliteDb>(filePath);
  // SQLite reports no error when it falls back to reading only, so a caller that means to write
  // learns it here rather than at its first write.
  if (access == RegistryHive::Access::kReadWrite && (db->ReadOnly() || !FolderWritable(filePath))) {
    throw RegistryError(filePath.toStdString() + ": may be read but not written");
  }
  // SQLite keeps foreign_keys per connection and ignores a change to it inside a transaction, so
  // it is set here, before any begins. DeleteKey needs it to remove values along with their key,
  // PutValue to refuse a key that is gone.
  db->Exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL");
  return db;
}

// The first write makes the folder and the file.
std::unique_ptr<SqliteDb> ConnectToWrite(const QString& filePath) {
  MakeFolder(QFileInfo(filePath).path());
  MakeFileIfMissing(filePath);
  return Connect(filePath, RegistryHive::Access::kReadWrite);
}

// An existing file may still lack the tables, for instance when the first write stopped before its
// commit; callers then treat it as holding no keys.
bool HasSchema(SqliteDb& db) {
  SqliteStatement count = db.Prepare(
      "SELECT count(*) FROM sqlite_master WHERE type='table' AND "
      "name IN ('registry_keys','registry_values')");
  count.Step();
  return count.Int(0) == 2;
}

// `foldedPath` must have been through NormalPath and Fold, since the comparison is exact.
std::optional<std::int64_t> FindKey(SqliteDb& db, const QString& foldedPath) {
  SqliteStatement find = db.Prepare("SELECT id FROM registry_keys WHERE folded=?1");
  find.Bind(1, foldedPath);
  if (!find.Step()) return std::nullopt;
  return find.Int(0);
}

// Within a write transaction: the key's id, the key and every missing parent made first, each
// segment spelled as given here.
std::int64_t MakeKey(SqliteDb& db, const QString& normalPath) {
  // Made in the caller's transaction, so the tables of a new file appear together with its first
  // key or not at all.
  db.Exec(kSchema);
  // For "Software\A\B", `end` is 8, 10 and then -1, giving "Software", "Software\A" and, as
  // left(-1) returns the whole string, the full path. Searching from 1 at first misses nothing,
  // because a normal path has no leading separator.
  for (qsizetype end = 0; end != -1;) {
    end = normalPath.indexOf(u'\\', end + 1);
    const QString prefix = normalPath.left(end);
    db.Prepare("INSERT INTO registry_keys(path, folded) VALUES(?1, ?2) ON CONFLICT DO NOTHING")
        .Bind(1, prefix)
        .Bind(2, Fold(prefix))
        .Step();
  }
  // The last prefix was the whole path, so its row exists by now, new or old.
  return *FindKey(db, Fold(normalPath));
}

// Within a write transaction. Updating in place keeps the name's first spelling and the value's
// place in the list; a key deleted since it was opened fails the foreign key.
void PutValue(SqliteDb& db, std::int64_t keyId, const QString& name, const RegistryValue& value) {
  db.Prepare(
        "INSERT INTO registry_values(key_id, name, folded, type, data) "
        "VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key_id, folded) DO UPDATE SET type=excluded.type, data=excluded.data")
      .Bind(1, keyId)
      .Bind(2, name)
      .Bind(3, Fold(name))
      .Bind(4, static_cast<std::int64_t>(value.type))
      .Bind(5, value.data)
      .Step();
}

// An opened key with a connection of its own. AUTOINCREMENT never reuses an id, so if the key is
// deleted and made again elsewhere, this object does not reach the new one: its reads find nothing
// and its writes fail.
class SqliteKey : public RegistryKey {
 public:
  SqliteKey(QString filePath, std::unique_ptr<SqliteDb> db, std::int64_t id, QString foldedPath)
      : filePath_(std::move(filePath)),
        db_(std::move(db)),
        id_(id),
        foldedPath_(std::move(foldedPath)) {}

  bool HasValue(const QString& name) override { return ReadValue(name).has_value(); }

  std::optional<RegistryValue> ReadValue(const QString& name) override {
    return Guarded(filePath_, [&]() -> std::optional<RegistryValue> {
      SqliteStatement read =
          db_->Prepare("SELECT type, data FROM registry_values WHERE key_id=?1 AND folded=?2");
      read.Bind(1, id_).Bind(2, Fold(name));
      if (!read.Step()) return std::nullopt;
      return RegistryValue{static_cast<ValueType>(read.Int(0)), read.Blob(1)};
    });
  }

  void WriteValue(const QString& name, const RegistryValue& value) override {
    Guarded(filePath_, [&] {
      SqliteWriteTransaction transaction(*db_);
      PutValue(*db_, id_, name, value);
      transaction.Commit();
    });
  }

  bool DeleteValue(const QString& name) override {
    return Guarded(filePath_, [&] {
      SqliteWriteTransaction transaction(*db_);
      db_->Prepare("DELETE FROM registry_values WHERE key_id=?1 AND folded=?2")
          .Bind(1, id_)
          .Bind(2, Fold(name))
          .Step();
      const bool deleted = db_->Changes() > 0;
      transaction.Commit();
      return deleted;
    });
  }

  QStringList ValueNames() override {
    return Guarded(filePath_, [&] {
      SqliteStatement list =
          db_->Prepare("SELECT name FROM registry_values WHERE key_id=?1 ORDER BY rowid");
      list.Bind(1, id_);
      QStringList names;
      while (list.Step()) names.append(list.Text(0));
      return names;
    });
  }

  QStringList SubkeyNames() override {
    return Guarded(filePath_, [&] {
      // For "software", ?1 is "software\": "software\a" is listed, "software\a\b" is not, as a
      // separator remains after the prefix, and "software2" lacks the prefix. Comparing with
      // substr rather than LIKE keeps % and _ in names literal.
      SqliteStatement list = db_->Prepare(
          "SELECT path FROM registry_keys WHERE substr(folded, 1, length(?1))=?1 "
          "AND instr(substr(folded, length(?1) + 1), '\\')=0 ORDER BY id");
      list.Bind(1, foldedPath_ + u'\\');
      QStringList names;
      while (list.Step()) names.append(list.Text(0).section(u'\\', -1));
      return names;
    });
  }

 private:
  QString filePath_;
  std::unique_ptr<SqliteDb> db_;
  std::int64_t id_;
  QString foldedPath_;
};

}  // namespace

bool SqliteHive::KeyExists(const QString& path) { return OpenKey(path, Access::kRead) != nullptr; }

std::unique_ptr<RegistryKey> SqliteHive::OpenKey(const QString& path, Access access) {
  const QString folded = Fold(NormalPath(path));
  // Tested first because opening a missing file throws, while here it only means that nothing is
  // stored.
  if (!QFileInfo::exists(filePath_)) return nullptr;
  return Guarded(filePath_, [&]() -> std::unique_ptr<RegistryKey> {
    auto db = Connect(filePath_, access);
    if (!HasSchema(*db)) return nullptr;
    const std::optional<std::int64_t> id = FindKey(*db, folded);
    if (!id) return nullptr;
    return std::make_unique<SqliteKey>(filePath_, std::move(db), *id, folded);
  });
}

// An existing key is opened, not refused, and keeps its first spelling, since MakeKey skips rows
// already there.
std::unique_ptr<RegistryKey> SqliteHive::CreateKey(const QString& path) {
  const QString normal = NormalPath(path);
  return Guarded(filePath_, [&]() -> std::unique_ptr<RegistryKey> {
    auto db = ConnectToWrite(filePath_);
    SqliteWriteTransaction transaction(*db);
    const std::int64_t id = MakeKey(*db, normal);
    transaction.Commit();
    // The transaction refers to the SqliteDb itself, which stays in place when its owner is moved;
    // being committed, it does nothing more when destroyed.
    return std::make_unique<SqliteKey>(filePath_, std::move(db), id, Fold(normal));
  });
}

void SqliteHive::SaveValue(const QString& path, const QString& name, const RegistryValue& value) {
  const QString normal = NormalPath(path);
  Guarded(filePath_, [&] {
    auto db = ConnectToWrite(filePath_);
    SqliteWriteTransaction transaction(*db);
    // Key and value share one transaction, so a failed write leaves no new empty key behind.
    PutValue(*db, MakeKey(*db, normal), name, value);
    transaction.Commit();
  });
}

bool SqliteHive::DeleteKey(const QString& path) {
  const QString folded = Fold(NormalPath(path));
  if (!QFileInfo::exists(filePath_)) return false;
  return Guarded(filePath_, [&] {
    auto db = Connect(filePath_, Access::kReadWrite);
    if (!HasSchema(*db)) return false;
    SqliteWriteTransaction transaction(*db);
    // No foreign key ties a subkey to its parent, so subkeys are matched by prefix; the values of
    // each deleted key go by the cascade.
    db->Prepare("DELETE FROM registry_keys WHERE folded=?1 OR substr(folded, 1, length(?2))=?2")
        .Bind(1, folded)
        .Bind(2, folded + u'\\')
        .Step();
    // SQLite leaves cascaded deletions out of this count, so it tells of key rows only.
    const bool deleted = db->Changes() > 0;
    transaction.Commit();
    return deleted;
  });
}

std::shared_ptr<RegistryHive> CreateSystemHive(RootKey root) {
  return std::make_shared<SqliteHive>(HiveFilePath(root));
}

}  // namespace swaptide
