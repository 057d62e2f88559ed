#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "qt/kept_capabilities.h"
#include "system/diagnostics.h"
#include "system/ignore_result.h"

namespace swaptide {

void DropUnneededCapabilities() {
  if (geteuid() == 0) return;
  // No capability goes on to a program started from here. A kernel that refuses this (before
  // 4.3) has no ambient capabilities to pass on.
  IgnoreResult(prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0));
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  const unsigned word = CAP_LEASE / 32;
  const __u32 lease = 1u << (CAP_LEASE % 32);
  bool others = false;
  for (unsigned i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i) {
    const __u32 keep = i == word ? lease : 0;
    others |= ((data[i].permitted | data[i].effective | data[i].inheritable) & ~keep) != 0;
    data[i].permitted &= keep;
    data[i].effective &= keep;
    data[i].inheritable = 0;
  }
  if (!others) return;
  if (syscall(SYS_capset, &header, data) != 0) {
    PrintDiagnostic(LogPriority::kWarning,
                    std::string("Cannot drop the capabilities it does not need: ") + strerror(errno));
  }
}

}  // namespace swaptide
