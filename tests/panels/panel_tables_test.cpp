// What the panel files of the five configuration programs hold alike, read
// from data/panels as the programs load them: the two report viewers on
// commands of the configuration page, each starting one viewer for one click,
// and every fault-signal selector with the one table of the module's values
// (0 "Down Scale", 1 "Up Scale", 2 "Cut"), each mark beside a selector naming
// its item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/panel_widgets.h"
#include "../support/work_folder.h"
#include "info.h"
#include "uitest.h"
#include "userint.h"

namespace {

const QString kPanels = QStringLiteral(SOURCE_DIR "/data/panels");

// One control of a panel file: the page it stands on (-1 the panel itself,
// 0, 1 ... the pages of its tab control), that tab control (0 on the panel
// itself) and its fields.
struct Control {
    int page;
    QJsonObject fields;
    int tab = 0;
};

void Collect(const QJsonArray& controls, int page, int tab, std::vector<Control>* out) {
    for (const auto& v : controls) {
        const QJsonObject c = v.toObject();
        out->push_back({page, c, tab});
        if (c.value(QStringLiteral("kind")).toString() != QStringLiteral("tab")) continue;
        const QJsonArray pages = c.value(QStringLiteral("pages")).toArray();
        const int id = c.value(QStringLiteral("id")).toInt();
        for (int p = 0; p < pages.size(); p++)
            Collect(pages[p].toObject().value(QStringLiteral("controls")).toArray(), p, id, out);
    }
}

// The controls of panel 1 of a panel file ("G03"), with those of its pages.
std::vector<Control> ControlsOf(const QString& file) {
    QFile f(kPanels + "/" + file + ".json");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    std::vector<Control> out;
    for (const auto& p : doc.object().value(QStringLiteral("panels")).toArray()) {
        if (p.toObject().value(QStringLiteral("id")).toInt() != 1) continue;
        Collect(p.toObject().value(QStringLiteral("controls")).toArray(), -1, 0, &out);
    }
    EXPECT_FALSE(out.empty()) << file.toStdString() << ": no panel 1";
    return out;
}

std::string Str(const QJsonObject& c, const char* field) {
    return c.value(QLatin1String(field)).toString().toStdString();
}

const Control* Find(const std::vector<Control>& controls, int page, int id) {
    for (const Control& c : controls)
        if (c.page == page && c.fields.value(QStringLiteral("id")).toInt() == id) return &c;
    return nullptr;
}

// ---- the report viewers ----------------------------------------------------------------------

struct ViewerCase {
    const char* file;
    const char* folderCallback;  // the name under which the program binds the folder viewer
};

void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.file; }

// Brenta binds the folder viewer as _evInfo, the other four as _evInfoFolder;
// all five bind the newest report as _evInfoThis.
const ViewerCase kViewers[] = {
    {"G20", "_evInfo"}, {"G32", "_evInfoFolder"}, {"G31", "_evInfoFolder"},
    {"G03", "_evInfoFolder"}, {"G02", "_evInfoFolder"},
};

