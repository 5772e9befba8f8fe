// What shows an open sensor on a channel of a two-channel program, as the
// technician sees it while measuring runs: the "Open" label of that channel
// drawn in front of its own value and hiding it, on every page that shows the
// values, and the other channel's value still seen, with its own reading and
// no label over it. One table of cases over the programs that have it
// (PROGRAM_calvo, PROGRAM_dorvik): the sensor of channel 1 open alone, that of
// channel 2 alone, both; before and after each, none. Each program gives its
// pages, the value and the label of each measured value there, the types of
// its channels and the words its module answers.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QLabel>
#include <QObject>
#include <QRegion>
#include <QWidget>

#include <string>
#include <vector>

#include "../support/panel_widgets.h"
#include "program_under_test.h"

namespace {

using namespace programtest;
using testsupport::CtrlWidget;
using testsupport::SeenRegion;
using testsupport::WriteFile;

// One measured value on one page: its value control, the "Open" label of its
// sensor, what the value shows for the module's word (the number and its
// text as drawn) and the number it holds behind the label for the open word
// 0x7FFF (32767 divided the same way).
struct ChfShown {
    int value, open;
    double reading;
    const char* readingText;
    double openReading;
};
// A type register and the code written there before the start.
struct ChfType {
    int reg, code;
};
constexpr int kChfMaxValues = 3;
// A page that shows the measured values: its name, its page of the main tab
// control, its handle, its measuring switch and what it shows of each value.
struct ChfPage {
    const char* name;
    int tab;
    int* panel;
    int measureSwitch;
    ChfShown shown[kChfMaxValues];
};

#if defined(PROGRAM_calvo)
// Three measured values: channel 1, channel 2 and a third one, on both pages.
constexpr int kChfValues = 3;
const char* const kChfValueNames[kChfValues] = {"Channel1", "Channel2", "Value3"};
constexpr int kChfTimer = 152;  // the measuring timer, on the configuration page
// Channel 1 on -480~480mV (tenths), channel 2 on 0~44mA (hundredths); the
// third value is always in tenths.
const ChfType kChfTypes[] = {{0, 0}, {23, 14}};
const short kChfWords[kChfValues] = {1234, 2345, 567};
const ChfPage kChfPages[] = {
    {"Configuration",
     0,
     &_vgP1,
     32,
     {{28, 30, 123.4, "123.4", 3276.7}, {33, 29, 23.45, "23.45", 327.67}, {31, 27, 56.7, "56.7", 3276.7}}},
    {"Calibration",
     1,
     &_vgP2,
     8,
     {{4, 6, 123.4, "123.4", 3276.7}, {9, 5, 23.45, "23.45", 327.67}, {7, 3, 56.7, "56.7", 3276.7}}},
};
const std::vector<std::vector<int>> kChfOpenSets = {{1}, {2}, {3}, {1, 2}};
// At the stop the values and the labels turn black.
constexpr int kChfLabelAtStop = 0x000000;
#elif defined(PROGRAM_dorvik)
// PV1 and PV2, on both pages.
constexpr int kChfValues = 2;
const char* const kChfValueNames[kChfValues] = {"Channel1", "Channel2"};
constexpr int kChfTimer = 112;  // the measuring timer, on the configuration page
// Channel 1 on thermocouple K (tenths, no decimal on the configuration page
// and one on the calibration page), channel 2 on mV (hundredths).
const ChfType kChfTypes[] = {{0, 1}, {1, 0}, {23, 9}};
const short kChfWords[kChfValues] = {0x0100, 0x0200};
const ChfPage kChfPages[] = {
    {"Configuration", 0, &_vgP1, 117, {{139, 145, 25.6, "26", 3276.7}, {138, 140, 5.12, "5.12", 327.67}, {}}},
    {"Calibration", 1, &_vgP2, 70, {{89, 91, 25.6, "25.6", 3276.7}, {88, 90, 5.12, "5.12", 327.67}, {}}},
};
const std::vector<std::vector<int>> kChfOpenSets = {{1}, {2}, {1, 2}};
// At the stop the values turn black; the labels keep their red.
constexpr int kChfLabelAtStop = 0xFF0000;
#else
#error "channel faults are shown by the two-channel programs only"
#endif

struct ChfCase {
    const ChfPage* page;
    std::vector<int> open;  // the measured values (from 1) whose sensor is open
};

std::vector<ChfCase> ChfCases() {
    std::vector<ChfCase> cases;
    for (const ChfPage& page : kChfPages)
        for (const std::vector<int>& open : kChfOpenSets) cases.push_back({&page, open});
    return cases;
}

std::string ChfCaseName(const ChfCase& c) {
    std::string name = std::string(kProgram) + "_" + c.page->name + "_";
    if (c.open.size() == 2 && c.open[0] == 1 && c.open[1] == 2) return name + "BothChannelsOpen";
    for (int v : c.open) name += kChfValueNames[v - 1];
    return name + "Open";
}

class ChannelFaultTest : public ProgramUnderTest, public ::testing::WithParamInterface<ChfCase> {
protected:
    ChannelFaultTest() : ProgramUnderTest("channel_fault_test") {}

