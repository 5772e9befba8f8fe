// panelshot <file.json|Name.uir> <outdir>: draws every panel of a panel file,
// and every page of its tab controls, into PNG files without a display.
// Menu bars are drawn on the first panel. Callbacks named in the file need not
// exist: nothing is run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <climits>
#include <sys/stat.h>
#include <vector>

#include "uitest.h"
#include "userint.h"

namespace {

std::string BaseName(const std::string& file) {
    std::string b = file;
    auto slash = b.find_last_of("/\\");
    if (slash != std::string::npos) b = b.substr(slash + 1);
    auto dot = b.rfind('.');
    if (dot != std::string::npos) b = b.substr(0, dot);
    return b;
}

int Save(int panel, const std::string& path) {
    int r = UiTest_SavePanelImage(panel, path.c_str());
    if (r < 0) std::fprintf(stderr, "panelshot: cannot write %s (%d)\n", path.c_str(), r);
    else std::printf("%s\n", path.c_str());
    return r;
}

// Every page of every tab control of the panel, nested pages too.
int ShotPages(int top, int panel, const std::string& prefix) {
    int failures = 0;
    for (int tab : UiTest_TabControls(panel)) {
        int page = 0;
        for (int i = 0; GetPanelHandleFromTabPage(panel, tab, i, &page) == 0; ++i) {
            SetActiveTabPage(panel, tab, i);
            std::string name = prefix + "_tab" + std::to_string(tab) + "_page" + std::to_string(i);
            if (Save(top, name + ".png") < 0) ++failures;
            failures += ShotPages(top, page, name);
        }
        SetActiveTabPage(panel, tab, 0);
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: panelshot <file.json|Name.uir> <outdir>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string file = argv[1];
    // A file named on the command line is that file, wherever it is.
    if (char* real = realpath(argv[1], nullptr)) {
        file = real;
        std::free(real);
    }
    const std::string out = argv[2];
    mkdir(out.c_str(), 0755);
    UiTest_AllowUnknownCallbacks(true);
    std::vector<int> panels, bars;
    if (UiTest_PanelFileIds(file.c_str(), &panels, &bars) < 0) {
        std::fprintf(stderr, "panelshot: %s\n", UILastError());
        return 1;
    }
    const std::string base = out + "/" + BaseName(file);
    int failures = 0;
    bool barShown = false;
    for (int id : panels) {
        int h = LoadPanel(0, file.c_str(), id);
        if (h < 0) {
            std::fprintf(stderr, "panelshot: %s\n", UILastError());
            ++failures;
            continue;
        }
        if (!barShown && !bars.empty()) {
            if (LoadMenuBar(h, file.c_str(), bars.front()) < 0) std::fprintf(stderr, "panelshot: %s\n", UILastError());
            barShown = true;
        }
        DisplayPanel(h);
        ProcessSystemEvents();
        std::string name = base + "_panel" + std::to_string(id);
        if (Save(h, name + ".png") < 0) ++failures;
        failures += ShotPages(h, h, name);
        DiscardPanel(h);
        ProcessSystemEvents();
    }
    return failures ? 1 : 0;
}
