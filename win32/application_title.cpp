/*
 * Derives a message box title from an executable path.
 */
#include "application_title.h"

#include <windows.h>

namespace swaptide {

std::wstring ApplicationTitle(std::wstring_view executablePath) {
  // Without a separator, npos + 1 wraps to 0 and keeps everything.
  std::wstring_view name = executablePath.substr(executablePath.find_last_of(L"\\/") + 1);
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  if (title.size() > 1) CharLowerBuffW(title.data() + 1, DWORD(title.size() - 1));
  return title;
}

}  // namespace swaptide
