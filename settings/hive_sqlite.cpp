#include "settings/hive_sqlite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "settings/hive_location.h"
#include "settings/sqlite_db.h"
#include "system/file_descriptor.h"
#include "text/fold_case.h"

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

// The path's segments joined by single backslashes, without one at either end.
std::string NormalPath(const std::string& path) {
  std::string normal;
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) {
      if (!normal.empty()) normal += '\\';
      normal.append(path, start, end - start);
    }
    start = end + 1;
  }
  if (normal.empty()) throw RegistryError("no key path given");
  return normal;
}

// Whether the store is there; anything but a plain file, or a path that cannot be looked at,
// is a fault to name rather than a store to take for empty (a link to /dev/null, a config folder
// that is a file).
bool Exists(const std::string& filePath) {
  struct stat info {};
  if (::stat(filePath.c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    throw RegistryError(filePath + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) throw RegistryError(filePath + ": not a regular file");
  return true;
}

// Runs `body`, giving any SQLite failure the file's name.
template <typename Body>
auto Guarded(const std::string& filePath, Body body) {
  try {
    return body();
  } catch (const SqliteError& error) {
    const std::string message = filePath + ": " + error.what();
    if (error.Busy()) throw RegistryBusy(message);
    throw RegistryError(message);
  }
}

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw RegistryError(what + ": " + std::strerror(errno));
}

// mkdir -p, each new folder private to the user.
void MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return;
  if (folder.parent_path() != folder) MakeFolder(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno(folder.string());
}

// Only a file made here starts empty; an existing one is left to SQLite to accept or refuse.
void MakeFileIfMissing(const std::string& filePath) {
  const FileDescriptor made(
      ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!made && errno != EEXIST) ThrowErrno(filePath);
}

// Why `path` may not be written, as the system says it; empty when it may.
std::string WriteRefusal(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? std::string()
                                                                    : std::strerror(errno);
}

// Why the store may be read but not written, or empty. SQLite makes its journal beside the file,
// so in a folder that may not be written every write would fail although the file itself may be.
std::string StoreWriteRefusal(const std::string& filePath, const SqliteDb& db) {
  if (db.ReadOnly()) {
    const std::string refusal = WriteRefusal(filePath);
    return refusal.empty() ? "SQLite opened it read-only" : refusal;
  }
  const std::string folder = std::filesystem::path(filePath).parent_path().string();
  const std::string refusal = WriteRefusal(folder.empty() ? "." : folder);
  return refusal.empty() ? refusal : "its folder: " + refusal;
}

std::unique_ptr<SqliteDb> Connect(const std::string& filePath,
                                  std::chrono::milliseconds busyTimeout,
                                  RegistryHive::Access access) {
  auto db = std::make_unique<SqliteDb>(filePath, busyTimeout);
  if (access == RegistryHive::Access::kReadWrite) {
    if (const std::string refusal = StoreWriteRefusal(filePath, *db); !refusal.empty()) {
      throw RegistryError(filePath + ": may be read but not written (" + refusal + ")");
    }
  }
  db->Exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL");
  return db;
}

// The first write makes the folder and the file.
std::unique_ptr<SqliteDb> ConnectToWrite(const std::string& filePath,
                                         std::chrono::milliseconds busyTimeout) {
  MakeFolder(std::filesystem::path(filePath).parent_path());
  MakeFileIfMissing(filePath);
  return Connect(filePath, busyTimeout, RegistryHive::Access::kReadWrite);
}

bool HasSchema(SqliteDb& db) {
  SqliteStatement count = db.Prepare(
      "SELECT count(*) FROM sqlite_master WHERE type='table' AND "
      "name IN ('registry_keys','registry_values')");
  count.Step();
  return count.Int(0) == 2;
}

std::optional<std::int64_t> FindKey(SqliteDb& db, const std::string& foldedPath) {
  SqliteStatement find = db.Prepare("SELECT id FROM registry_keys WHERE folded=?1");
  find.BindText(1, foldedPath);
  if (!find.Step()) return std::nullopt;
  return find.Int(0);
}

// Within a write transaction: the key's id, the key and every missing parent made first, each
// segment spelled as given here.
std::int64_t MakeKey(SqliteDb& db, const std::string& normalPath) {
  db.Exec(kSchema);
  for (std::size_t end = 0; end != std::string::npos;) {
    end = normalPath.find('\\', end + 1);
    const std::string prefix = normalPath.substr(0, end);
    db.Prepare("INSERT INTO registry_keys(path, folded) VALUES(?1, ?2) ON CONFLICT DO NOTHING")
        .BindText(1, prefix)
        .BindText(2, FoldCase(prefix))
        .Step();
  }
  return *FindKey(db, FoldCase(normalPath));
}

// Within a write transaction. Updating in place keeps the name's first spelling and the value's
// place in the list; a key deleted since it was opened fails the foreign key.
void PutValue(SqliteDb& db, std::int64_t keyId, const std::string& name,
              const RegistryValue& value) {
  db.Prepare(
        "INSERT INTO registry_values(key_id, name, folded, type, data) "
        "VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key_id, folded) DO UPDATE SET type=excluded.type, data=excluded.data")
      .BindInt(1, keyId)
      .BindText(2, name)
      .BindText(3, FoldCase(name))
      .BindInt(4, static_cast<std::int64_t>(value.type))
      .BindBlob(5, value.data)
      .Step();
}

std::optional<RegistryValue> GetValue(SqliteDb& db, std::int64_t keyId, const std::string& name) {
  SqliteStatement read =
      db.Prepare("SELECT type, data FROM registry_values WHERE key_id=?1 AND folded=?2");
  read.BindInt(1, keyId).BindText(2, FoldCase(name));
  if (!read.Step()) return std::nullopt;
  return RegistryValue{static_cast<ValueType>(read.Int(0)), read.Blob(1)};
}

class SqliteKey : public RegistryKey {
 public:
  SqliteKey(std::string filePath, std::unique_ptr<SqliteDb> db, std::int64_t id,
            std::string foldedPath)
      : filePath_(std::move(filePath)),
        db_(std::move(db)),
        id_(id),
        foldedPath_(std::move(foldedPath)) {}

  bool HasValue(const std::string& name) override { return ReadValue(name).has_value(); }

  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    return Guarded(filePath_, [&] { return GetValue(*db_, id_, name); });
  }

  void WriteValue(const std::string& name, const RegistryValue& value) override {
    Guarded(filePath_, [&] {
      SqliteWriteTransaction transaction(*db_);
      PutValue(*db_, id_, name, value);
      transaction.Commit();
    });
  }

  bool DeleteValue(const std::string& name) override {
    return Guarded(filePath_, [&] {
      SqliteWriteTransaction transaction(*db_);
      db_->Prepare("DELETE FROM registry_values WHERE key_id=?1 AND folded=?2")
          .BindInt(1, id_)
          .BindText(2, FoldCase(name))
          .Step();
      const bool deleted = db_->Changes() > 0;
      transaction.Commit();
      return deleted;
    });
  }

  std::vector<std::string> ValueNames() override {
    return Guarded(filePath_, [&] {
      SqliteStatement list =
          db_->Prepare("SELECT name FROM registry_values WHERE key_id=?1 ORDER BY rowid");
      list.BindInt(1, id_);
      std::vector<std::string> names;
      while (list.Step()) names.push_back(list.Text(0));
      return names;
    });
  }

  std::vector<std::string> SubkeyNames() override {
    return Guarded(filePath_, [&] {
      SqliteStatement list = db_->Prepare(
          "SELECT path FROM registry_keys WHERE substr(folded, 1, length(?1))=?1 "
          "AND instr(substr(folded, length(?1) + 1), '\\')=0 ORDER BY id");
      list.BindText(1, foldedPath_ + '\\');
      std::vector<std::string> names;
      while (list.Step()) {
        const std::string path = list.Text(0);
        names.push_back(path.substr(path.rfind('\\') + 1));
      }
      return names;
    });
  }

 private:
  std::string filePath_;
  std::unique_ptr<SqliteDb> db_;
  std::int64_t id_;
  std::string foldedPath_;
};

}  // namespace

