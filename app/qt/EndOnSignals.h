#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace quillrow {

// Ends the program as Exit does when SIGTERM, SIGHUP or SIGINT arrives (a closed
// terminal, a log-out, kill or Ctrl+C), so that a calibration set during the run is not
// lost. The signal handler only writes the signal's number into a pipe; Qt's event loop
// reads it and runs end after whatever was already waiting to run. Each handler serves one
// signal (SA_RESETHAND): the same signal again ends the program at once, even while its
// event loop is busy. A signal that the program was started with ignored (nohup, a job
// started in the background) stays ignored. One object at a time.
class EndOnSignals : public QObject {
public:
    explicit EndOnSignals(std::function<void()> end, QObject* parent = nullptr);
    ~EndOnSignals() override;
    EndOnSignals(const EndOnSignals&) = delete;
    EndOnSignals& operator=(const EndOnSignals&) = delete;

    // The first of the signals that arrived, 0 while none has.
    int signalReceived() const { return received_; }

    // For the very end, once the program has ended as Exit does and Qt is gone: ends the
    // process by the signal received, as the signal would have, so that whoever started
    // it sees why it ended (a shell shows 143 for SIGTERM). Returns at once for 0.
    static void endBySignal(int number);

private:
    void readPipe();

    std::function<void()> end_;
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

} // namespace quillrow
