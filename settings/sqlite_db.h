#pragma once
// A thin owner of one SQLite connection and its statements. Every failure throws SqliteError.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace swaptide {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(const char* message, bool busy) : std::runtime_error(message), busy_(busy) {}

  // Another connection held the lock for longer than the busy timeout.
  bool Busy() const { return busy_; }

 private:
  bool busy_;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  SqliteStatement& BindText(int index, std::string_view utf8);
  SqliteStatement& BindInt(int index, std::int64_t number);
  SqliteStatement& BindBlob(int index, std::string_view bytes);

  // Advances to the next row; false when there is none.
  bool Step();

  // Columns of the current row, numbered from 0.
  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;

 private:
  void Check(int result) const;

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDb {
 public:
  // Opens an existing file, never creating one, for reading and writing; SQLite quietly
  // downgrades to reading only when the file may not be written (see ReadOnly). Even a read
  // needs write access when a save was killed: only then can SQLite roll back the journal it
  // left, and until that is done nobody may read. A call waits up to `busyTimeout` for another
  // connection's lock, then throws a busy SqliteError.
  SqliteDb(const std::string& path, std::chrono::milliseconds busyTimeout);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // True when the connection can only read, e.g. a read-write open of a write-protected file.
  bool ReadOnly() const;

  // Runs statements that take no parameters and return no rows.
  void Exec(const char* sql);

  SqliteStatement Prepare(const char* sql) { return SqliteStatement(db_, sql); }

  // Rows changed by the last statement.
  int Changes() const;

 private:
  sqlite3* db_ = nullptr;
  int busyTimeoutMs_ = 0;  // read by the busy handler
};

// BEGIN IMMEDIATE for one write, rolled back unless Commit() is reached.
class SqliteWriteTransaction {
 public:
  explicit SqliteWriteTransaction(SqliteDb& db);
  ~SqliteWriteTransaction();
  SqliteWriteTransaction(const SqliteWriteTransaction&) = delete;
  SqliteWriteTransaction& operator=(const SqliteWriteTransaction&) = delete;

  void Commit();

 private:
  SqliteDb& db_;
  bool open_ = true;
};

}  // namespace swaptide
