#include "win32/arrival_watch.h"

#include "rename/file_names.h"
#include "system/ignore_result.h"
#include "system/system_message.h"
#include "text/wtf8.h"

namespace swaptide {
namespace {

// Names made, removed or renamed, and writes: a file's last write or its size changing is what
// comes nearest to its writer's close, which no event names. Directories are entries a pass
// renames too.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

ArrivalWatch::ArrivalWatch(Listener listener)
    : listener_(std::move(listener)),
      event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      buffer_(new DWORD[kBufferBytes / sizeof(DWORD)]) {
  if (!event_) throw WatchError(SystemMessage(GetLastError()));
}

ArrivalWatch::~ArrivalWatch() {
  Close();
  // Waited on by nobody now: its close has nothing to lose.
  IgnoreResult(CloseHandle(event_));
}

void ArrivalWatch::Watch(const std::string& path, std::string_view prefix) {
  Close();
  // An empty text is no directory, not the current one.
  if (path.empty()) throw WatchError(SystemMessage(ERROR_PATH_NOT_FOUND));
  // Shared for deleting too, so the watch never stops the directory being removed or renamed.
  directory_ =
      CreateFileW(Utf16FromWtf8(path).c_str(), FILE_LIST_DIRECTORY,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  DWORD error = GetLastError();
  BY_HANDLE_FILE_INFORMATION information;
  if (directory_ != INVALID_HANDLE_VALUE &&
      (!GetFileInformationByHandle(directory_, &information) ||
       !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
    // The backup flag opens a file as readily as a directory.
    error = ERROR_DIRECTORY;
    Close();
  }
  prefix_ = prefix;
  prefixMask_ = Utf16FromWtf8(path) + L'\\' + Utf16FromWtf8(prefix) + L'*';
  renamedFromPrefix_ = false;
  if (directory_ == INVALID_HANDLE_VALUE || !Request(error)) {
    Close();
    throw WatchError(SystemMessage(error));
  }
}

void ArrivalWatch::Stop() { Close(); }

void ArrivalWatch::Service() {
  if (directory_ == INVALID_HANDLE_VALUE) return;
  DWORD bytes = 0;
  DWORD error = ERROR_SUCCESS;
  if (!GetOverlappedResult(directory_, &overlapped_, &bytes, FALSE)) {
    error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
  }
  // More changes than the buffer held: the system dropped them all.
  const bool overflowed = error == ERROR_NOTIFY_ENUM_DIR || (error == ERROR_SUCCESS && bytes == 0);
  if (error != ERROR_SUCCESS && !overflowed) {
    // The directory was deleted, or its handle went bad: nothing more will come from it.
    Close();
    listener_.lost(SystemMessage(error));
    return;
  }
  // Read before the buffer is handed back to the system.
  Arrivals arrived;
  if (overflowed) {
    arrived.overflowed = HoldsPrefixEntry();
  } else {
    arrived.names = ArrivedNames(bytes);
  }
  if (!Request(error)) {
    Close();
    listener_.lost(SystemMessage(error));
    return;
  }
  // Last, as the listener may watch anew or stop.
  if (arrived.overflowed || !arrived.names.empty()) listener_.arrived(arrived);
}

bool ArrivalWatch::Request(DWORD& error) {
  // Fails only for a handle that is not an event, which this one always is.
  IgnoreResult(ResetEvent(event_));
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = event_;
  if (ReadDirectoryChangesW(directory_, buffer_.get(), kBufferBytes, FALSE, kChanges, nullptr,
                            &overlapped_, nullptr)) {
    return true;
  }
  error = GetLastError();
  return false;
}

// No close is told: a file made or written is looked at, and while its writer holds it the pass
// leaves it in flight, to be looked at again.
std::vector<std::string> ArrivalWatch::ArrivedNames(DWORD bytes) {
  const auto* base = reinterpret_cast<const BYTE*>(buffer_.get());
  std::vector<std::string> arrived;
  for (DWORD offset = 0; offset + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + offset);
    std::string name = Wtf8FromUtf16(
        std::wstring_view(record->FileName, record->FileNameLength / sizeof(wchar_t)));
    const bool matches = HasPrefixIgnoringAsciiCase(name, prefix_);
    switch (record->Action) {
      case FILE_ACTION_ADDED:
      case FILE_ACTION_MODIFIED:
        if (matches) arrived.push_back(std::move(name));
        break;
      // A rename reports the old name, then the new one. An entry that was under the prefix
      // already did not arrive, whatever its new name: so a pass's own renames never count,
      // also when From and To are the same satellite.
      case FILE_ACTION_RENAMED_OLD_NAME:
        renamedFromPrefix_ = matches;
        break;
      case FILE_ACTION_RENAMED_NEW_NAME:
        if (matches && !renamedFromPrefix_) arrived.push_back(std::move(name));
        renamedFromPrefix_ = false;
        break;
    }
    if (record->NextEntryOffset == 0) break;
    offset += record->NextEntryOffset;
  }
  return arrived;
}

// The search a pass makes, as far as its first match. A pass renaming more entries than the
// buffer holds overflows it while the message loop waits for the pass, and leaves no entry under
// the prefix behind: then nothing has arrived. Where the search fails, a pass will say why.
bool ArrivalWatch::HoldsPrefixEntry() const {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(prefixMask_.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_FILE_NOT_FOUND;
  IgnoreResult(FindClose(search));  // only read
  return true;
}

void ArrivalWatch::Close() {
  if (directory_ != INVALID_HANDLE_VALUE) {
    // The buffer stays the system's until the cancelled read has completed.
    if (CancelIoEx(directory_, &overlapped_) || GetLastError() != ERROR_NOT_FOUND) {
      DWORD bytes;
      // Waited for, not read: a cancelled read ends in a failure.
      IgnoreResult(GetOverlappedResult(directory_, &overlapped_, &bytes, TRUE));
    }
    IgnoreResult(CloseHandle(directory_));  // only read
    directory_ = INVALID_HANDLE_VALUE;
  }
  IgnoreResult(ResetEvent(event_));
}

}  // namespace swaptide