bool SqliteHive::KeyExists(const std::string& path) {
  return OpenKey(path, Access::kRead) != nullptr;
}

std::unique_ptr<RegistryKey> SqliteHive::OpenKey(const std::string& path, Access access) {
  const std::string folded = FoldCase(NormalPath(path));
  if (!Exists(filePath_)) return nullptr;
  return Guarded(filePath_, [&]() -> std::unique_ptr<RegistryKey> {
    auto db = Connect(filePath_, busyTimeout_, access);
    if (!HasSchema(*db)) return nullptr;
    const std::optional<std::int64_t> id = FindKey(*db, folded);
    if (!id) return nullptr;
    return std::make_unique<SqliteKey>(filePath_, std::move(db), *id, folded);
  });
}

std::unique_ptr<RegistryKey> SqliteHive::CreateKey(const std::string& path) {
  const std::string normal = NormalPath(path);
  return Guarded(filePath_, [&]() -> std::unique_ptr<RegistryKey> {
    auto db = ConnectToWrite(filePath_, busyTimeout_);
    SqliteWriteTransaction transaction(*db);
    const std::int64_t id = MakeKey(*db, normal);
    transaction.Commit();
    return std::make_unique<SqliteKey>(filePath_, std::move(db), id, FoldCase(normal));
  });
}

