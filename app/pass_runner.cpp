#include "app/pass_runner.h"

#include <utility>

namespace swaptide {

void InlinePassRunner::Run(Pass pass, Done done) {
  PassReport report;
  std::exception_ptr failure;
  try {
    report = pass();
  } catch (...) {
    failure = std::current_exception();
  }
  done(std::move(report), failure);
}

ThreadPassRunner::ThreadPassRunner(std::function<void()> wake) : wake_(std::move(wake)) {}

ThreadPassRunner::~ThreadPassRunner() {
  if (thread_.joinable()) thread_.join();
}

// The thread writes report_ and failure_ only; the window's thread reads them once it has joined
// it, so nothing is shared while both run.
void ThreadPassRunner::Run(Pass pass, Done done) {
  if (thread_.joinable()) thread_.join();
  done_ = std::move(done);
  report_ = {};
  failure_ = nullptr;
  ended_ = false;
  thread_ = std::thread([this, pass = std::move(pass)] {
    try {
      report_ = pass();
    } catch (...) {
      failure_ = std::current_exception();
    }
    ended_ = true;
    wake_();
  });
}

void ThreadPassRunner::Finish() {
  if (!done_) return;
  if (thread_.joinable()) thread_.join();
  Deliver();
}

// A wake that comes after Finish, or from a pass before the one now under way, finds nothing
// ended.
void ThreadPassRunner::Deliver() {
  if (!done_ || !ended_) return;
  if (thread_.joinable()) thread_.join();
  // Taken first: `done` may start the next pass.
  const Done done = std::exchange(done_, nullptr);
  done(std::exchange(report_, {}), std::exchange(failure_, nullptr));
}

}  // namespace swaptide
