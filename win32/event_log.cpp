#include "win32/event_log.h"

#include "system/ignore_result.h"
#include "text/wtf8.h"

namespace swaptide {

namespace {

// Well below the log's limit in UTF-16 characters, which a UTF-8 byte count never undercounts.
constexpr std::size_t kEventBytes = 30000;

bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

WORD EventType(LogPriority priority) {
  switch (priority) {
    case LogPriority::kError:
      return EVENTLOG_ERROR_TYPE;
    case LogPriority::kWarning:
      return EVENTLOG_WARNING_TYPE;
    case LogPriority::kInfo:
      break;
  }
  return EVENTLOG_INFORMATION_TYPE;
}

std::vector<std::string_view> EventTexts(std::string_view text, std::size_t maxBytes) {
  std::vector<std::string_view> texts;
  while (text.size() > maxBytes) {
    std::size_t end = text.rfind('\n', maxBytes);
    std::size_t next = end + 1;
    if (end == std::string_view::npos || end == 0) {
      // One line longer than an event: cut between two characters.
      end = maxBytes;
      while (end > 1 && ContinuesCharacter(text[end])) --end;
      next = end;
    }
    texts.push_back(text.substr(0, end));
    text.remove_prefix(next);
  }
  if (!text.empty()) texts.push_back(text);
  return texts;
}

EventLog::EventLog() : source_(RegisterEventSourceW(nullptr, kEventSource)) {}

EventLog::~EventLog() {
  // What was reported is the Event Log's already.
  if (source_) IgnoreResult(DeregisterEventSource(source_));
}

bool EventLog::Write(LogPriority priority, std::string_view text) {
  if (!source_) return false;
  bool written = true;
  for (const std::string_view part : EventTexts(text, kEventBytes)) {
    const std::wstring wide = Utf16FromWtf8(part);
    const wchar_t* inserts[] = {wide.c_str()};
    written = ReportEventW(source_, EventType(priority), 0, kEventLineId, nullptr, 1, 0, inserts,
                           nullptr) &&
              written;
  }
  return written;
}

}  // namespace swaptide
