#include "system/diagnostics.h"

namespace swaptide {

// Windows has no journal stream; its event log is written through calls of its own.
bool IsJournalStream(std::FILE*) { return false; }

// A console's two handles are told apart by what they are; nothing is said twice there.
bool StandardStreamsShared() { return false; }

}  // namespace swaptide
