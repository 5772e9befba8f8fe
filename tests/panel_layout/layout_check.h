// What a technician sees of a panel file, checked headless: no two visible
// controls of a page drawn over each other (apart from the overlays a program
// makes on purpose, listed per program with the reason), and every text that
// a control can show fits the control. A Checker samples the panels of a
// loaded program in each state a test drives it to (each language, each
// status text, each item of its rings ...), and reports what it found.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layout {

// A page of a panel file: -1 the main panel's own controls, 0, 1 ... the
// pages of its tab control.
struct Allowed {
    int page;
    std::vector<int> over, under;  // any control of one group may lie over any of the other
    const char* why;               // what the program does with them
};

class Checker {
public:
    // file: the panel file's name without .json ("G32"), read from
    // SOURCE_DIR/data/panels; mainPanel: the loaded panel 1; tab: its tab
    // control (0 when it has none).
    Checker(const std::string& file, int mainPanel, int tab);

    // Measures every page as the panels show it now; `state` names the state
    // in the findings ("language 2, status 4").
    void Sample(const std::string& state);

    // The findings, one line each: overlaps not allowed (and pictures or texts
    // seen through the one in front of them, allowed or not), and texts wider
    // than their control (the widest text met, in which state).
    std::vector<std::string> Overlaps(const std::vector<Allowed>& allowed) const;
    std::vector<std::string> Widths() const;
    // Every (page, control) pair that overlapped at some sample, allowed or
    // not (for the allow-list's own check: each entry is needed).
    const std::set<std::string>& AllPairs() const { return pairs_; }
    // Whether an allow-list entry matched any overlap.
    bool Used(const Allowed& a) const;

    struct Ctrl {
        int id;
        std::string kind;
        int width;  // as the panel file gives it
    };
    struct Page {
        int index;   // -1 main panel
        int handle;  // panel handle
        std::vector<Ctrl> ctrls;
    };

private:
    struct Overlap {
        int page, a, b;  // a < b; labels as negative ids
        std::string state, detail;
    };
    struct Width {
        int need = 0, room = 0;
        std::string text, state;
    };
    std::string file_;
    std::vector<Page> pages_;
    std::map<std::string, Overlap> overlaps_;  // by page/pair
    std::map<std::string, Width> widths_;      // by page/control/part, widest over room
    std::map<std::string, std::string> seeThrough_;  // by page/pair: pictures and texts mixed
    std::set<std::string> pairs_;
};

// The ids of a panel file's panel 1 and its tab pages, with their kinds.
std::vector<Checker::Page> PagesOfFile(const std::string& file);

// Joins findings into one message.
std::string Lines(const std::vector<std::string>& v);

}  // namespace layout
