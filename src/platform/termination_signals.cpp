/*
 * Routes termination signals through a self-pipe. onSignal writes the signal number as one byte
 * into the non-blocking pipe. The QSocketNotifier on the read end then wakes the event loop, and
 * readPipe turns each byte into a Received emission. pipeFds is file-level state shared by the
 * handler and the object.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signalNumber) {
    // SIGTERM, SIGINT and SIGHUP all fit in one byte, so the number survives the cast.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Async-signal-safe; a full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // On failure no handler is installed and notifier_ stays null, which the destructor checks.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr)
        return;
    // The default handlers come back before the pipe closes, so no late signal writes to a closed
    // descriptor.
    for (const int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    // The read end is non-blocking, so the loop stops once the pipe is drained instead of waiting.
    while (::read(pipeFds[0], &byte, 1) == 1)
        Q_EMIT Received(byte);
}
