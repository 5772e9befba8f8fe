// The orderly end of a program on SIGTERM, SIGINT and SIGHUP.
//
// A technician's log must hold what reached the module, also when the
// program is killed, its terminal is closed or Ctrl+C is pressed. The
// programs are single-threaded and a signal may come at any moment: in the
// middle of a Modbus exchange, while a popup waits, while the event loop is
// idle. The handler only notes the signal (a flag and a byte on a pipe); the
// program ends in its normal flow, at the first of these points:
//  - the event loop, or the loop of a popup that waits for the user, turns
//    (a watcher on the pipe): the program is idle, or a callback waits for
//    the user between two exchanges;
//  - EndIfSignalled(), which the Modbus masters call before an exchange
//    begins: the exchange in progress ends (its time-out is bounded) and no
//    new one starts. A callback that starts no further exchange ends the
//    program when it returns to the event loop;
//  - the start of another program (utility.h): nothing is started once a
//    signal is noted. The check and the start are one step: the signals
//    are held back meanwhile, and a signal that comes to another thread of
//    the program is passed on to the program's thread, which notes it;
//  - the program's own exit: its exit routines call EndIfSignalled() first,
//    while the log is open, and end with the last check,
//    EndSignalsLastCheck(), which RunUserInterface() also makes when the
//    program's event loop has returned for good. From the last check on the
//    three signals have their default action again: one that comes during
//    the rest of the exit (an end hook, exit's teardown of static objects
//    and of the toolkit) ends the process by that signal at once, with no
//    line in the log, which is closed by then.
// Never in the middle of an exchange: while a serial wait or a Delay keeps
// the panels drawn, the watcher does not end the program.
//
// The end, in this order: the note hook (the program's last log line, which
// names the signal), every serial port closed, the close hook (the logs),
// every stream flushed, and the process ends by the same signal (its default
// action), so that its parent sees what ended it.
//
// Call from the program's one thread (the handler may be entered on any; it
// passes the signal on to the thread that installed it).
#pragma once

// Installs the handlers of the three signals with the program's hooks
// (either may be nullptr). A later call replaces the hooks; the handlers
// and the pipe are made once.
void EndOnSignals(void (*note)(const char* signalName), void (*close)());
// The signal that waits for the end (SIGTERM, SIGINT or SIGHUP), 0 when none.
int EndSignalPending();
// Ends the program as above when a signal waits; returns at once otherwise.
void EndIfSignalled();
// The last check of a program on its way out: ends it as EndIfSignalled()
// when a signal waits; otherwise puts the three signals back to their
// default action (one the program was started to ignore stays ignored),
// with the signals held back meanwhile, so that none falls between the check
// and the default. A later EndOnSignals() installs the handlers again.
//
// For tests: with KELMORA_SIGNAL_AFTER_LAST_CHECK set to SIGTERM, SIGINT or
// SIGHUP, the program sends itself that signal from exit's teardown, as one
// that comes from outside after the last check would.
void EndSignalsLastCheck();
// "SIGTERM", "SIGINT", "SIGHUP"; "signal <n>" for another number.
const char* EndSignalName(int signal);
