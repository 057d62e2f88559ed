/*
 * Builds the journal's priority mark: kWarning, 4, gives "<4>".
 */
#include "system/diagnostics.h"

namespace swaptide {

std::string PriorityPrefix(LogPriority priority) {
  return '<' + std::to_string(static_cast<int>(priority)) + '>';
}

}  // namespace swaptide
