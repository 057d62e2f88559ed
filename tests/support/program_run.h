#pragma once
// A program run to its end as a child process, with what it printed caught: no toolkit needed.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace swaptide {

struct ProgramResult {
  int status;  // the exit status; -1 when a signal ended it
  std::string out;
  std::string err;
};

// Runs `argv` (argv[0] the program's path) with this process's environment, standard input a
// pipe already closed, as under a service manager.
inline ProgramResult RunProgram(const std::vector<std::string>& argv) {
  int input[2], output[2], errors[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for a child");
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  close(input[0]);
  close(input[1]);
  close(output[1]);
  close(errors[1]);
  ProgramResult result{-1, {}, {}};
  // Both pipes drained together, so that a child filling one is never left blocked on it.
  pollfd open[] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  std::string* into[] = {&result.out, &result.err};
  int left = 2;
  while (left > 0) {
    if (poll(open, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(open[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(open[i].fd);
        open[i].fd = -1;
        --left;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace swaptide
