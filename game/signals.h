#pragma once

namespace zestrons {

// Notes SIGINT and SIGTERM so that the game can save and then end with the usual status.
// The handlers already installed (the back end's, which turn the signal into a terminate
// request) are kept and still called.
void watch_termination_signals();
// The termination signal received so far, 0 when none.
int termination_signal();
// Ends the process by the signal received, with the default action, as if never caught.
[[noreturn]] void die_by_signal(int signo);

}  // namespace zestrons
