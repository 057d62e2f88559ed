/*
 * Derives a display title from an executable's path and finds the path of the running program.
 */
#include "application_title.h"

#include <windows.h>

namespace swaptide {

std::wstring ApplicationTitle(std::wstring_view executablePath) {
  // Without a separator, npos + 1 wraps to 0 and the whole text is kept.
  std::wstring_view name = executablePath.substr(executablePath.find_last_of(L"\\/") + 1);
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  if (title.size() > 1) CharLowerBuffW(title.data() + 1, DWORD(title.size() - 1));
  return title;
}

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    // A length equal to the buffer size means truncation, so the loop retries with double the
    // room.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace swaptide
