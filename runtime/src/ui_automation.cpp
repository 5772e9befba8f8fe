// Automation scripts: KELMORA_AUTOMATION=<file> makes a program run the
// script's steps inside RunUserInterface, as a user at the panel would
// (data/panels/README.md, "Automation scripts"). Popups are answered at once
// (pictured first when a step asked for it) and written to the transcript
// KELMORA_AUTOMATION_LOG.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui_internal.h"
#include "uitest.h"

namespace kui {
namespace {

// The panel as a script names it: "G20:1", a tab page "G20:1/2:1".
std::string PanelName(const Panel* p) {
    // Walks up from a tab page to the panel that holds it, putting "/tab:page" in front of the
    // tail at each level. For example, a page with tabCtrl 2 and pageIndex 1 whose parent has
    // fileBase "G20" and resId 1 gives "G20:1/2:1". If the chain breaks or goes past 16 levels,
    // the result is "panel" plus whatever tail was built.
    std::string tail;
    for (int depth = 0; p && depth < 16; ++depth) {
        if (p->tabCtrl == 0) return p->fileBase.toStdString() + ":" + std::to_string(p->resId) + tail;
        tail = "/" + std::to_string(p->tabCtrl) + ":" + std::to_string(p->pageIndex) + tail;
        p = FindPanel(p->parent);
    }
    return "panel" + tail;
}

// Why the user cannot use the panel now ("" when they can): a panel, and
// every panel that holds it, is shown and not dimmed; a tab page is visible
// and not dimmed, its tab control is visible and not dimmed, and it is the
// page shown or one whose tab the user can click (TabPageReachable).
std::string PanelBlocked(const Panel* p) {
    // Each pass checks either a plain panel and climbs to its parent, or a tab page against its
    // tab control and climbs to the page's owner. Past 16 levels it gives up, which also stops a
    // loop in the parent links.
    for (int depth = 0; p; ++depth) {
        if (depth > 16) return "its panels nest too deep";
        if (p->tabCtrl == 0) {
            if (!p->visible) return "panel " + PanelName(p) + " is not shown";
            if (p->dimmed) return "panel " + PanelName(p) + " is dimmed";
            // A top-level panel (parent 0) that is shown and not dimmed ends the climb with no
            // reason.
            if (p->parent == 0) return "";
            p = FindPanel(p->parent);
            if (!p) return "its panel has gone";
            continue;
        }
        // A tab page's parent is the panel holding the tab control. The page index is
        // range-checked before pages is indexed.
        const Panel* owner = FindPanel(p->parent);
        const Ctrl* tab = owner ? FindCtrl(owner->handle, p->tabCtrl) : nullptr;
        if (!tab || p->pageIndex < 0 || p->pageIndex >= static_cast<int>(tab->pages.size()))
            return "its tab page has gone";
        const std::string tabName = "tab control " + std::to_string(p->tabCtrl) + " of " + PanelName(owner);
        const std::string page = "page " + std::to_string(p->pageIndex) + " of " + tabName;
        const TabPage& pg = tab->pages[static_cast<std::size_t>(p->pageIndex)];
        if (!tab->visible) return tabName + " is hidden";
        if (tab->dimmed) return tabName + " is dimmed";
        if (!pg.visible) return page + " is hidden";
        if (pg.dimmed) return page + " is dimmed";
        // The active page always counts as reachable; any other page is reachable only if
        // TabPageReachable says so.
        if (p->pageIndex != tab->activePage && !TabPageReachable(*tab, p->pageIndex))
            return page + " is out of reach: the tab control lets the user open its first page only";
        // The owner is then checked as an ordinary panel on the next pass.
        p = owner;
    }
    return "";
}

}  // namespace

// A control the user can operate is visible and not dimmed, on a panel the
// user can use (PanelBlocked); control 0 is the panel itself. Values are
// typed or chosen only in controls that are no indicators.
std::string UserCannotOperate(int panel, int control, bool typing) {
    Panel* p = nullptr;
    const Ctrl* c = nullptr;
    if (control != 0) {
        // FindCtrl reports the panel through p, so a null c with a found p means only the control
        // is missing.
        c = FindCtrl(panel, control, &p);
        if (!c) return p ? "there is no such control" : "the panel is not loaded";
        if (!c->visible) return "it is hidden";
        if (c->dimmed) return "it is dimmed";
        // Only value steps pass typing, so clicks and commits still reach indicators.
        if (typing && c->indicator) return "it is an indicator";
    } else {
        p = FindPanel(panel);
        if (!p) return "the panel is not loaded";
    }
    // The control's own reasons come first; only then are its panel and the panels holding it
    // checked.
    return PanelBlocked(p);
}

// A menu item the user can choose is not dimmed, nor is any menu above it,
// and its menu bar is on a panel the user can use.
std::string UserCannotChoose(int bar, int item) {
    MenuBar* b = FindMenuBar(bar);
    if (!b) return "the menu bar is not loaded";
    const MenuEntry* e = b->find(item);
    // Separator entries are not choosable, so they read as no item.
    if (!e || e->separator) return "there is no such item";
    // Climbs from the item through its parent menus. Past 16 levels it stops, which guards against
    // a loop in the parent links.
    for (int depth = 0; e; ++depth) {
        if (depth > 16) return "its menus nest too deep";
        // The message tells a dimmed item apart from a dimmed menu above it.
        if (e->dimmed) return e->id == item ? "it is dimmed" : "its menu " + std::to_string(e->id) + " is dimmed";
        e = e->parent ? b->find(e->parent) : nullptr;
    }
    const Panel* p = FindPanel(b->panel);
    // The bar must still be the one its panel shows. A bar whose panel now carries another bar
    // counts as on no panel.
    if (!p || p->menuBar != bar) return "the menu bar is on no panel";
    return PanelBlocked(p);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Step {
    // The 1-based line number in the script, used in FAIL messages.
    int line = 0;
    std::string text;                 // the line as written
    std::vector<std::string> args;    // tokens; args[0] the command
};

// All script state, shared by Tick, the wait steps and the popup and panel hooks below.
struct Runner {
    bool loaded = false;
    std::vector<Step> steps;
    // Index of the step to try on the next tick.
    std::size_t next = 0;
    // True while the current step has a deadline running; Tick clears it when the step is done.
    bool waiting = false;
    Clock::time_point deadline;
    Clock::time_point started;
    std::size_t popupMark = 0;        // popups before this index are matched already
    QTimer* timer = nullptr;
    bool finished = false;
    Step pictureStep;                 // the popup_shot step that waits for its popup
    struct LeavePicture {
        int panel = 0;                // the top-level panel pictured as it goes
        std::string path;
        Step step;
    };
    std::vector<LeavePicture> leaving;  // leave_shot steps whose panel is still there
};

// Allocated on first use and never freed, so the state lasts for the whole process.
Runner& R() {
    static Runner* r = new Runner;
    return *r;
}

// Returns the base name of the running executable, read from /proc/self/exe. It is used to prefix
// transcript lines and to match script sections, and falls back to "program" when the link cannot
// be read.
std::string ProgramName() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "program";
    buf[n] = 0;
    const char* slash = std::strrchr(buf, '/');
    return slash ? slash + 1 : buf;
}

// Keeps a value on one line and inside one tab-separated field. Newline, tab and backslash become
// \n, \t and \\, and other control bytes become \xNN. Bytes 0x80 and above pass unchanged.
std::string Escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else out.push_back(static_cast<char>(c));
    }
    return out;
}

