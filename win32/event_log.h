#pragma once
// The Windows Event Log, under the source the installer registers in the Application log: each
// line the service has to say is an event whose type is its priority's (error, warning,
// information), shown through the program's message table as the text itself.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "system/diagnostics.h"

namespace swaptide {

inline constexpr wchar_t kEventSource[] = L"Swaptide";
// The one message of the program's message table: its text is the event's only insert.
inline constexpr DWORD kEventLineId = 1;

// The event type of a line of `priority`.
WORD EventType(LogPriority priority);

// `text` cut into events of at most `maxBytes` bytes each, at line ends where a line fits, and
// never inside a character: an event's text is limited (31,839 characters), a pass's is not.
std::vector<std::string_view> EventTexts(std::string_view text, std::size_t maxBytes);

class EventLog {
 public:
  EventLog();
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // `text` (UTF-8, one or more lines) as events of `priority`'s type; false when the log
  // refused one.
  bool Write(LogPriority priority, std::string_view text);

 private:
  HANDLE source_;
};

}  // namespace swaptide
