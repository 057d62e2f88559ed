#pragma once

#include <QObject>

class QSocketNotifier;

namespace swaptide {

// SIGTERM, SIGHUP and SIGINT turned into a Qt signal on the user-interface thread, so that a
// stop from outside can close the window the normal way; SIGPIPE ignored, so that a closed
// standard output fails a write instead of ending the program. One instance at a time.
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

// Whether a termination signal has arrived, even one whose Received() is still to come.
bool TerminationRequested();

}  // namespace swaptide
