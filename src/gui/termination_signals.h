// TerminationSignals: SIGINT, SIGTERM and SIGHUP from a terminal or a session, delivered to the window thread.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace zomera::gui {

// While one lives, the three signals no longer end the process: each is written to a socket pair by the handler
// and announced by `received` on the thread that made the object. One at a time per process.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

  signals:
    void received(int signal);

  private:
    void Drain();

    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zomera::gui
