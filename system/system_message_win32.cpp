#include <windows.h>

#include "system/ignore_result.h"
#include "system/system_message.h"
#include "text/wtf8.h"

namespace swaptide {

std::string SystemMessage(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text, length);
  IgnoreResult(LocalFree(text));  // fails only for a pointer it never gave
  // Without its line break and its full stop: the reason always goes inside a line of ours,
  // as the C library's wording does on Linux.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : Wtf8FromUtf16(message);
}

}  // namespace swaptide
