#include "app/qt/EndOnSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include <QMetaObject>
#include <QSocketNotifier>

namespace quillrow {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end, for the handler.
volatile std::sig_atomic_t writeEnd = -1;

// Async-signal-safe: one write() of one byte to a pipe that never blocks; errno is given
// back as it was, for the code the signal interrupted.
extern "C" void onEndingSignal(int number)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

bool ignoredAtStart(int number)
{
    struct sigaction current {};
    return ::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

EndOnSignals::EndOnSignals(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the signals keep ending the program at once, as without this object
    }
    readEnd_ = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : kEndingSignals) {
        if (!ignoredAtStart(number)) {
            ::sigaction(number, &action, nullptr);
        }
    }
}

EndOnSignals::~EndOnSignals()
{
    if (readEnd_ < 0) {
        return;
    }
    // No handler may write to a descriptor that is closed, or reused by then.
    for (const int number : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == onEndingSignal) {
            current.sa_handler = SIG_DFL;
            ::sigaction(number, &current, nullptr);
        }
    }
    ::close(writeEnd);
    writeEnd = -1;
    ::close(readEnd_);
}

void EndOnSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(readEnd_, &byte, 1) == 1) {
        if (received_ == 0) {
            received_ = byte;
            // After whatever already waits to run, such as a file named on the command line.
            QMetaObject::invokeMethod(
                this, [this] { end_(); }, Qt::QueuedConnection);
        }
    }
}

void EndOnSignals::endBySignal(int number)
{
    if (number == 0) {
        return;
    }
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace quillrow
