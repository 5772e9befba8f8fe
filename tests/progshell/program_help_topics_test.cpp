// The right-click help of one configuration program: every control whose
// callback opens help opens its own topic (and anchor) in the program's
// English help folder, a right click sends nothing to the module, and another
// event of the control opens no help. One table per program of (page,
// control, topic): the controls as the program's panel file binds them to
// their callbacks, the topics those callbacks open. Built once per program
// (PROGRAM_<name>); the program runs in-process against the simulator with
// the suite's help pages, at access level 1 so that the calibration page can
// be shown: once for all the controls usable at its start, and once for each
// control that is usable only after a choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlhelp.h"
#include "program_under_test.h"
#include "uitest.h"

namespace {

using namespace programtest;

// One control that opens help: its page (0 the settings page, 1 the
// calibration page), its id and the topic it opens, "page.htm" or
// "page.htm#Anchor" where the control opens the page and then the anchor.
// A control that is dimmed until the technician chooses something (a count
// field of output calibration until its point is chosen) names that choice:
// the control of the same page set to its value and committed first.
struct HelpTopicRow {
    const char* name;  // for the case name
    int page;
    int control;
    const char* topic;
    int firstControl = 0;
    int firstValue = 0;
};

// A named control of the panel file, its name as the case name.
#define HELP_ROW(page, control, topic) {#control, page, control, topic}
// The same for a control the technician makes usable first.
#define HELP_ROW_AFTER(page, control, topic, first, value) {#control, page, control, topic, first, value}

const char kDevice[] = "211_device_info.htm";
const char kReadWrite[] = "212_read_write_device.htm";
const char kIdBaud[] = "213_id_baud.htm";
const char kInput[] = "220_input.htm";
const char kType[] = "221_type.htm";
const char kUnit[] = "222_unit.htm";
const char kMeasure[] = "230_measure.htm";
const char kOffset[] = "231_offset_correction.htm";
const char kMeasuring[] = "232_measuring_value.htm";
const char kFilter[] = "233_filter.htm";
const char kOutput[] = "240_output.htm";
const char kOutputCal[] = "241_output_calibration.htm";
const char kDirection[] = "242_output_dir.htm";
const char kFault[] = "243_fault.htm";
[[maybe_unused]] const char kFunction[] = "244_output_function.htm";
[[maybe_unused]] const char kMode[] = "244_output_function.htm#Output-1_Mode";
[[maybe_unused]] const char kCoefficient[] = "244_output_function.htm#Coefficient_C";
[[maybe_unused]] const char kOutRange[] = "244_output_function.htm#Output-1_Range";

#if defined(PROGRAM_brenta)
const HelpTopicRow kHelpTopicRows[] = {
    HELP_ROW(0, P1_DEV_HEAD, kDevice),
    HELP_ROW(0, P1_ID_HEAD, kDevice),  // bound to the device-information callback
    HELP_ROW(0, P1_ID, kIdBaud),
    HELP_ROW(0, P1_BAUD, kIdBaud),
    HELP_ROW(0, P1_READ, kReadWrite),
    HELP_ROW(0, P1_WRITE, kReadWrite),
    HELP_ROW(0, P1_PV_HEAD, kMeasure),
    HELP_ROW(0, P1_MEASURE, kMeasuring),
    HELP_ROW(0, P1_PV1_OS, kOffset),
    HELP_ROW(0, P1_PV2_OS, kOffset),
    HELP_ROW(0, P1_FILTER, kFilter),
    HELP_ROW(0, P1_IN_HEAD, kInput),
    HELP_ROW(0, P1_TYPE, kType),
    HELP_ROW(0, P1_UNIT, kUnit),
    HELP_ROW(0, P1_IRNG_LO, "223_input_range.htm"),
    HELP_ROW(0, P1_IRNG_HI, "223_input_range.htm"),
    HELP_ROW(0, P1_OUT_HEAD, kOutput),
    HELP_ROW(0, P1_FAULT, kFault),
    HELP_ROW(0, P1_DIR, kDirection),
    {"P1_OutputCalibrationHead", 0, 137, kOutputCal},
    HELP_ROW(0, P1_RB1_4, kOutputCal),
    HELP_ROW(0, P1_RB1_20, kOutputCal),
    HELP_ROW(0, P1_RB1_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT1_4, kOutputCal, P1_RB1_4, 1),
    HELP_ROW_AFTER(0, P1_CNT1_20, kOutputCal, P1_RB1_20, 1),
    HELP_ROW(0, P1_RB2_4, kOutputCal),
    HELP_ROW(0, P1_RB2_20, kOutputCal),
    HELP_ROW(0, P1_RB2_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT2_4, kOutputCal, P1_RB2_4, 1),
    HELP_ROW_AFTER(0, P1_CNT2_20, kOutputCal, P1_RB2_20, 1),
    HELP_ROW(0, P1_FUNC_HEAD, kFunction),
    HELP_ROW(0, P1_MODE, kMode),
    {"P1_SquareRootCaption", 0, 138, kMode},
    HELP_ROW(0, P1_SQRT, kMode),
    HELP_ROW(0, P1_A, kCoefficient),
    HELP_ROW(0, P1_B, kCoefficient),
    HELP_ROW(0, P1_C, kCoefficient),
    HELP_ROW(0, P1_ORNG_LO, kOutRange),
    HELP_ROW(0, P1_ORNG_HI, kOutRange),
    HELP_ROW(1, P2_MEASURE, kMeasuring),
};
#elif defined(PROGRAM_calvo)
const HelpTopicRow kHelpTopicRows[] = {
    HELP_ROW(0, P1_INFO_HEAD, kDevice),
    HELP_ROW(0, P1_IDBAUD_HEAD, kIdBaud),  // bound to the baud-rate ring's callback
    HELP_ROW(0, P1_ID, kIdBaud),
    HELP_ROW(0, P1_BAUD, kIdBaud),
    HELP_ROW(0, P1_READ, kReadWrite),
    HELP_ROW(0, P1_WRITE, kReadWrite),
    HELP_ROW(0, P1_OSF_HEAD, kMeasure),
    HELP_ROW(0, P1_MEASURE, kMeasuring),
    HELP_ROW(0, P1_PV1_OS, kOffset),
    HELP_ROW(0, P1_PV2_OS, kOffset),
    HELP_ROW(0, P1_FILTER, kFilter),
    HELP_ROW(0, P1_TYPE1, kType),
    HELP_ROW(0, P1_IRNG1_LO, "222_input_range.htm"),
    HELP_ROW(0, P1_IRNG1_HI, "222_input_range.htm"),
    HELP_ROW(0, P1_ERR1, kFault),
    HELP_ROW(0, P1_DIR1, kDirection),
    HELP_ROW(0, P1_OC1_HEAD, kOutputCal),
    HELP_ROW(0, P1_OC1_4, kOutputCal),
    HELP_ROW(0, P1_OC1_20, kOutputCal),
    HELP_ROW(0, P1_OC1_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT1_4, kOutputCal, P1_OC1_4, 1),
    HELP_ROW_AFTER(0, P1_CNT1_20, kOutputCal, P1_OC1_20, 1),
    HELP_ROW(0, P1_TYPE2, kType),
    HELP_ROW(0, P1_IRNG2_LO, "222_input_range.htm"),
    HELP_ROW(0, P1_IRNG2_HI, "222_input_range.htm"),
    HELP_ROW(0, P1_ERR2, kFault),
    HELP_ROW(0, P1_DIR2, kDirection),
    HELP_ROW(0, P1_OC2_HEAD, kOutputCal),
    HELP_ROW(0, P1_OC2_4, kOutputCal),
    HELP_ROW(0, P1_OC2_20, kOutputCal),
    HELP_ROW(0, P1_OC2_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT2_4, kOutputCal, P1_OC2_4, 1),
    HELP_ROW_AFTER(0, P1_CNT2_20, kOutputCal, P1_OC2_20, 1),
    HELP_ROW(0, P1_FUNC_HEAD, kFunction),
    HELP_ROW(0, P1_MODE, kMode),
    {"P1_SquareRootCaption", 0, 163, kMode},
    HELP_ROW(0, P1_SQRT, kMode),
    HELP_ROW_AFTER(0, P1_FORMULA, kMode, P1_MODE, 1),  // mode 1, Function
    HELP_ROW(0, P1_A, kCoefficient),
    HELP_ROW(0, P1_B, kCoefficient),
    HELP_ROW(0, P1_C, kCoefficient),
    HELP_ROW(0, P1_ORNG_LO, kOutRange),
    HELP_ROW(0, P1_ORNG_HI, kOutRange),
    HELP_ROW(1, P2_MEASURE, kMeasuring),
};
#elif defined(PROGRAM_dorvik)
const HelpTopicRow kHelpTopicRows[] = {
    HELP_ROW(0, P1_HEAD_DEVICE, kDevice),
    HELP_ROW(0, P1_HEAD_ID, kIdBaud),
    HELP_ROW(0, P1_ID, kIdBaud),
    HELP_ROW(0, P1_BAUD, kIdBaud),
    HELP_ROW(0, P1_HEAD_MEAS, kMeasure),
    HELP_ROW(0, P1_MEASURE, kMeasuring),
    HELP_ROW(0, P1_PV1_OS, kOffset),
    HELP_ROW(0, P1_PV2_OS, kOffset),
    HELP_ROW(0, P1_FILTER, kFilter),
    HELP_ROW(0, P1_READ, kReadWrite),
    HELP_ROW(0, P1_WRITE, kReadWrite),
    HELP_ROW(0, P1_TYPE1, kType),
    HELP_ROW(0, P1_UNIT1, kUnit),
    HELP_ROW(0, P1_CH1_LO, "223_input_range.htm"),
    HELP_ROW(0, P1_CH1_HI, "223_input_range.htm"),
    HELP_ROW(0, P1_FAULT1, kFault),
    HELP_ROW(0, P1_DIR1, kDirection),
    HELP_ROW(0, P1_HEAD_OC1, kOutputCal),
    HELP_ROW(0, P1_RB1_4, kOutputCal),
    HELP_ROW(0, P1_RB1_20, kOutputCal),
    HELP_ROW(0, P1_RB1_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT1_4, kOutputCal, P1_RB1_4, 1),
    HELP_ROW_AFTER(0, P1_CNT1_20, kOutputCal, P1_RB1_20, 1),
    HELP_ROW(0, P1_TYPE2, kType),
    HELP_ROW(0, P1_UNIT2, kUnit),
    HELP_ROW(0, P1_CH2_LO, "223_input_range.htm"),
    HELP_ROW(0, P1_CH2_HI, "223_input_range.htm"),
    HELP_ROW(0, P1_FAULT2, kFault),
    HELP_ROW(0, P1_DIR2, kDirection),
    HELP_ROW(0, P1_HEAD_OC2, kOutputCal),
    HELP_ROW(0, P1_RB2_4, kOutputCal),
    HELP_ROW(0, P1_RB2_20, kOutputCal),
    HELP_ROW(0, P1_RB2_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT2_4, kOutputCal, P1_RB2_4, 1),
    HELP_ROW_AFTER(0, P1_CNT2_20, kOutputCal, P1_RB2_20, 1),
    HELP_ROW(1, P2_MEASURE, kMeasuring),
};
#elif defined(PROGRAM_felsk_r)
const HelpTopicRow kHelpTopicRows[] = {
    HELP_ROW(0, P1_DEV_HEAD, kDevice),
    HELP_ROW(0, P1_READ, kReadWrite),
    HELP_ROW(0, P1_WRITE, kReadWrite),
    HELP_ROW(0, P1_IN_HEAD, kInput),
    HELP_ROW(0, P1_TYPE_TEXT, kType),
    HELP_ROW(0, P1_IRNG_TEXT, "222_input_range.htm"),
    HELP_ROW(0, P1_IRNG_LO, "222_input_range.htm"),
    HELP_ROW(0, P1_IRNG_HI, "222_input_range.htm"),
    HELP_ROW(0, P1_OS_HEAD, kMeasure),
    HELP_ROW(0, P1_MEASURE, kMeasuring),
    HELP_ROW(0, P1_OS, kOffset),
    HELP_ROW(0, P1_OS_TEXT, kOffset),
    HELP_ROW(0, P1_OUT_HEAD, kOutput),
    HELP_ROW(0, P1_FAULT, kFault),
    HELP_ROW(0, P1_DIR, kDirection),
    HELP_ROW(0, P1_OCAL_HEAD, kOutputCal),
    HELP_ROW(0, P1_OC_4, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT_4, kOutputCal, P1_OC_4, 1),
    HELP_ROW(0, P1_OC_20, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT_20, kOutputCal, P1_OC_20, 1),
    HELP_ROW(0, P1_OC_NORMAL, kOutputCal),
    {"P1_InputCalibrationHead", 0, 57, "223_IC_general.htm"},
    HELP_ROW(0, P1_CAL_HINT, "223_IC_general.htm"),
    HELP_ROW(0, P1_TB_SP, "223_IC_general.htm"),
    HELP_ROW(0, P1_TB_BUTTON, "223_IC_general.htm"),
};
#elif defined(PROGRAM_felsk_m)
// The Write button opens the read-and-write topic as the Read button does
// (and as the Write button of every other program does). The device
// information head asks for "211_Device_Info.htm": the help finds the page
// whatever the case of its name.
const HelpTopicRow kHelpTopicRows[] = {
    HELP_ROW(0, P1_DEV_HEAD, kDevice),
    HELP_ROW(0, P1_READ, kReadWrite),
    HELP_ROW(0, P1_WRITE, kReadWrite),
    HELP_ROW(0, P1_OS_HEAD, kMeasure),
    HELP_ROW(0, P1_MEASURE, kMeasuring),
    HELP_ROW(0, P1_OS, kOffset),
    HELP_ROW(0, P1_OS_TEXT, kOffset),
    HELP_ROW(0, P1_IN_HEAD, kInput),
    HELP_ROW(0, P1_TYPE, kType),
    HELP_ROW(0, P1_UNIT, kUnit),
    HELP_ROW(0, P1_IRNG_TEXT2, "223_input_range.htm"),
    HELP_ROW(0, P1_IRNG_LO, "223_input_range.htm"),
    HELP_ROW(0, P1_IRNG_HI, "223_input_range.htm"),
    HELP_ROW(0, P1_IRNG_TEXT1, "223_input_range.htm"),
    HELP_ROW(0, P1_OUT_HEAD, kOutput),
    HELP_ROW(0, P1_FAULT, kFault),
    HELP_ROW(0, P1_DIR, kDirection),
    HELP_ROW(0, P1_OCAL_HEAD, kOutputCal),
    HELP_ROW(0, P1_RB_4, kOutputCal),
    HELP_ROW(0, P1_RB_20, kOutputCal),
    HELP_ROW(0, P1_RB_NORMAL, kOutputCal),
    HELP_ROW_AFTER(0, P1_CNT_4, kOutputCal, P1_RB_4, 1),
    HELP_ROW_AFTER(0, P1_CNT_20, kOutputCal, P1_RB_20, 1),
    HELP_ROW(1, P2_OCAL_HEAD, kOutputCal),
    HELP_ROW(1, P2_RB_4, kOutputCal),
    HELP_ROW(1, P2_RB_20, kOutputCal),
    HELP_ROW(1, P2_RB_NORMAL, kOutputCal),
    HELP_ROW_AFTER(1, P2_CNT_4, kOutputCal, P2_RB_4, 1),
    HELP_ROW_AFTER(1, P2_CNT_20, kOutputCal, P2_RB_20, 1),
    HELP_ROW(1, P2_MEASURE, kMeasuring),
};
#endif

#undef HELP_ROW
void PrintTo(const HelpTopicRow& row, std::ostream* os) { *os << row.name << " " << row.topic; }
#undef HELP_ROW_AFTER

bool HelpTopicEndsWith(const std::string& s, const std::string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The rows whose control is usable as the program starts (all read what
// the program shows), and those whose control the technician makes usable
// first (each changes what the page offers).
std::vector<HelpTopicRow> HelpTopicRows(bool afterAChoice) {
    std::vector<HelpTopicRow> rows;
    for (const HelpTopicRow& row : kHelpTopicRows)
        if ((row.firstControl != 0) == afterAChoice) rows.push_back(row);
    return rows;
}

class ProgramHelpTopicTest : public ProgramUnderTest {
protected:
    ProgramHelpTopicTest() : ProgramUnderTest("help_topics_test") {}

    void Start() {
        WriteFile("access.key", "level=1\n");
        ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    }

    // A right click on the row's control opens its topic and nothing else.
    void RightClickOpensItsTopic(const HelpTopicRow& row) {
        SCOPED_TRACE(std::string(row.name) + " " + row.topic);
        // The technician brings the control's page into view.
        const int panel = row.page == 0 ? _vgP1 : _vgP2;
        ASSERT_EQ(UiTest_ClickTab(*kMainPanel, MAIN_TAB, row.page), 0) << "page " << row.page << " cannot be shown";
        if (row.firstControl != 0) {
            ASSERT_EQ(UiTest_WhyNotUsable(panel, row.firstControl), "") << "control " << row.firstControl;
            Click(panel, row.firstControl, row.firstValue);
        }
        ASSERT_EQ(UiTest_WhyNotUsable(panel, row.control), "") << "control " << row.control;

        // Another page of the help is shown first, so that what the right
        // click opens is seen, whatever the control opened before.
        const std::string folder = std::string("/rsc/") + kProgram + "_E/";
        const std::string contents = std::string("rsc\\") + kProgram + "_E.chm::index.htm";
        ASSERT_EQ(ShowHtmlHelp(contents.c_str(), HH_DISPLAY_TOPIC, nullptr), 0);
        ASSERT_TRUE(HelpTopicEndsWith(UiTest_LastHelpFile(), folder + "index.htm")) << UiTest_LastHelpFile();

        const size_t frames = sim->frameCount();
        const std::string status = Status();
        UiTest_ClearPopups();
        // Only a right click opens help: the control taking the focus opens none.
        UiTest_FireEvent(panel, row.control, EVENT_GOT_FOCUS);
        EXPECT_TRUE(HelpTopicEndsWith(UiTest_LastHelpFile(), folder + "index.htm"))
            << "the focus opened " << UiTest_LastHelpFile();

        UiTest_RightClick(panel, row.control);
        const std::string shown = UiTest_LastHelpFile();
        EXPECT_TRUE(HelpTopicEndsWith(shown, folder + row.topic)) << shown << " is not " << folder << row.topic;
        // The right click runs nothing but the help: nothing goes to the module.
        EXPECT_EQ(sim->frameCount(), frames) << sim->dumpFrames();
        EXPECT_EQ(Status(), status);
        EXPECT_TRUE(UiTest_Popups().empty()) << UiTest_Popups().front().text;
        EXPECT_FALSE(UiTest_QuitRequested());
    }
};

// Every control usable at the start, one after the other in one run of the
// program: a right click only reads what the program shows. Named by the
// program (BrentaHelpTopicTest ...): the five targets' tests differ in name.
class PROGRAM_FIXTURE(HelpTopicTest) : public ProgramHelpTopicTest {};

TEST_F(PROGRAM_FIXTURE(HelpTopicTest), RightClickOpensEachControlsOwnTopic) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<HelpTopicRow> rows = HelpTopicRows(false);
    ASSERT_GT(rows.size(), 20u);
    for (const HelpTopicRow& row : rows) RightClickOpensItsTopic(row);
}

// A control the technician makes usable first, each in a program of its own.
class ProgramHelpTopicAfterAChoice : public ProgramHelpTopicTest,
                                     public ::testing::WithParamInterface<HelpTopicRow> {};

TEST_P(ProgramHelpTopicAfterAChoice, RightClickOpensItsOwnTopic) {
    ASSERT_NO_FATAL_FAILURE(Start());
    RightClickOpensItsTopic(GetParam());
}

// Named by the program and the control: the five targets' tests differ in name.
INSTANTIATE_TEST_SUITE_P(Controls, ProgramHelpTopicAfterAChoice, ::testing::ValuesIn(HelpTopicRows(true)),
                         [](const ::testing::TestParamInfo<HelpTopicRow>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

}  // namespace
