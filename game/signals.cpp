/*
 * Records SIGINT and SIGTERM in a flag the game polls, passing each on to the handler that was
 * installed before, and lets the game later end itself by that same signal.
 * watch_termination_signals must run first, because it fills previous_int and previous_term, which
 * on_signal reads. die_by_signal restores the default action, unblocks the signal and raises it.
 */
#include "game/signals.h"

#include <csignal>
#include <cstdlib>

#include <signal.h>
#include <unistd.h>

namespace zestrons {

namespace {

volatile std::sig_atomic_t received = 0;
struct sigaction previous_int;
struct sigaction previous_term;

void on_signal(int signo) {
    received = signo;
    // Only SIGINT and SIGTERM are installed here, so any number other than SIGINT picks the
    // SIGTERM record.
    const struct sigaction& prev = signo == SIGINT ? previous_int : previous_term;
    if (prev.sa_flags & SA_SIGINFO) {
        if (prev.sa_sigaction) prev.sa_sigaction(signo, nullptr, nullptr);
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler) {
        prev.sa_handler(signo);
    }
}

void watch(int signo, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, &previous);
}

}  // namespace

void watch_termination_signals() {
    watch(SIGINT, previous_int);
    watch(SIGTERM, previous_term);
}

int termination_signal() {
    return received;
}

void die_by_signal(int signo) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signo);
    // Reached only if the raised signal does not end the process; 128 + signo is the shell's
    // status for death by a signal, e.g. 143 for SIGTERM (15).
    _exit(128 + signo);
}

}  // namespace zestrons
