#pragma once
// A real file system on a loop device, mounted by its FUSE program, for one test: the image and
// the mount point sit in a scratch directory of their own, so that concurrent runs never meet.

#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace swaptide {

class ImageMount {
 public:
  // Why this machine cannot mount at all (not root, no /dev/fuse, no loop device); empty when it
  // can.
  static std::string Unavailable();

  // Makes an image, formats it with `format` (the image's path appended), attaches it to a free
  // loop device and mounts that with `mount` (device and mount point appended). Throws, with the
  // program's own words, when a step fails.
  ImageMount(const std::vector<std::string>& format, const std::vector<std::string>& mount);
  // Unmounts; the loop device lets go of the image as soon as the FUSE program has ended.
  ~ImageMount();
  ImageMount(const ImageMount&) = delete;
  ImageMount& operator=(const ImageMount&) = delete;

  const std::string& Root() const { return root_; }

 private:
  void Unmount() const;

  const ScratchDirectory scratch_;
  const std::string root_ = scratch_.Path("mount");
};

}  // namespace swaptide