class ReportViewers : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ReportViewers, BothAreCommandsOnTheConfigurationPage) {
    const ViewerCase& vc = GetParam();
    const std::vector<Control> controls = ControlsOf(QString::fromLatin1(vc.file));
    for (const char* callback : {vc.folderCallback, "_evInfoThis"}) {
        std::vector<const Control*> bound;
        for (const Control& c : controls)
            if (Str(c.fields, "callback") == callback) bound.push_back(&c);
        ASSERT_EQ(bound.size(), 1u) << vc.file << ": controls bound to " << callback;
        const QJsonObject& c = bound[0]->fields;
        EXPECT_EQ(bound[0]->page, 0) << vc.file << ": " << callback << " is not on the configuration page";
        EXPECT_EQ(Str(c, "kind"), "command") << vc.file << ": " << callback;
        EXPECT_TRUE(c.value(QStringLiteral("visible")).toBool(true)) << vc.file << ": " << callback << " hidden";
        EXPECT_FALSE(c.value(QStringLiteral("dimmed")).toBool(false)) << vc.file << ": " << callback << " dimmed";
        EXPECT_FALSE(Str(c, "label").empty()) << vc.file << ": " << callback << " has no caption";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ReportViewers, ::testing::ValuesIn(kViewers),
                         [](const auto& info) { return std::string(info.param.file); });

// A click on a viewer, as the technician makes it, gives the command the
// focus and commits it; the next click elsewhere takes the focus away again.
// The panel layer hands each of these to the callback the panel file binds:
// one click starts one viewer. The program's own callbacks are left out (its
// other controls do nothing); the viewers are bound under the names the
// program binds them with, as its callback table does.

std::vector<std::string> gStarted;  // the command lines started
int RecordLaunch(const char* commandLine) {
    gStarted.emplace_back(commandLine);
    return 0;
}

std::vector<int> gDelivered;  // the events the viewers' callbacks were given
template <CtrlCallbackPtr Viewer>
int Delivered(int panel, int control, int event, void* data, int eventData1, int eventData2) {
    gDelivered.push_back(event);
    return Viewer(panel, control, event, data, eventData1, eventData2);
}

class ViewerClicks : public ::testing::TestWithParam<ViewerCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Enter("viewer_clicks"));
        // The report the last read wrote.
        std::filesystem::create_directory("info");
        std::ofstream("info/this.txt") << "40123";
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        ClearCallbacks();
        RegisterCallbacks({{"_evInfo", Delivered<_evInfo>},
                           {"_evInfoFolder", Delivered<_evInfoFolder>},
                           {"_evInfoThis", Delivered<_evInfoThis>}});
        UiTest_AllowUnknownCallbacks(true);
        UiTest_SetAutoAnswerPopups(true);
        InfoSetLauncher(RecordLaunch);
        gStarted.clear();
        gDelivered.clear();
    }
    void TearDown() override {
        if (panel_ > 0) DiscardPanel(panel_);
        ProcessSystemEvents();
        InfoSetLauncher(nullptr);
        UiTest_AllowUnknownCallbacks(false);
        ClearCallbacks();
        folder_.Leave();
    }
    // A left click in the middle of the control, through the window system's
    // way in: the press takes the focus, the release commits.
    static void Click(int panel, int control) {
        QWidget* w = testsupport::CtrlWidget(panel, control);
        ASSERT_NE(w, nullptr) << "no widget for control " << control;
        ASSERT_TRUE(w->isVisible()) << "control " << control << " is not shown";
        QTest::mouseClick(w, Qt::LeftButton);
    }

    int panel_ = 0;
    testsupport::WorkFolder folder_;
};

TEST_P(ViewerClicks, OneClickStartsOneViewer) {
    const ViewerCase& vc = GetParam();
    const std::vector<Control> controls = ControlsOf(QString::fromLatin1(vc.file));
    auto boundTo = [&](const std::string& callback) -> const Control* {
        for (const Control& c : controls)
            if (Str(c.fields, "callback") == callback) return &c;
        return nullptr;
    };
    const Control* folderViewer = boundTo(vc.folderCallback);
    const Control* newestViewer = boundTo("_evInfoThis");
    ASSERT_NE(folderViewer, nullptr);
    ASSERT_NE(newestViewer, nullptr);
    ASSERT_EQ(newestViewer->tab, folderViewer->tab);
    ASSERT_EQ(newestViewer->page, folderViewer->page);
    // Elsewhere: another command of the same page (Read From Device).
    const Control* elsewhere = nullptr;
    for (const Control& c : controls)
        if (c.tab == folderViewer->tab && c.page == folderViewer->page && Str(c.fields, "kind") == "command" &&
            Str(c.fields, "callback").rfind("_evInfo", 0) != 0) {
            elsewhere = &c;
            break;
        }
    ASSERT_NE(elsewhere, nullptr) << vc.file << ": no other command beside the viewers";

    panel_ = LoadPanel(0, (std::string(vc.file) + ".uir").c_str(), 1);
    ASSERT_GT(panel_, 0) << UILastError();
    ASSERT_EQ(DisplayPanel(panel_), 0);
    int page = panel_;
    if (folderViewer->tab != 0) {
        ASSERT_EQ(GetPanelHandleFromTabPage(panel_, folderViewer->tab, folderViewer->page, &page), 0);
    }
    const auto id = [](const Control* c) { return c->fields.value(QStringLiteral("id")).toInt(); };
    QWidget* window = testsupport::CtrlWidget(page, id(folderViewer))->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 10000));

    const std::string here = std::filesystem::current_path().string();
    const std::pair<const Control*, std::string> viewers[] = {
        {folderViewer, "c:\\windows\\explorer.exe " + here + "/info"},
        {newestViewer, "notepad.exe " + here + "/info/40123.txt"},
    };
    for (const auto& [viewer, started] : viewers) {
        SCOPED_TRACE(Str(viewer->fields, "label"));
        gStarted.clear();
        gDelivered.clear();
        Click(page, id(viewer));
        Click(page, id(elsewhere));
        // The layer delivered all three; the commit alone started a viewer.
        EXPECT_EQ(gDelivered, (std::vector<int>{EVENT_GOT_FOCUS, EVENT_COMMIT, EVENT_LOST_FOCUS}));
        EXPECT_EQ(gStarted, std::vector<std::string>{started});
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ViewerClicks, ::testing::ValuesIn(kViewers),
                         [](const auto& info) { return std::string(info.param.file); });

