#include "log_priority.h"

namespace swaptide {

// Windows has no journal stream; its event log is written through calls of its own.
bool IsJournalStream(std::FILE*) { return false; }

}  // namespace swaptide
