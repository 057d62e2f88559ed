/*
 * Builds a name prefix, tests names for it ignoring ASCII case and replaces text by exact bytes,
 * so a name that passes the test can still come back unchanged.
 */
#include "rename/file_names.h"

namespace swaptide {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string SearchPrefix(std::string_view from) {
  std::string prefix;
  // The fixed parts take 14 bytes, so 16 covers them.
  prefix.reserve(16 + 2 * from.size());
  prefix.append("H-000-").append(from).append("__-").append(from).append("_RSS_");
  return prefix;
}

bool HasPrefixIgnoringAsciiCase(std::string_view name, std::string_view prefix) {
  // Keeps name[i] below in range; an empty prefix matches every name.
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(name[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

std::string RenamedName(std::string_view name, std::string_view from, std::string_view to) {
  // An empty `from` occurs everywhere and nowhere; the name stays as it is.
  if (from.empty()) return std::string(name);
  std::string renamed;
  renamed.reserve(name.size() + 2 * to.size());
  std::size_t done = 0;
  for (std::size_t found = name.find(from); found != std::string_view::npos;
       found = name.find(from, done)) {
    renamed.append(name, done, found - done).append(to);
    // Resumes after the match in `name`: "aaa" with "aa" to "b" gives "ba".
    done = found + from.size();
  }
  renamed.append(name, done);
  return renamed;
}

}  // namespace swaptide
