#pragma once
// Runs a piece of a test as another user, in a child process of its own with no capability left,
// and hands back what it produced. Needs root.

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace swaptide {

// What `part` returned, run in a child as the user and group `id`; nothing when the child could
// not become that user or did not end normally.
inline std::optional<std::string> AsUser(uid_t id, const std::function<std::string()>& part) {
  int result[2];
  if (pipe2(result, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) {
      _exit(2);
    }
    const std::string text = part();
    _exit(write(result[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 3);
  }
  close(result[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(result[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace swaptide
