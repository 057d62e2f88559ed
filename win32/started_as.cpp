#include "win32/started_as.h"

#include <windows.h>

#include "text/wtf8.h"

namespace swaptide {

std::string StartedAsPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    // A path that fills the buffer may have been cut short.
    if (length < path.size()) return Wtf8FromUtf16(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

}  // namespace swaptide
