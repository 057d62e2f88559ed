/*
 * Splits a Windows path by its text alone, taking both slashes as separators and never cutting
 * into the root.
 */
#include "system/parent_folder.h"

namespace swaptide {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:", "C:\" and "\\server\share\" name roots.
std::size_t RootLength(const std::string& path) {
  // For "C:" path[2] is the string's terminating null, so the root is 2 long.
  if (path.size() >= 2 && path[1] == ':') return IsSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t end = path.find_first_of("\\/", 2);
    if (end == std::string::npos) return path.size();
    end = path.find_first_of("\\/", end + 1);
    // The separator after the share belongs to the root, so "\\server\share\x" splits into
    // "\\server\share\" and "x".
    return end == std::string::npos ? path.size() : end + 1;
  }
  return IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::optional<ParentFolder> ParentOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::size_t root = RootLength(path);
  std::string trimmed = path;
  while (trimmed.size() > root && IsSeparator(trimmed.back())) trimmed.pop_back();
  if (trimmed.size() <= root) return std::nullopt;
  std::size_t separator = trimmed.find_last_of("\\/");
  // No separator after the root: "C:\data" gives "C:\" and "data", "C:data" gives "C:" and "data".
  if (separator == std::string::npos || separator < root) {
    return ParentFolder{root ? trimmed.substr(0, root) : ".", trimmed.substr(root)};
  }
  std::string folder = trimmed.substr(0, separator);
  while (folder.size() > root && IsSeparator(folder.back())) folder.pop_back();
  if (folder.size() < root) folder = trimmed.substr(0, root);
  return ParentFolder{folder, trimmed.substr(separator + 1)};
}

}  // namespace swaptide
