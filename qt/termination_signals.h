#pragma once

#include <QObject>

class QSocketNotifier;

namespace swaptide {

// Catches SIGTERM, SIGHUP and SIGINT from here on, so that one that comes before the event loop
// runs still gets the normal close; one that was ignored when the program started stays ignored.
// Ignores SIGPIPE, so that a closed standard output fails a write instead of ending the program.
// Called first thing in main(); once is enough.
void CatchTerminationSignals();

// The signals caught turned into Qt signals on the user-interface thread, so that a stop from
// outside can close the window the normal way; one that came before this existed is delivered
// once the event loop runs. With `hangupReloads` (a service's convention) SIGHUP asks for the
// settings to be read again instead, and does not count as a termination. Destroying it puts
// back what each signal did before. One instance at a time.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(bool hangupReloads = false, QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void Received();
  void ReloadRequested();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

// Whether a termination signal has arrived, even one whose Received() is still to come. Safe to
// ask from any thread.
bool TerminationRequested();

}  // namespace swaptide
