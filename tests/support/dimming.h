// The dimming of the controls that start Modbus traffic, as the tests of the
// configuration programs check it: the dimmed attribute of a list of
// controls now, or at each redraw of the panels while one click's road runs.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "uitest.h"
#include "userint.h"

namespace testsupport {

// A control on a tab page, by the page's handle variable.
struct PageCtrl {
    int* page;
    int control;
};

// The dimmed attribute of each control of the list, in its order (-1 when
// the control does not exist).
inline std::vector<int> DimmedStates(const std::vector<PageCtrl>& list) {
    std::vector<int> out;
    for (const PageCtrl& c : list) {
        int d = -1;
        GetCtrlAttribute(*c.page, c.control, ATTR_DIMMED, &d);
        out.push_back(d);
    }
    return out;
}

// Runs `run` (one click) and takes the states at each redraw of the panels
// during it at which `inside` holds, that is while the road is under way.
// The run-time redraws while the program waits for the module or in a
// Delay, at most every 50 ms.
inline std::vector<std::vector<int>> DimmedDuring(const std::vector<PageCtrl>& list,
                                                  const std::function<bool()>& inside,
                                                  const std::function<void()>& run) {
    std::vector<std::vector<int>> seen;
    UiTest_SetDrawHook([&] {
        if (inside()) seen.push_back(DimmedStates(list));
    });
    run();
    UiTest_SetDrawHook(nullptr);
    return seen;
}

// The controls of the list whose state is not the expected one (dimmed, but
// for the ones in `usable`): "page 1 control 127 dimmed 0; ...", "" when all
// are as expected. Page numbers count from 1 by `pages`.
inline std::string DimMismatch(const std::vector<PageCtrl>& list, const std::vector<int>& states,
                               const std::vector<PageCtrl>& usable, const std::vector<int*>& pages) {
    std::set<std::pair<int*, int>> free;
    for (const PageCtrl& u : usable) free.insert({u.page, u.control});
    std::string out;
    for (size_t i = 0; i < list.size() && i < states.size(); i++) {
        const int want = free.count({list[i].page, list[i].control}) ? 0 : 1;
        if (states[i] == want) continue;
        int page = 0;
        for (size_t p = 0; p < pages.size(); p++)
            if (pages[p] == list[i].page) page = static_cast<int>(p) + 1;
        out += "page " + std::to_string(page) + " control " + std::to_string(list[i].control) + " dimmed " +
               std::to_string(states[i]) + "; ";
    }
    return out;
}

}  // namespace testsupport