// The log is opened anew for each line in append mode, and each line starts with the program name
// and a tab. This way, lines from several programs sharing one log file can be told apart.
void Transcript(const std::string& line) {
    const char* path = std::getenv("KELMORA_AUTOMATION_LOG");
    if (!path || !*path) return;
    // Never written through a symbolic link (as the data files are not).
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    // If the log cannot be opened, the line is dropped silently.
    if (fd < 0) return;
    std::string l = ProgramName() + "\t" + line + "\n";
    ssize_t done = 0;
    // Loops over partial writes and retries on EINTR. Any other error, or a zero-byte write,
    // abandons the rest of the line.
    while (done < static_cast<ssize_t>(l.size())) {
        ssize_t w = write(fd, l.data() + done, l.size() - static_cast<std::size_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += w;
    }
    close(fd);
}

bool Tokenize(const std::string& line, std::vector<std::string>* out, std::string* err) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // '#' counts only at the start of a token, so a#b stays one token.
        if (i >= line.size() || line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the last character is kept as text, and the quote is then
                // reported unclosed.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    if (e == 'n') tok.push_back('\n');
                    else if (e == 't') tok.push_back('\t');
                    else if (e == 'x' && i + 1 < line.size() + 1 && i + 2 <= line.size()) {
                        char hex[3] = {line[i], line[i + 1], 0};
                        char* end = nullptr;
                        long v = std::strtol(hex, &end, 16);
                        // strtol must consume exactly both characters, so "\xG1" is rejected.
                        if (end != hex + 2) {
                            *err = "bad \\x escape";
                            return false;
                        }
                        tok.push_back(static_cast<char>(v));
                        i += 2;
                    } else tok.push_back(e);
                } else {
                    tok.push_back(c);
                }
            }
            if (!closed) {
                *err = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok.push_back(line[i++]);
        }
        // A quoted "" yields an empty token.
        out->push_back(tok);
    }
    return true;
}

// Writes the FAIL line to the transcript and stderr, then ends the process with status 97. _exit
// skips atexit handlers and static destructors and does not flush stdio, hence the fflush(nullptr)
// just before it.
[[noreturn]] void Fail(const Step& st, const std::string& why) {
    std::string msg = "FAIL\tline " + std::to_string(st.line) + ": " + why + "\t(" + Escape(st.text) + ")";
    Transcript(msg);
    std::fprintf(stderr, "automation: %s\n", msg.c_str());
    std::fflush(nullptr);
    _exit(97);
}

// Base 0 means "0x1F" is hex and a leading 0 is octal, so "010" gives 8. The whole string must be
// consumed, and overflow (errno set) is rejected.
bool ToInt(const std::string& s, long long* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long x = std::strtoll(s.c_str(), &end, 0);
    if (errno || !end || *end) return false;
    *v = x;
    return true;
}

// The whole string must be consumed; "1.5s" is rejected.
bool ToDouble(const std::string& s, double* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    double x = std::strtod(s.c_str(), &end);
    if (!end || *end) return false;
    *v = x;
    return true;
}

