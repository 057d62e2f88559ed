#include "tests/support/image_mount.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace swaptide {
namespace {

constexpr off_t kImageSize = 32 << 20;  // sparse: only what the file system writes takes space

// Runs `command` to its end with its output in `log` (a mounted FUSE program keeps none of the
// test's descriptors); throws with that output unless it exits with 0.
void Run(const std::vector<std::string>& command, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(command[0] + ": " + std::strerror(spawned));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(command[0] + " failed: " + FileBytes(log));
  }
}

// Attaches `image` to a free loop device that detaches itself once nothing holds it open any
// more, so that no test run leaves one behind. Returns the device, open.
int AttachLoopDevice(const std::string& image, std::string& device) {
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  const int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
  int loop = -1;
  // Another program may take the free device first: then ask for the next one.
  for (int attempt = 0; loop < 0 && attempt < 100; ++attempt) {
    const int number = ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) break;
    device = "/dev/loop" + std::to_string(number);
    loop = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (loop < 0) break;
    loop_config config{};
    config.fd = std::uint32_t(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(loop, LOOP_CONFIGURE, &config) == 0) break;
    const int error = errno;
    close(loop);
    loop = -1;
    if (error != EBUSY) break;
  }
  const int error = errno;
  close(backing);
  close(control);
  if (loop < 0) throw std::runtime_error("no loop device for " + image + ": " + strerror(error));
  return loop;
}

}  // namespace

std::string ImageMount::Unavailable() {
  if (geteuid() != 0) return "mounting needs root";
  for (const char* device : {"/dev/fuse", "/dev/loop-control"}) {
    const int fd = open(device, O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("no ") + device + ": " + std::strerror(errno);
    close(fd);
  }
  return {};
}

ImageMount::ImageMount(const std::vector<std::string>& format,
                       const std::vector<std::string>& mount) {
  const std::string image = scratch_.Path("image");
  const std::string log = scratch_.Path("log");
  if (mkdir(root_.c_str(), 0755) != 0) throw std::runtime_error("no mount point: " + root_);
  scratch_.WriteFile("image", "");
  if (truncate(image.c_str(), kImageSize) != 0) throw std::runtime_error("no image: " + image);
  std::vector<std::string> formatting = format;
  formatting.push_back(image);
  Run(formatting, log);

  std::string device;
  const int loop = AttachLoopDevice(image, device);
  std::vector<std::string> mounting = mount;
  mounting.insert(mounting.end(), {device, root_});
  try {
    Run(mounting, log);
  } catch (...) {
    close(loop);
    throw;
  }
  // The FUSE program holds the device now, so closing it here does not detach it yet.
  close(loop);
  struct statfs mounted;
  if (statfs(root_.c_str(), &mounted) != 0 || mounted.f_type != FUSE_SUPER_MAGIC) {
    Unmount();
    throw std::runtime_error(mount[0] + " left no FUSE mount on " + root_);
  }
}

ImageMount::~ImageMount() { Unmount(); }

void ImageMount::Unmount() const {
  // The kernel may still be letting go of the last file the test closed.
  for (int attempt = 0; umount2(root_.c_str(), 0) != 0; ++attempt) {
    if (errno == EINVAL) return;  // nothing mounted there
    if (errno != EBUSY || attempt == 50) {
      umount2(root_.c_str(), MNT_DETACH);
      return;
    }
    usleep(100'000);
  }
}

}  // namespace swaptide
