// The end signals held back around the start of a program (utility.cpp):
// a start and a stop signal must not cross. While the program's thread holds
// SIGTERM, SIGINT and SIGHUP back, none is noted (a signal that comes to
// another thread goes on to the program's thread, see endsignal.cpp); one
// that comes meanwhile waits in the kernel and is noted on release.
#pragma once
#include <csignal>

namespace kui {

void HoldEndSignals(sigset_t* previous);
void ReleaseEndSignals(const sigset_t* previous);

}  // namespace kui