// "G20:1", "1", "G20:1/2:1" (tab control 2, page 1), "@7" (a handle).
int ResolvePanel(const std::string& spec) {
    // Returns 0 for anything it cannot resolve; steps treat 0 as a panel not loaded yet and wait.
    // "@7" resolves only if handle 7 is loaded now.
    if (spec.empty()) return 0;
    if (spec[0] == '@') {
        long long h = 0;
        return ToInt(spec.substr(1), &h) && FindPanel(static_cast<int>(h)) ? static_cast<int>(h) : 0;
    }
    // Splits on '/': parts[0] names the panel, and each further part is "tab:page". For example,
    // "G20:1/2:1" gives {"G20:1", "2:1"}.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = spec.find('/', start);
        parts.push_back(spec.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string head = parts[0], name;
    // rfind keeps everything before the last colon as the file name. With no colon, any file with
    // that resource id matches.
    auto colon = head.rfind(':');
    if (colon != std::string::npos) {
        name = head.substr(0, colon);
        head = head.substr(colon + 1);
    }
    long long res = 0;
    if (!ToInt(head, &res)) return 0;
    int found = 0;
    // Tab pages are skipped here; they are reached only through the path parts below.
    for (auto& [h, p] : S().panels) {
        if (p->tabCtrl != 0 || p->resId != res) continue;
        if (!name.empty() && p->fileBase.compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0) continue;
        found = h;  // the latest loaded one
    }
    // Each part steps down to a page panel. A malformed part or a failing lookup makes the whole
    // spec resolve to 0.
    for (std::size_t i = 1; i < parts.size() && found; ++i) {
        auto c2 = parts[i].find(':');
        long long tab = 0, page = 0;
        if (c2 == std::string::npos || !ToInt(parts[i].substr(0, c2), &tab) || !ToInt(parts[i].substr(c2 + 1), &page)) return 0;
        int pagePanel = 0;
        if (GetPanelHandleFromTabPage(found, static_cast<int>(tab), static_cast<int>(page), &pagePanel) < 0) return 0;
        found = pagePanel;
    }
    return found;
}

int ResolveMenuBar(const std::string& spec) {
    // The name is split off before the '@' test, so "@5" and "name:@5" both take handle 5, and the
    // name is then ignored.
    std::string head = spec, name;
    auto colon = head.rfind(':');
    if (colon != std::string::npos) {
        name = head.substr(0, colon);
        head = head.substr(colon + 1);
    }
    if (!head.empty() && head[0] == '@') {
        long long h = 0;
        return ToInt(head.substr(1), &h) && FindMenuBar(static_cast<int>(h)) ? static_cast<int>(h) : 0;
    }
    long long res = 0;
    if (!ToInt(head, &res)) return 0;
    int found = 0;
    // When several bars match, the last one in the map wins.
    for (auto& [h, b] : S().menuBars) {
        if (b->resId != res) continue;
        if (!name.empty() && b->fileBase.compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0) continue;
        found = h;
    }
    return found;
}

double TimeoutArg(const Step& st, std::size_t idx, double def) {
    // A missing argument gives def. A non-number or a negative time fails the step instead of
    // being clamped.
    if (st.args.size() <= idx) return def;
    double t = 0;
    if (!ToDouble(st.args[idx], &t) || t < 0) Fail(st, "bad timeout \"" + st.args[idx] + "\"");
    return t;
}

void Need(const Step& st, std::size_t n, const char* usage) {
    // n counts the command word too: Need(st, 4, ...) means the command plus three arguments.
    if (st.args.size() < n) Fail(st, std::string("usage: ") + usage);
}

// An unresolved panel gives 0 here, not a failure, so the step can wait for the panel to load.
int PanelArg(const Step& st, std::size_t idx) { return ResolvePanel(st.args[idx]); }

// A control id that is not a number fails at once; it can never become valid by waiting.
int CtrlArg(const Step& st, std::size_t idx) {
    long long v = 0;
    if (!ToInt(st.args[idx], &v)) Fail(st, "bad control id \"" + st.args[idx] + "\"");
    return static_cast<int>(v);
}

// Done moves Tick to the next step; Wait keeps the same step for the next tick.
enum class Res { Done, Wait };

// Waits for cond (up to timeout seconds from the step's first try).
Res WaitFor(const Step& st, bool cond, double timeout, const std::string& what) {
    // The deadline is set on the first unmet poll and kept across ticks until Tick clears waiting
    // after Done. With timeout 2.5, the step fails if cond is still false 2500 ms after that first
    // poll. With timeout 0, it fails on the first unmet poll.
    Runner& r = R();
    if (cond) return Res::Done;
    if (!r.waiting) {
        r.waiting = true;
        r.deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(timeout * 1000));
    }
    if (Clock::now() >= r.deadline) Fail(st, "timed out waiting for " + what);
    return Res::Wait;
}

