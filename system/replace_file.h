#pragma once
// A file replaced whole, so that whoever reads it (a monitor, at any moment, or after a power
// cut) finds the old content or the new, never a part of either.

#include <stdexcept>
#include <string>
#include <string_view>

namespace swaptide {

class ReplaceFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `content` to a new file beside `path` (a name a text-file collector skips), syncs it,
// then renames it over `path` and syncs the folder where it can. The old file, if any, stays
// until the rename. Throws ReplaceFileError with the system's reason when the file could not be
// replaced; nothing is left behind then.
void ReplaceFileContent(const std::string& path, std::string_view content);

}  // namespace swaptide
