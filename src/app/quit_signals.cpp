#include "quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace quarvel::app {

namespace {

// The handler only writes one byte to a pipe (all it may safely do); the event loop reads it.
int g_pipe[2] = {-1, -1};
QPointer<QWidget> g_target;
QSocketNotifier* g_notifier = nullptr;

void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);  // a full pipe already says it
    errno = saved;
}

sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, sig);
    return set;
}

}  // namespace

bool CatchQuitSignals() {
    const sigset_t set = QuitSignals();
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    bool ok = true;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ok = ::sigaction(sig, &sa, nullptr) == 0 && ok;
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);  // one held until now is handled here
    return ok;
}

void CloseOnQuitSignals(QWidget& window) {
    g_target = &window;
    if (g_pipe[0] < 0 || g_notifier != nullptr) return;
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(g_notifier, &QSocketNotifier::activated, qApp, [] {
        char buf[64];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        if (g_target) g_target->close();
    });
    QObject::connect(qApp, &QObject::destroyed, [] { g_notifier = nullptr; });
}

}  // namespace quarvel::app