// How long a step of the user's hand waits for its control: the time given
// after the step's own arguments, else 10 s.
double HandTimeout(const Step& st) {
    // Indexes count from the command word. In "enter G20:1 5 abc 3", the 3 sits at index 4.
    static const struct {
        const char* cmd;
        std::size_t at;  // index of the time in the step's words
    } kAt[] = {{"commit", 3},     {"rightclick", 3}, {"enter", 4}, {"set", 4},  {"select", 4}, {"dblclick", 4},
               {"click_cell", 5}, {"key", 4},        {"event", 6}, {"menu", 3}, {"close", 2}};
    for (const auto& a : kAt)
        if (st.args[0] == a.cmd) return TimeoutArg(st, a.at, 10);
    return 10;
}

// Waits (up to timeout seconds from the step's first try) until the user can
// operate control c of panel p (c 0: the panel itself).
Res WaitUsable(const Step& st, int p, int c, double timeout, bool typing = false) {
    // The reason is recomputed on every poll, so a timeout reports the reason at the last poll.
    const std::string why = p ? UserCannotOperate(p, c, typing) : "the panel is not loaded";
    const std::string what = c ? "control " + st.args[2] + " of " + st.args[1] : "panel " + st.args[1];
    return WaitFor(st, why.empty(), timeout, what + " to be usable (" + why + ")");
}

// The attributes a wait names as the user sees them: colours (by name where
// the status colours are meant, always in hex), and the two states of a flag.
struct AttributeWords {
    // Colours carry a name for messages; flags carry the words for 1 and 0.
    int attribute;
    const char* colour;  // the colour's name; nullptr for a flag
    const char* on;      // a flag at 1, and at 0
    const char* off;
};
constexpr AttributeWords kAttributeWords[] = {
    {ATTR_DIMMED, nullptr, "dimmed", "not dimmed"},
    {ATTR_VISIBLE, nullptr, "shown", "hidden"},
    {ATTR_TEXT_COLOR, "text colour", nullptr, nullptr},
    {ATTR_TEXT_BGCOLOR, "text background colour", nullptr, nullptr},
    {ATTR_LABEL_COLOR, "label colour", nullptr, nullptr},
    {ATTR_ON_COLOR, "on colour", nullptr, nullptr},
    {ATTR_OFF_COLOR, "off colour", nullptr, nullptr},
    {ATTR_BACKCOLOR, "background colour", nullptr, nullptr},
    {ATTR_FRAME_COLOR, "frame colour", nullptr, nullptr},
};

// "green (0x008000)", "0x123456".
std::string ColourWords(long long value) {
    // Only these five exact values get a name; any other value prints as hex alone. The name
    // lookup compares the unmasked value, while the hex shows the low 32 bits, so 0x008000 gives
    // "green (0x008000)".
    static const struct {
        long long rgb;
        const char* name;
    } kNames[] = {{0x000000, "black"}, {0xFFFFFF, "white"}, {0xFF0000, "red"}, {0x008000, "green"}, {0x0000FF, "blue"}};
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%06llX", value & 0xFFFFFFFFLL);
    for (const auto& n : kNames)
        if (n.rgb == value) return std::string(n.name) + " (" + hex + ")";
    return hex;
}

// Gives nullptr for attributes missing from the table, which are then shown only by number.
const AttributeWords* WordsOf(int attribute) {
    for (const AttributeWords& w : kAttributeWords)
        if (w.attribute == attribute) return &w;
    return nullptr;
}

// What a wait_attr step waits for and what the control shows meanwhile, in
// the words of the panel, with the attribute's number and value beside them:
// 'control 74 of G20:1/2:0 to have text colour green (0x008000); it shows
// "Read Fail" with text colour red (0xFF0000), attribute 3 = 16711680'.
std::string AwaitedAttribute(const Step& st, int p, int c, int attribute, long long want, int got, int now) {
    // got is GetCtrlAttribute's result and now the value it read. The awaited part is phrased
    // first, then what is seen. For example, ATTR_DIMMED wanted 0 on a control with no value and
    // reading 1 gives "... to be not dimmed; it is dimmed, attribute N = 1".
    const AttributeWords* w = WordsOf(attribute);
    // A flag's words are used only for wanted values 0 and 1; any other value falls back to the
    // attribute number.
    const bool flag = w && !w->colour && (want == 0 || want == 1);
    std::string what = "control " + st.args[2] + " of " + st.args[1] + " to ";
    if (w && w->colour) what += "have " + std::string(w->colour) + " " + ColourWords(want);
    else if (flag) what += std::string("be ") + (want ? w->on : w->off);
    else what += "have attribute " + std::to_string(attribute) + " = " + std::to_string(want);
    if (!p) return what + "; the panel is not loaded";
    // A failed read is split into a missing control and an attribute the control lacks, by looking
    // the control up.
    if (got != 0) {
        if (!FindCtrl(p, c)) return what + "; there is no such control";
        return what + "; it has no attribute " + std::to_string(attribute);
    }
    std::string text;
    // The control's value text is added only when it has one to show.
    const bool shows = GetCtrlVal(p, c, &text) == 0;
    std::string now_words;
    if (w && w->colour) now_words = std::string(shows ? "with " : "it has ") + w->colour + " " + ColourWords(now);
    else if (w && !w->colour && (now == 0 || now == 1)) now_words = std::string(shows ? "and is " : "it is ") + (now ? w->on : w->off);
    std::string seen = shows ? "it shows \"" + Escape(text) + "\"" : "";
    if (!now_words.empty()) seen += (seen.empty() ? "" : " ") + now_words;
    if (!seen.empty()) seen += ", ";
    return what + "; " + seen + "attribute " + std::to_string(attribute) + " = " + std::to_string(now);
}

