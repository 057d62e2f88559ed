#include <windows.h>

#include "system/ignore_result.h"
#include "system/replace_file.h"
#include "system/system_message.h"
#include "text/wtf8.h"

namespace swaptide {
namespace {

[[noreturn]] void Fail(DWORD error) { throw ReplaceFileError(SystemMessage(error)); }

}  // namespace

void ReplaceFileContent(const std::string& path, std::string_view content) {
  // Beside the file, on the same volume, for the move to be a rename; the process id keeps two
  // copies apart, and the ending keeps a text-file collector from reading it.
  const std::string temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
  const std::wstring wideTemporary = Utf16FromWtf8(temporary);
  const HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(GetLastError());
  // Leaves nothing behind and says why, with the reason the failing call gave.
  const auto abandon = [&](bool open) {
    const DWORD error = GetLastError();
    // Closed only to be deleted; the name is this process's own, and what is said is why the
    // replacement failed.
    if (open) IgnoreResult(CloseHandle(file));
    IgnoreResult(DeleteFileW(wideTemporary.c_str()));
    Fail(error);
  };
  DWORD written = 0;
  if (!WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr) ||
      written != content.size()) {
    abandon(true);
  }
  if (!FlushFileBuffers(file)) abandon(true);
  if (!CloseHandle(file)) abandon(false);
  // Write-through: the move is on disk when the call returns.
  if (!MoveFileExW(wideTemporary.c_str(), Utf16FromWtf8(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    abandon(false);
  }
}

}  // namespace swaptide
