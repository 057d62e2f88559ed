/*
 * Trims blanks first, then one matching pair of quotes, so blanks inside the quotes stay.
 */
#include "app/typed_path.h"

namespace swaptide {

std::string PathAsMeant(std::string_view typed) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = typed.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::string_view path = typed.substr(first, typed.find_last_not_of(kBlanks) - first + 1);
  // The size check keeps a lone quote from serving as both ends.
  if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') &&
      path.back() == path.front()) {
    path = path.substr(1, path.size() - 2);
  }
  return std::string(path);
}

}  // namespace swaptide
