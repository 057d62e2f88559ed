#pragma once
// Where a pass runs. A front-end runs it on a thread of its own, so that the window goes on
// answering while a backlog is renamed, and hears of its end between its other events; the rules'
// tests run it at once. One pass at a time.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "rename/rename_pass.h"

namespace swaptide {

class PassRunner {
 public:
  using Pass = std::function<PassReport()>;
  // What the pass returned, or the failure that escaped it.
  using Done = std::function<void(PassReport report, std::exception_ptr failure)>;

  virtual ~PassRunner() = default;

  // Runs `pass`, then `done` on the window's thread, never from within this call's caller's
  // handler unless the pass runs at once. No second Run before the first's `done`.
  virtual void Run(Pass pass, Done done) = 0;
  // Waits for the pass under way, if any, and calls its `done` now: the close cannot wait for the
  // event loop.
  virtual void Finish() = 0;
};

// Runs each pass at once, on the calling thread.
class InlinePassRunner : public PassRunner {
 public:
  void Run(Pass pass, Done done) override;
  void Finish() override {}
};

// Runs each pass on a thread of its own. When one ends, `wake` is called from that thread; the
// front-end then has Deliver called on the window's thread between its events.
class ThreadPassRunner : public PassRunner {
 public:
  explicit ThreadPassRunner(std::function<void()> wake);
  // Waits for the pass under way, without calling its `done`.
  ~ThreadPassRunner() override;
  ThreadPassRunner(const ThreadPassRunner&) = delete;
  ThreadPassRunner& operator=(const ThreadPassRunner&) = delete;

  void Run(Pass pass, Done done) override;
  void Finish() override;
  // On the window's thread, after `wake`: calls the ended pass's `done`, unless Finish has.
  void Deliver();

 private:
  const std::function<void()> wake_;
  std::thread thread_;
  Done done_;  // of the pass under way or ended, until it is called
  PassReport report_;
  std::exception_ptr failure_;
  std::atomic<bool> ended_{false};  // the thread has left report_ and failure_
};

}  // namespace swaptide