    static bool IsOpen(const std::vector<int>& open, int value) {
        for (int v : open)
            if (v == value) return true;
        return false;
    }
    // Whether `front` is drawn in front of `back` (children of one parent,
    // the later one over the earlier).
    static bool InFront(const QWidget* front, const QWidget* back) {
        if (!front->parentWidget() || front->parentWidget() != back->parentWidget()) return false;
        const QObjectList& order = front->parentWidget()->children();
        return order.indexOf(front) > order.indexOf(back);
    }
    static std::string Describe(const QWidget* w) {
        const QRect r = w->geometry();
        return "control " + std::to_string(w->property("kui_ctrl").toInt()) + " at (" + std::to_string(r.x()) +
               ", " + std::to_string(r.y()) + ") " + std::to_string(r.width()) + "x" + std::to_string(r.height()) +
               (w->isVisible() ? "" : ", not visible");
    }

    // What the page shows of every measured value while measuring runs, with
    // the sensors of `open` open.
    void ExpectShown(const ChfPage& page, const std::vector<int>& open) {
        const int panel = *page.panel;
        for (int i = 1; i <= kChfValues; i++) {
            const ChfShown& s = page.shown[i - 1];
            SCOPED_TRACE(std::string(page.name) + " page, " + kChfValueNames[i - 1] +
                         (IsOpen(open, i) ? " open" : " measured"));
            QWidget* value = CtrlWidget(panel, s.value);
            QWidget* label = CtrlWidget(panel, s.open);
            ASSERT_NE(value, nullptr) << "value control " << s.value;
            ASSERT_NE(label, nullptr) << "open label " << s.open;
            // Every label is red while measuring runs.
            EXPECT_EQ(TextColour(s.open, panel), 0xFF0000);
            if (IsOpen(open, i)) {
                // The label of this channel, in front of its own value, covers
                // all of it with a ground of its own: the value is not seen.
                auto* text = qobject_cast<QLabel*>(label);
                ASSERT_NE(text, nullptr);
                EXPECT_TRUE(label->isVisible()) << Describe(label);
                EXPECT_EQ(text->text().toStdString(), "Open");
                EXPECT_TRUE(InFront(label, value)) << Describe(label) << " is behind " << Describe(value);
                EXPECT_TRUE((SeenRegion(value) - SeenRegion(label)).isEmpty())
                    << Describe(label) << " leaves part of " << Describe(value) << " seen";
                EXPECT_TRUE(label->autoFillBackground()) << Describe(label) << " lets the value show through";
                EXPECT_NEAR(Num(s.value, panel), s.openReading, 1e-3);
                EXPECT_EQ(TextColour(s.value, panel), 0xFF0000);
                continue;
            }
            // A measured value is seen with its own reading, in blue, and no
            // label of the page lies in front of it.
            EXPECT_TRUE(value->isVisible()) << Describe(value);
            EXPECT_NEAR(Num(s.value, panel), s.reading, 1e-4);
            auto* box = qobject_cast<QAbstractSpinBox*>(value);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text().toStdString(), s.readingText);
            EXPECT_EQ(TextColour(s.value, panel), 0x0000FF);
            for (int j = 1; j <= kChfValues; j++) {
                QWidget* other = CtrlWidget(panel, page.shown[j - 1].open);
                ASSERT_NE(other, nullptr);
                const bool over = other->isVisible() && InFront(other, value) &&
                                  SeenRegion(other).intersects(SeenRegion(value));
                EXPECT_FALSE(over) << "the open label of " << kChfValueNames[j - 1] << " (" << Describe(other)
                                   << ") lies over " << Describe(value);
            }
        }
    }
    void Tick() { ASSERT_EQ(UiTest_TickTimer(_vgP1, kChfTimer), 1) << "the measuring timer does not run"; }
    void SetOpen(const std::vector<int>& open, bool on) {
        for (int v : open) sim->setOpenSensor(v, on);
    }
};

