// Test interface of the serial ports: what a program asked of each port, as
// it reached the port layer, in the order it came. A test reads the history
// after a road has run, so a time-out that the test sets afterwards is
// simply a later entry and never hides the program's own.
//
// Off until a test turns it on; a program never does.
#pragma once
#include <string>
#include <vector>

struct ComCall {
    enum Kind { Open, TimeOut };
    Kind kind = Open;
    // Open (OpenComConfig; OpenCom too): the name as given ("COM9" or a
    // device path), the device it led to ("" when none), the line settings
    // and queue sizes asked for.
    std::string name;
    std::string device;
    long baud = 0;
    int parity = 0, dataBits = 0, stopBits = 0;
    int inputQueue = 0, outputQueue = 0;
    // TimeOut (SetComTime): the seconds asked for.
    double seconds = 0;
    // What the call returned: 0, or a negative port error.
    int result = 0;
};

// On: each open and time-out of every port is recorded from here on (the
// history starts empty). Off: nothing is recorded and the history goes.
void ComTest_Record(bool on);
// The calls on one port since recording began, oldest first.
std::vector<ComCall> ComTest_Calls(int port);
// Forgets what was recorded; recording goes on.
void ComTest_ClearCalls();