// Steps that wait for a state to come: wait_*, sleep.
std::optional<Res> RunWaitStep(const Step& st) {
    // Returns nullopt for commands it does not own, so Run passes the step to the next group.
    const std::string& cmd = st.args[0];
    if (cmd == "wait_text" || cmd == "wait_contains") {
        Need(st, 4, "wait_text <panel> <control> <text> [timeout]");
        int p = PanelArg(st, 1);
        int c = CtrlArg(st, 2);
        std::string val;
        // wait_text needs exact equality and wait_contains a substring. A panel not loaded or a
        // failed read simply counts as not yet.
        bool ok = p && GetCtrlVal(p, c, &val) == 0 &&
                  (cmd == "wait_text" ? val == st.args[3] : val.find(st.args[3]) != std::string::npos);
        return WaitFor(st, ok, TimeoutArg(st, 4, 10), "\"" + Escape(st.args[3]) + "\" (now \"" + Escape(val) + "\")");
    }
    if (cmd == "wait_attr") {
        Need(st, 5, "wait_attr <panel> <control> <attribute> <value> [timeout]");
        int p = PanelArg(st, 1);
        int c = CtrlArg(st, 2);
        long long attr = 0, want = 0;
        if (!ToInt(st.args[3], &attr) || !ToInt(st.args[4], &want)) Fail(st, "bad attribute or value");
        int v = 0;
        // An unresolved panel is reported as a bad handle without calling into the control code.
        const int got = p ? GetCtrlAttribute(p, c, static_cast<int>(attr), &v) : UIE_BAD_HANDLE;
        const bool ok = got == 0 && v == want;
        if (ok) return Res::Done;
        return WaitFor(st, ok, TimeoutArg(st, 5, 10), AwaitedAttribute(st, p, c, static_cast<int>(attr), want, got, v));
    }
    if (cmd == "wait_panel") {
        Need(st, 2, "wait_panel <panel> [timeout]");
        // Waits only until the panel can be resolved, not until it is shown.
        return WaitFor(st, PanelArg(st, 1) != 0, TimeoutArg(st, 2, 10), "panel " + st.args[1]);
    }
    if (cmd == "wait_popup") {
        Need(st, 2, "wait_popup <text> [timeout]");
        const auto& pops = UiTest_Popups();
        bool ok = false;
        // The search starts at popupMark, so popups up to and including the last matched one are
        // never matched again; min() guards a list shorter than the mark. A match in either the
        // text or the title counts.
        for (std::size_t i = std::min(R().popupMark, pops.size()); i < pops.size(); ++i)
            if (pops[i].text.find(st.args[1]) != std::string::npos || pops[i].title.find(st.args[1]) != std::string::npos) {
                R().popupMark = i + 1;
                ok = true;
                break;
            }
        return WaitFor(st, ok, TimeoutArg(st, 2, 10), "a popup with \"" + Escape(st.args[1]) + "\"");
    }
    if (cmd == "wait_file") {
        Need(st, 2, "wait_file <path> [timeout]");
        // Only existence is checked, not the file's content.
        return WaitFor(st, QFileInfo::exists(QString::fromLocal8Bit(st.args[1].c_str())), TimeoutArg(st, 2, 10),
                       "file " + st.args[1]);
    }
    if (cmd == "sleep") {
        Need(st, 2, "sleep <seconds>");
        // Need guarantees the argument, so the default 0 is never used. sleep has its own deadline
        // and cannot time out; "sleep 0" ends on its first tick.
        double s = TimeoutArg(st, 1, 0);
        Runner& r = R();
        if (!r.waiting) {
            r.waiting = true;
            r.deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(s * 1000));
        }
        return Clock::now() >= r.deadline ? Res::Done : Res::Wait;
    }
    return std::nullopt;
}

