#pragma once
// Which writer check is in force for the files of a directory on Linux: the kernel's read lease,
// or, where none can be had, the files' times. Said once for each directory scanned, so that an
// operator learns when the kernel's answer is not to be had and what gives it.

#include <string>

namespace swaptide {

// What decides the check.
struct LeaseFacts {
  bool leasesEnabled = true;        // fs.leases-enable
  bool networkMount = false;        // NFS, SMB or a FUSE share: see NetworkFileSystem, OnFuseShare
  bool leaseForEveryOwner = false;  // CAP_LEASE in the effective set
  std::string user;                 // the program's user, whose own files give a lease
  std::string directoryOwner;       // the directory's owner, taken for the received files' owner
};

// The facts for the directory `path`; those it cannot learn are left as the defaults.
LeaseFacts LeaseFactsFor(const std::string& path);

// The check `facts` leave in force, in words that follow "Writer check for <directory>: ": what
// it is and, where it is the files' times, why and what would give the kernel's lease.
std::string DescribeLeaseCheck(const LeaseFacts& facts);

// Whether a file system of this statfs type refuses leases where its server granted no
// delegation or oplock, so that a refusal says nothing of a writer.
bool NetworkFileSystem(long type);

// Whether the open file or directory `fd` lies on a FUSE share (sshfs, smbnetfs): FUSE on no
// block device, whose files the server or another client may be writing, which a lease granted
// by this machine's kernel never sees.
bool OnFuseShare(int fd);

}  // namespace swaptide
