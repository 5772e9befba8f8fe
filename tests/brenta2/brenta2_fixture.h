// Brenta's panel work beyond read and write, in-process and headless against
// the simulator: the Brenta fixture with the suite's own language database
// and help pages in the working folder.
#pragma once
#include <set>
#include <tuple>

#include "../brenta/brenta_fixture.h"
#include "../support/encode.h"
#include "brenta2.h"
#include "status.h"

namespace b2 {
using namespace bt;

using testsupport::Encode;

using testsupport::Write;

// Brenta with the suite's own language database and help pages.
inline const testsupport::ProgramLiterals kBrenta2 = [] {
    testsupport::ProgramLiterals l = kBrenta;
    l.languageTextForm = nullptr;
    l.rscLink = true;
    return l;
}();

class Brenta2Test : public BrentaTest {
protected:
    Brenta2Test() : BrentaTest(kBrenta2) {}

    // A started Brenta on a quiet module (no noise on the measured values).
    void Start(int firmware = 11) {
        SimModule m = Module(firmware);
        m.jitter = 0;
        StartProgramRead(m, "COM9\n2");
    }

    // The single-register writes the module received from frame `from` on;
    // a write repeated right after itself (a retry) counts once.
    std::vector<Write> Writes(size_t from) { return SingleWritesFrom(from, false); }

    int Dimmed(int panel, int control) {
        int d = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &d);
        return d;
    }
    int TimerOn(int panel, int control) {
        int on = -1;
        GetCtrlAttribute(panel, control, ATTR_ENABLED, &on);
        return on;
    }
    int Colour(int panel, int control) {
        int c = -1;
        GetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, &c);
        return c;
    }
};

}  // namespace b2
