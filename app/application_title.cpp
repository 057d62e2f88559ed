/*
 * Narrows a view of the path down to the bare name, then lower-cases what follows its first code
 * point.
 */
#include "app/application_title.h"

#include "text/lower_case.h"
#include "text/utf8.h"

namespace swaptide {

std::string ApplicationTitle(std::string_view executablePath) {
  // Without a separator, npos + 1 wraps to 0 and the whole path is kept.
  std::string_view name = executablePath.substr(executablePath.find_last_of("\\/") + 1);
  name = name.substr(0, name.find('.'));
  if (name.empty()) return {};
  std::size_t first = 0;
  NextCodePoint(name, first);
  return std::string(name.substr(0, first)) + LowerCase(name.substr(first));
}

}  // namespace swaptide
