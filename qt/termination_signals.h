#pragma once

#include <QObject>

class QSocketNotifier;

namespace swaptide {

// Catches SIGTERM, SIGHUP and SIGINT from here on, so that one that comes before the event loop
// runs still gets the normal close; ignores SIGPIPE, so that a closed standard output fails a
// write instead of ending the program. Called first thing in main(); once is enough.
void CatchTerminationSignals();

// The signals caught turned into a Qt signal on the user-interface thread, so that a stop from
// outside can close the window the normal way; one that came before this existed is delivered
// once the event loop runs. One instance at a time.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void Received();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

// Whether a termination signal has arrived, even one whose Received() is still to come. Safe to
// ask from any thread.
bool TerminationRequested();

}  // namespace swaptide
