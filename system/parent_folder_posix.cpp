/*
 * Splits a path by its text alone, without asking the file system.
 */
#include "system/parent_folder.h"

namespace swaptide {

std::optional<ParentFolder> ParentOf(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed.empty() || trimmed == "/") return std::nullopt;
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ParentFolder{".", trimmed};
  std::string folder = trimmed.substr(0, slash);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // An empty folder means the last slash was the leading one: "/srv" gives "/" and "srv".
  return ParentFolder{folder.empty() ? "/" : folder, trimmed.substr(slash + 1)};
}

}  // namespace swaptide