// ---- the fault signal on sensor break --------------------------------------------------------

// The module's values and their texts, the same in every program.
const char* const kFaultItems[] = {"Down Scale", "Up Scale", "Cut"};

struct FaultSelector {
    int control;
    std::vector<int> marks;  // the mark of value 0, 1, 2 (none where covers stand instead)
    std::vector<int> texts;  // the texts of items 0, 1, 2 beside the selector, under its cover
};

struct FaultCase {
    const char* file;
    std::vector<FaultSelector> selectors;  // all on the configuration page
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.file; }

const FaultCase kFaults[] = {
    {"G20", {{11, {17, 16, 15}, {}}}},
    {"G32", {{4, {}, {940, 941, 942}}, {2, {}, {920, 921, 922}}}},
    {"G31", {{63, {102, 103, 104}, {}}, {65, {107, 108, 109}, {}}}},
    {"G03", {{23, {34, 28, 27}, {}}}},
    {"G02", {{20, {38, 25, 24}, {}}}},
};

class FaultSignal : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultSignal, ItemsAndMarksFollowTheOneTable) {
    const FaultCase& fc = GetParam();
    const std::vector<Control> controls = ControlsOf(QString::fromLatin1(fc.file));
    for (const FaultSelector& s : fc.selectors) {
        const Control* sel = Find(controls, 0, s.control);
        ASSERT_NE(sel, nullptr) << fc.file << ": no control " << s.control;
        const std::string where = std::string(fc.file) + " control " + std::to_string(s.control);
        const QJsonArray items = sel->fields.value(QStringLiteral("items")).toArray();
        ASSERT_EQ(items.size(), 3) << where;
        for (int v = 0; v < 3; v++) {
            const QJsonObject item = items[v].toObject();
            EXPECT_EQ(item.value(QStringLiteral("value")).toInt(-1), v) << where << " item " << v;
            EXPECT_EQ(Str(item, "label"), kFaultItems[v]) << where << " item " << v;
        }
        // A mark reads "< " and the first word of its item.
        for (size_t v = 0; v < s.marks.size(); v++) {
            const Control* mark = Find(controls, 0, s.marks[v]);
            ASSERT_NE(mark, nullptr) << where << ": no mark " << s.marks[v];
            const std::string item = kFaultItems[v];
            EXPECT_EQ(Str(mark->fields, "value"), "< " + item.substr(0, item.find(' ')))
                << where << ": mark " << s.marks[v] << " of value " << v;
        }
        for (size_t v = 0; v < s.texts.size(); v++) {
            const Control* text = Find(controls, 0, s.texts[v]);
            ASSERT_NE(text, nullptr) << where << ": no item text " << s.texts[v];
            EXPECT_EQ(Str(text->fields, "value"), kFaultItems[v]) << where << ": text " << s.texts[v];
        }
    }
}

// Every fault-signal selector of every panel file is in the table above.
TEST(FaultSignalTable, HoldsEverySelectorOfThePanelFiles) {
    std::map<std::string, std::set<int>> listed;
    for (const FaultCase& fc : kFaults)
        for (const FaultSelector& s : fc.selectors) listed[fc.file].insert(s.control);
    const QStringList files = QDir(kPanels).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const QString file = name.chopped(5);
        std::set<int> found;
        for (const Control& c : ControlsOf(file))
            if (Str(c.fields, "label") == "Fault Signal on Sensor Break")
                found.insert(c.fields.value(QStringLiteral("id")).toInt());
        EXPECT_EQ(found, listed[file.toStdString()]) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSignal, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
