#include "settings/sqlite_db.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "settings/store_wait.h"

namespace swaptide {
namespace {

// The busy timeout is waited in short steps, so that a wait called off ends at once.
constexpr int kBusyStepMs = 10;

// `timeoutMs` points at the connection's busy timeout.
int WaitWhileBusy(void* timeoutMs, int tries) {
  if (tries * kBusyStepMs >= *static_cast<const int*>(timeoutMs) || StoreWaitCalledOff()) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
  return 1;
}

[[noreturn]] void Throw(sqlite3* db, int result) {
  // Extended codes carry the primary one in their low byte.
  throw SqliteError(db ? sqlite3_errmsg(db) : sqlite3_errstr(result),
                    (result & 0xff) == SQLITE_BUSY);
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
  Check(sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Check(int result) const {
  if (result != SQLITE_OK) Throw(db_, result);
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view utf8) {
  Check(sqlite3_bind_text(statement_, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
  return *this;
}

SqliteStatement& SqliteStatement::BindInt(int index, std::int64_t number) {
  Check(sqlite3_bind_int64(statement_, index, number));
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
  // A zero-length blob must stay a blob, not become NULL.
  Check(sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(), int(bytes.size()),
                          SQLITE_TRANSIENT));
  return *this;
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  Throw(db_, result);
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return std::string(text, sqlite3_column_bytes(statement_, column));
}

std::string SqliteStatement::Blob(int column) const {
  // An empty blob comes back as a null pointer.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return data ? std::string(data, sqlite3_column_bytes(statement_, column)) : std::string();
}

SqliteDb::SqliteDb(const std::string& path, std::chrono::milliseconds busyTimeout) {
  const int result = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (result != SQLITE_OK) {
    const SqliteError error(sqlite3_errmsg(db_), false);
    sqlite3_close(db_);
    throw error;
  }
  sqlite3_extended_result_codes(db_, 1);
  busyTimeoutMs_ = static_cast<int>(busyTimeout.count());
  sqlite3_busy_handler(db_, WaitWhileBusy, &busyTimeoutMs_);
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

bool SqliteDb::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

void SqliteDb::Exec(const char* sql) {
  const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) Throw(db_, result);
}

int SqliteDb::Changes() const { return sqlite3_changes(db_); }

SqliteWriteTransaction::SqliteWriteTransaction(SqliteDb& db) : db_(db) {
  db_.Exec("BEGIN IMMEDIATE");
}

SqliteWriteTransaction::~SqliteWriteTransaction() {
  if (!open_) return;
  try {
    db_.Exec("ROLLBACK");
  } catch (const SqliteError&) {
    // SQLite has already rolled back after the error that brought us here.
  }
}

void SqliteWriteTransaction::Commit() {
  db_.Exec("COMMIT");
  open_ = false;
}

}  // namespace swaptide
