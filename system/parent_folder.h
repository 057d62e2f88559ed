#pragma once
// The folder a path names its last part in, as a watch on a directory not there yet needs it.

#include <optional>
#include <string>

namespace swaptide {

struct ParentFolder {
  std::string folder;  // the path without its last part
  std::string name;    // the last part
};

// `path` split before its last part; nothing for a root or an empty path. A path of one part
// lies in the current folder.
std::optional<ParentFolder> ParentOf(const std::string& path);

}  // namespace swaptide