TEST_P(ChannelFaultTest, OpenLabelOverItsOwnValue) {
    const ChfCase& c = GetParam();
    const ChfPage& page = *c.page;
    // The calibration page opens from access level 1.
    if (page.tab > 0) WriteFile("access.key", "level=1\n");
    SimModule m = Module();
    for (const ChfType& t : kChfTypes) m.holding.at(static_cast<size_t>(t.reg)) = static_cast<uint16_t>(t.code);
    for (int i = 0; i < kChfValues; i++) m.measured.at(static_cast<size_t>(i)) = static_cast<uint16_t>(kChfWords[i]);
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(m, kCom));
    ASSERT_EQ(UiTest_ClickTab(*kMainPanel, MAIN_TAB, page.tab), 0) << "the " << page.name << " page cannot be opened";
    // Measuring started on this page, as the technician does.
    ASSERT_EQ(UiTest_WhyNotUsable(*page.panel, page.measureSwitch), "");
    Click(*page.panel, page.measureSwitch, 1);
    ASSERT_NO_FATAL_FAILURE(Tick());
    {
        SCOPED_TRACE("no sensor open");
        ExpectShown(page, {});
    }
    SetOpen(c.open, true);
    ASSERT_NO_FATAL_FAILURE(Tick());
    {
        SCOPED_TRACE("sensor open");
        ExpectShown(page, c.open);
    }
    // The sensor back: its value comes to the front again, in blue.
    SetOpen(c.open, false);
    ASSERT_NO_FATAL_FAILURE(Tick());
    {
        SCOPED_TRACE("sensor back");
        ExpectShown(page, {});
    }
    // The stop: the values black; the labels as the program leaves them.
    SetOpen(c.open, true);
    ASSERT_NO_FATAL_FAILURE(Tick());
    Click(*page.panel, page.measureSwitch, 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP1, kChfTimer), 0) << "measuring goes on after the stop";
    for (const ChfPage& p : kChfPages)
        for (int i = 1; i <= kChfValues; i++) {
            const ChfShown& s = p.shown[i - 1];
            EXPECT_EQ(TextColour(s.value, *p.panel), 0x000000) << p.name << " page, " << kChfValueNames[i - 1];
            EXPECT_EQ(TextColour(s.open, *p.panel), kChfLabelAtStop)
                << p.name << " page, label of " << kChfValueNames[i - 1];
        }
}

INSTANTIATE_TEST_SUITE_P(ChannelFaults, ChannelFaultTest, ::testing::ValuesIn(ChfCases()),
                         [](const ::testing::TestParamInfo<ChfCase>& info) { return ChfCaseName(info.param); });

}  // namespace
