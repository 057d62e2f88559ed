/*
 * Has a shell pipe find into rename.ul and blocks until it ends, turning a failed start, a failed
 * wait or a non-zero exit into an exception. The entries are chosen by the same case-insensitive
 * prefix as in the floor pass.
 */
#include "bench/peer_pass.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "bench/received_names.h"

extern char** environ;

namespace swaptide::bench {

void PeerPass(const std::string& dir, std::string_view from, std::string_view to) {
  // The directory comes from the command line, so it reaches the shell as an argument,
  // never as part of the script.
  std::string script =
      "find \"$1\" -maxdepth 1 -iname \"$2\" -print0 | xargs -0 rename.ul -a -o \"$3\" \"$4\"";
  std::string shell = "sh";
  std::string pattern = RapidScanPrefix(from) + "*";
  std::string fromText(from);
  std::string toText(to);
  std::string dirText = dir;
  std::string dashC = "-c";
  // After the script, the shell takes the next argument as $0, so the second "sh" fills that place
  // and the directory, pattern, `from` and `to` become $1 to $4.
  char* argv[] = {shell.data(),   dashC.data(),    script.data(), shell.data(), dirText.data(),
                  pattern.data(), fromText.data(), toText.data(), nullptr};
  pid_t pid;
  if (const int error = posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ))
    throw std::system_error(error, std::generic_category(), "posix_spawn /bin/sh");
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the find | rename.ul pipeline failed with status " +
                             std::to_string(status));
}

}  // namespace swaptide::bench
