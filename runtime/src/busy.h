// The blocking waits of the run-time (serial reads and writes, Delay, the
// wait for a started program) call KeepPanelsDrawn every few milliseconds.
// While a callback works, what it set on the panels is drawn at most every
// 50 ms; no user input, timer tick or other callback runs meanwhile (see
// PumpPanels in ui_internal.h). Without panels it does nothing.
#pragma once

void KeepPanelsDrawn();

// Longest sleep between two calls of KeepPanelsDrawn inside a wait, seconds.
constexpr double kBusySliceSeconds = 0.02;