// Steps on the program as a whole: popups, log, quit, menus, closing and
// pictures of panels.
std::optional<Res> RunProgramStep(const Step& st) {
    const std::string& cmd = st.args[0];
    // Popups are answered by the hooks below as they arrive, so this step only needs to be
    // accepted.
    if (cmd == "popup_answer") return Res::Done;  // popups are answered as they come
    if (cmd == "log") {
        Need(st, 2, "log <text>");
        Transcript("log\t" + Escape(st.args[1]));
        return Res::Done;
    }
    if (cmd == "quit") {
        long long code = 0;
        // The exit code defaults to 0 when no argument is given.
        if (st.args.size() > 1 && !ToInt(st.args[1], &code)) Fail(st, "bad code");
        QuitUserInterface(static_cast<int>(code));
        return Res::Done;
    }
    if (cmd == "menu") {
        Need(st, 3, "menu <menubar> <item> [timeout]");
        int b = ResolveMenuBar(st.args[1]);
        long long item = 0;
        if (!ToInt(st.args[2], &item)) Fail(st, "bad menu item");
        // Before choosing, the step waits as long as the user would need for the item to become
        // choosable.
        const std::string why = b ? UserCannotChoose(b, static_cast<int>(item)) : "the menu bar is not loaded";
        const std::string what = "menu item " + st.args[2] + " of " + st.args[1] + " to be usable (" + why + ")";
        if (WaitFor(st, why.empty(), HandTimeout(st), what) == Res::Wait) return Res::Wait;
        UiTest_SelectMenu(b, static_cast<int>(item));
        return Res::Done;
    }
    if (cmd == "close") {
        Need(st, 2, "close <panel> [timeout]");
        int p = PanelArg(st, 1);
        // Control 0 makes WaitUsable check the panel itself.
        if (WaitUsable(st, p, 0, HandTimeout(st)) == Res::Wait) return Res::Wait;
        UiTest_ClosePanel(p);
        return Res::Done;
    }
    if (cmd == "popup_shot") {
        Need(st, 2, "popup_shot <file.png>");
        const QFileInfo file(QString::fromLocal8Bit(st.args[1].c_str()));
        // The folder is checked now, so a path that cannot be written fails at this line and not
        // when the popup appears.
        if (!file.absoluteDir().exists()) Fail(st, "no folder for the picture " + st.args[1]);
        // Kept so a later failure to save, reported through AutomationPopupPictured, names this
        // line.
        R().pictureStep = st;
        UiTest_PictureNextPopup(st.args[1].c_str());
        return Res::Done;
    }
    if (cmd == "leave_shot") {
        Need(st, 3, "leave_shot <panel> <file.png>");
        int p = PanelArg(st, 1);
        // Waits a fixed 10 s for the panel to load.
        if (WaitFor(st, p != 0, 10, "panel " + st.args[1]) == Res::Wait) return Res::Wait;
        const QFileInfo file(QString::fromLocal8Bit(st.args[2].c_str()));
        if (!file.absoluteDir().exists()) Fail(st, "no folder for the picture " + st.args[2]);
        Panel* top = TopPanel(FindPanel(p));
        // The picture is bound to the top-level panel holding p, and AutomationPanelLeaving takes
        // it as that panel goes. Without a top panel, p itself is used.
        R().leaving.push_back({top ? top->handle : p, st.args[2], st});
        return Res::Done;
    }
    if (cmd == "shot") {
        Need(st, 3, "shot <panel> <file.png>");
        int p = PanelArg(st, 1);
        // Unlike leave_shot, shot does not wait: an unresolved panel fails at once.
        if (!p || UiTest_SavePanelImage(p, st.args[2].c_str()) < 0) Fail(st, "cannot save the panel image");
        return Res::Done;
    }
    return std::nullopt;
}

// Steps that act as the user's hand on control c of panel p, once the user
// can operate it.
Res RunHandStep(const Step& st, int p, int c) {
    const std::string& cmd = st.args[0];
    // Only enter and select count as typing, so commit, rightclick and dblclick still act on
    // indicators.
    const bool value = cmd == "enter" || cmd == "select";
    if (WaitUsable(st, p, c, HandTimeout(st), value) == Res::Wait) return Res::Wait;
    if (cmd == "commit") {
        UiTest_Commit(p, c);
    } else if (cmd == "rightclick") {
        UiTest_RightClick(p, c);
    } else if (cmd == "enter") {
        Need(st, 4, "enter <panel> <control> <value> [timeout]");
        if (SetCtrlVal(p, c, st.args[3].c_str()) < 0) Fail(st, "the control does not take \"" + Escape(st.args[3]) + "\"");
        // A commit follows only if the value-changed event went through and the control still
        // exists after its callback.
        if (UiTest_FireEvent(p, c, EVENT_VAL_CHANGED) >= 0 && FindCtrl(p, c)) UiTest_Commit(p, c);
    } else if (cmd == "select" || cmd == "dblclick") {
        long long idx = -1;
        // The index is optional. Without it, idx stays -1, the selection is left as it is, and
        // dblclick sends 0 as its first datum.
        if (st.args.size() > 3 && !ToInt(st.args[3], &idx)) Fail(st, "bad index");
        if (idx >= 0 && SetCtrlIndex(p, c, static_cast<int>(idx)) < 0) Fail(st, "no item " + st.args[3]);
        if (cmd == "select") {
            if (UiTest_FireEvent(p, c, EVENT_VAL_CHANGED) >= 0 && FindCtrl(p, c)) UiTest_Commit(p, c);
        } else {
            UiTest_FireEvent(p, c, EVENT_LEFT_DOUBLE_CLICK, static_cast<int>(idx < 0 ? 0 : idx), 0);
        }
    } else if (cmd == "click_cell") {
        Need(st, 5, "click_cell <panel> <control> <column> <row> [timeout]");
        long long col = 0, row = 0;
        if (!ToInt(st.args[3], &col) || !ToInt(st.args[4], &row)) Fail(st, "bad cell");
        int dim = 0;
        // A cell that cannot be read fails the step; a dimmed cell keeps it waiting.
        if (GetTableCellAttribute(p, c, MakePoint(static_cast<int>(col), static_cast<int>(row)), ATTR_CELL_DIMMED, &dim) < 0)
            Fail(st, "no such cell");
        if (WaitFor(st, dim == 0, HandTimeout(st), "the cell to be usable") == Res::Wait) return Res::Wait;
        // The row goes as the first event datum and the column as the second, the reverse of the
        // step's argument order.
        UiTest_FireEvent(p, c, EVENT_COMMIT, static_cast<int>(row), static_cast<int>(col));
    } else {
        Fail(st, "unknown command \"" + cmd + "\"");
    }
    return Res::Done;
}

