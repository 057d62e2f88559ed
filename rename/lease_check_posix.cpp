/*
 * Gathers what decides the writer check for a directory and puts the result into words.
 * LeaseFactsFor does all the asking of the system, and DescribeLeaseCheck works from the facts
 * alone, so its wording can be had for made-up facts too. A probe that fails reports no error: it
 * leaves a fallback value, and the description follows from that.
 */
#include <linux/capability.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "rename/lease_check.h"

namespace swaptide {
namespace {

// A user's name, or its number where the system has no name for it.
std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // An unknown uid also returns 0, with `found` left null, so both are tested. The name lies in
  // `buffer` and is copied out on return.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_name;
  }
  return "user " + std::to_string(uid);
}

bool HasCapLease() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  // The capability set comes in 32-bit words: CAP_LEASE is 28, so this tests bit 28 of word 0.
  return data[CAP_LEASE / 32].effective & (1u << (CAP_LEASE % 32));
}

// FUSE on a block device (ntfs-3g, exfat-fuse: "fuseblk") has every writer on this machine;
// without one, the files may live on another.
bool FuseShare(const struct statfs& fileSystem, const struct stat& status) {
  return fileSystem.f_type == FUSE_SUPER_MAGIC && major(status.st_dev) == 0;
}

}  // namespace

bool OnFuseShare(int fd) {
  struct statfs fileSystem;
  struct stat status;
  return fstatfs(fd, &fileSystem) == 0 && fstat(fd, &status) == 0 && FuseShare(fileSystem, status);
}

bool NetworkFileSystem(long type) {
  switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

LeaseFacts LeaseFactsFor(const std::string& path) {
  LeaseFacts facts;
  int enabled = 1;
  if (std::ifstream("/proc/sys/fs/leases-enable") >> enabled) facts.leasesEnabled = enabled != 0;
  struct statfs fileSystem;
  struct stat status;
  const bool looked = stat(path.c_str(), &status) == 0;
  if (statfs(path.c_str(), &fileSystem) == 0) {
    facts.networkMount = NetworkFileSystem(fileSystem.f_type) ||
                         (looked && FuseShare(fileSystem, status));
  }
  facts.leaseForEveryOwner = HasCapLease();
  facts.user = UserName(geteuid());
  // Where stat failed, the user stands in as owner, so that no difference of owners is reported
  // that was never seen.
  facts.directoryOwner = looked ? UserName(status.st_uid) : facts.user;
  return facts;
}

std::string DescribeLeaseCheck(const LeaseFacts& facts) {
  const std::string times = "5 seconds without a write, since ";
  const std::string lease = " for the kernel's lease";
  // The order matters: neither the capability nor ownership helps while leases are off or the
  // mount is remote, so those two are ruled out first.
  if (!facts.leasesEnabled) {
    return times + "leases are switched off; set fs.leases-enable to 1" + lease;
  }
  if (facts.networkMount) {
    return times + "it is on a network mount; run the program on the file server" + lease;
  }
  if (facts.leaseForEveryOwner) return "the kernel's lease, on files of every owner";
  if (facts.directoryOwner != facts.user) {
    const std::string& owner = facts.directoryOwner;
    // Owner "ftp" gives "run as ftp or as root"; owner "root" just "run as root".
    return times + "the directory belongs to " + owner + ", not to " + facts.user + "; run as " +
           (owner == "root" ? owner : owner + " or as root") + lease;
  }
  return "the kernel's lease on files of " + facts.user +
         " (other users' files: 5 seconds without a write)";
}

}  // namespace swaptide