void SqliteHive::SaveValue(const std::string& path, const std::string& name,
                           const RegistryValue& value) {
  const std::string normal = NormalPath(path);
  Guarded(filePath_, [&] {
    auto db = ConnectToWrite(filePath_, busyTimeout_);
    SqliteWriteTransaction transaction(*db);
    PutValue(*db, MakeKey(*db, normal), name, value);
    transaction.Commit();
  });
}

void SqliteHive::SaveValues(const std::vector<ValueSave>& saves) {
  if (saves.empty()) return;
  std::vector<std::string> normal;
  for (const ValueSave& save : saves) normal.push_back(NormalPath(save.path));
  Guarded(filePath_, [&] {
    auto db = ConnectToWrite(filePath_, busyTimeout_);
    SqliteWriteTransaction transaction(*db);
    for (std::size_t i = 0; i < saves.size(); ++i) {
      const std::int64_t keyId = MakeKey(*db, normal[i]);
      if (saves[i].keepStored) {
        const std::optional<RegistryValue> stored = GetValue(*db, keyId, saves[i].name);
        if (stored && saves[i].keepStored(*stored)) continue;
      }
      PutValue(*db, keyId, saves[i].name, saves[i].value);
    }
    transaction.Commit();
  });
}

bool SqliteHive::DeleteKey(const std::string& path) {
  const std::string folded = FoldCase(NormalPath(path));
  if (!Exists(filePath_)) return false;
  return Guarded(filePath_, [&] {
    auto db = Connect(filePath_, busyTimeout_, Access::kReadWrite);
    if (!HasSchema(*db)) return false;
    SqliteWriteTransaction transaction(*db);
    db->Prepare("DELETE FROM registry_keys WHERE folded=?1 OR substr(folded, 1, length(?2))=?2")
        .BindText(1, folded)
        .BindText(2, folded + '\\')
        .Step();
    const bool deleted = db->Changes() > 0;
    transaction.Commit();
    return deleted;
  });
}

std::shared_ptr<RegistryHive> CreateSystemHive(RootKey root) {
  return std::make_shared<SqliteHive>(HiveFilePath(root));
}

}  // namespace swaptide