// Shows a page of a tab control as the user's click on its tab does, once
// the user can click it.
Res RunTabStep(const Step& st, int p, int c) {
    // A bad page, a control that is no tab control, or a page past the end fails at once. A
    // control not there yet makes the step wait.
    Need(st, 4, "tab <panel> <tab control> <page> [timeout]");
    long long page = 0;
    if (!ToInt(st.args[3], &page) || page < 0) Fail(st, "bad page \"" + st.args[3] + "\"");
    const Ctrl* tab = p ? FindCtrl(p, c) : nullptr;
    if (tab && tab->kind != Kind::Tab) Fail(st, "control " + st.args[2] + " is no tab control");
    if (tab && page >= static_cast<long long>(tab->pages.size())) Fail(st, "no page " + st.args[3]);
    // A result above 0 keeps the step waiting. A result below 0 fails it when the tab exists, and
    // merely waits when the control is not loaded yet.
    const int r = tab ? UiTest_ClickTab(p, c, static_cast<int>(page)) : UIE_BAD_CONTROL;
    if (r < 0 && tab) Fail(st, "cannot click the tab");
    return WaitFor(st, r == 0, TimeoutArg(st, 4, 10),
                   "the tab of page " + st.args[3] + " of " + st.args[1] + " " + st.args[2] + " to be usable");
}

// Steps on one control. Those of the user's hand (keys, events, values,
// clicks) act only where the user could: on a control the user can operate
// now (UserCannotOperate); a step waits for that like a wait step. Reading
// a value and a timer's tick (the program's own time, no hand) take any
// control.
Res RunCtrlStep(const Step& st) {
    const std::string& cmd = st.args[0];
    // Every command in this group takes at least a panel and a control.
    Need(st, 3, "<command> <panel> <control> ...");
    int p = PanelArg(st, 1);
    int c = CtrlArg(st, 2);
    if (cmd == "tab") return RunTabStep(st, p, c);
    if (cmd == "log_value") {
        // The step waits a fixed 10 s for the control to exist; its usability does not matter.
        if (WaitFor(st, p && FindCtrl(p, c), 10, "control " + st.args[2] + " of " + st.args[1]) == Res::Wait)
            return Res::Wait;
        std::string val;
        if (GetCtrlVal(p, c, &val) < 0) Fail(st, "control " + st.args[2] + " shows no value");
        // The label is optional and defaults to the panel and control as written.
        const std::string label = st.args.size() > 3 ? st.args[3] : st.args[1] + " " + st.args[2];
        Transcript("value\t" + Escape(label) + "\t" + Escape(val));
        return Res::Done;
    }
    if (cmd == "key") {
        Need(st, 4, "key <panel> <control or 0> <code> [timeout]");
        long long code = 0;
        if (!ToInt(st.args[3], &code)) Fail(st, "bad key code");
        // A control of 0 sends the key to the panel itself.
        if (WaitUsable(st, p, c, HandTimeout(st)) == Res::Wait) return Res::Wait;
        UiTest_PressKey(p, c, static_cast<int>(code));
        return Res::Done;
    }
    if (cmd == "set") {
        Need(st, 4, "set <panel> <control> <value> [timeout]");
        if (WaitUsable(st, p, c, HandTimeout(st), true) == Res::Wait) return Res::Wait;
        // Unlike enter, set fires no event and commits nothing; it only changes the value.
        if (SetCtrlVal(p, c, st.args[3].c_str()) < 0) Fail(st, "the control does not take \"" + Escape(st.args[3]) + "\"");
        return Res::Done;
    }
    if (cmd == "tick") {
        // Waits a fixed 10 s for the timer control to exist, with no usability check.
        if (WaitFor(st, p && FindCtrl(p, c), 10, "timer " + st.args[2]) == Res::Wait) return Res::Wait;
        UiTest_TickTimer(p, c);
        return Res::Done;
    }
    if (cmd == "event") {
        Need(st, 4, "event <panel> <control> <event> [data1 data2 [timeout]]");
        long long ev = 0, d1 = 0, d2 = 0;
        // data1 and data2 default to 0 when absent.
        if (!ToInt(st.args[3], &ev) || (st.args.size() > 4 && !ToInt(st.args[4], &d1)) ||
            (st.args.size() > 5 && !ToInt(st.args[5], &d2)))
            Fail(st, "bad event numbers");
        if (WaitUsable(st, p, c, HandTimeout(st)) == Res::Wait) return Res::Wait;
        UiTest_FireEvent(p, c, static_cast<int>(ev), static_cast<int>(d1), static_cast<int>(d2));
        return Res::Done;
    }
    // Commands not handled above, including unknown ones, go to RunHandStep, which fails on an
    // unknown command.
    return RunHandStep(st, p, c);
}

Res Run(const Step& st) {
    // The groups are tried in this order: wait steps, program steps, then control steps.
    if (std::optional<Res> r = RunWaitStep(st)) return *r;
    if (std::optional<Res> r = RunProgramStep(st)) return *r;
    return RunCtrlStep(st);
}

void Tick() {
    Runner& r = R();
    if (r.finished) return;
    // One step per tick at most, a wait step polls on every tick.
    if (r.next >= r.steps.size()) {
        r.finished = true;
        Transcript("done");
        if (r.timer) r.timer->stop();
        return;
    }
    // No step runs while a callback, a popup or an event pump is in progress; the same step is
    // tried again on a later tick.
    if (S().callbackDepth > 0 || S().popupDepth > 0 || S().pumping) return;
    const Step& st = r.steps[r.next];
    Res res = Run(st);
    // Called after every attempted step, whether it finished or waits.
    FlushWidgetGrave();
    if (res == Res::Wait) return;
    // Clearing waiting makes the next step's WaitFor start a fresh deadline.
    r.waiting = false;
    Transcript("ok\t" + Escape(st.text));
    ++r.next;
}

bool Load() {
    Runner& r = R();
    // Set before the script is read, so AutomationStart never tries to load a second time, even
    // when no script is named.
    r.loaded = true;
    const char* path = std::getenv("KELMORA_AUTOMATION");
    if (!path || !*path) return false;
    QFile f(QString::fromLocal8Bit(path));
    // An unreadable script ends the process with the same status 97 as a failed step.
    if (!f.open(QIODevice::ReadOnly)) {
        Transcript(std::string("FAIL\tcannot read the script ") + path);
        std::fprintf(stderr, "automation: cannot read the script %s\n", path);
        std::fflush(nullptr);
        _exit(97);
    }
    // At most 4 MiB of the script is read; the rest is ignored.
    QByteArray data = f.read(4 * 1024 * 1024);
    const std::string me = ProgramName();
    bool mine = true;
    int lineNo = 0;
    std::size_t pos = 0;
    const std::string all(data.constData(), static_cast<std::size_t>(data.size()));
    // pos may equal the size, so a last line without a newline is still read. pos is then set past
    // the end to stop the loop.
    while (pos <= all.size()) {
        std::size_t nl = all.find('\n', pos);
        std::string line = all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? all.size() + 1 : nl + 1;
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        // "[name]" applies the following steps only to a program whose name matches without regard
        // to case, and "[*]" applies them to all. Steps before any section apply to every program.
        // A missing ']' takes the rest of the line as the name.
        if (line[b] == '[') {
            std::size_t e = line.find(']', b);
            std::string sec = line.substr(b + 1, e == std::string::npos ? std::string::npos : e - b - 1);
            mine = sec == "*" || QString::fromStdString(sec).compare(QString::fromStdString(me), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!mine) continue;
        Step st;
        st.line = lineNo;
        // The text starts at the first non-blank character; it is shown in FAIL and ok lines.
        st.text = line.substr(b);
        std::string err;
        // A tokenizing error ends the process during loading, before any step runs.
        if (!Tokenize(line, &st.args, &err)) Fail(st, err);
        if (st.args.empty()) continue;
        r.steps.push_back(st);
    }
    return true;
}

}  // namespace

bool AutomationActive() {
    // True whenever the variable is set and non-empty, even before the script is loaded.
    const char* path = std::getenv("KELMORA_AUTOMATION");
    return path && *path;
}

void AutomationNotePopup(const std::string& title, const std::string& text) {
    if (!AutomationActive()) return;
    Transcript("popup\t" + Escape(title) + "\t" + Escape(text));
}

void AutomationPopupPictured(const std::string& path, int result) {
    // A result of 0 or more means the picture was saved, so there is nothing to report.
    if (!AutomationActive() || result >= 0) return;
    Step st = R().pictureStep;
    // With no popup_shot step recorded, a text is made up for the message and the line stays 0.
    if (st.args.empty()) st.text = "popup_shot " + path;
    Fail(st, "cannot save the picture of the popup to " + path);
}

void AutomationPanelLeaving(int panel) {
    if (!AutomationActive()) return;
    std::vector<Runner::LeavePicture>& all = R().leaving;
    // Every leave_shot for this panel is taken and removed. i is not advanced after an erase
    // because the next entry shifts into place.
    for (std::size_t i = 0; i < all.size();) {
        if (all[i].panel != panel) {
            ++i;
            continue;
        }
        const Runner::LeavePicture pic = all[i];
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
        // A failed save ends the process under the leave_shot step's line.
        if (UiTest_SavePanelImage(panel, pic.path.c_str()) < 0)
            Fail(pic.step, "cannot save the picture of the panel to " + pic.path);
        Transcript("pictured\t" + Escape(pic.path));
    }
}

void AutomationStart() {
    Runner& r = R();
    // The first call loads the script and writes "start"; later calls only restart the timer.
    if (!r.loaded) {
        if (!Load()) return;
        r.started = Clock::now();
        Transcript("start");
    }
    // Nothing is left to run, so no timer is created.
    if (r.steps.empty() && r.finished) return;
    if (!r.timer) {
        // The timer has no parent. Tick is connected with the timer as context, and the timer
        // fires every 20 ms.
        r.timer = new QTimer;  // lives for the whole process
        r.timer->setInterval(20);
        QObject::connect(r.timer, &QTimer::timeout, r.timer, &Tick);
    }
    // Once the script has finished, the timer is not started again.
    if (!r.finished) r.timer->start();
}

}  // namespace kui
