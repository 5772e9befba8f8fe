// The calibration page of one configuration program as the technician reads
// it, in each of the three languages: the program started in the language and
// the language chosen from its Language menu after another one. Each program
// has its table of the page's texts: every label and group title the page
// takes from the language database (the control, how the user reads it and
// the text id), the low and the high point of each calibration group among
// them, and the points whose names are the same in every language. A text is
// read as the page draws it (the Qt widget's text), a switch's on and off
// texts also as the bytes of the page's character set; the expected texts are
// those of the suite's language source. Built once per program
// (PROGRAM_<name>); the program runs in-process against the simulator, with
// the suite's language database, at access level 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "../support/panel_widgets.h"
#include "../support/seen.h"
#include "program_under_test.h"

namespace {

using namespace programtest;
using testsupport::CtrlWidget;
using testsupport::LabelWidget;
using testsupport::WriteFile;

// How the technician reads a text of the page.
enum CalTextKind {
    kCalTab,    // the label of the page's tab (control: the page's index)
    kCalText,   // the text a text control or text box shows
    kCalLabel,  // the label drawn beside a control, or a radio button's own text
    kCalOnOff,  // the face of a switch: its on text and its off text alike
    kCalHead,   // the head of a table column (index: the column, from 1)
    kCalItem,   // an item of a ring (index: the item, from 0)
};

struct CalText {
    const char* role;
    int page;  // 0: the main panel, 1: the first tab page, 2: the second
    int control;
    CalTextKind kind;
    int id;             // its text in the language database; 0: `fixed`
    const char* fixed;  // a name that reads the same in every language
    int index;
};
constexpr CalText CalDb(const char* role, int page, int control, CalTextKind kind, int id, int index = 0) {
    return {role, page, control, kind, id, nullptr, index};
}
constexpr CalText CalFixed(const char* role, int page, int control, CalTextKind kind, const char* text, int index = 0) {
    return {role, page, control, kind, 0, text, index};
}

// The page's tab.
constexpr CalText kCalTab51702 = CalDb("calibration tab", 0, 1, kCalTab, 51702);

#if defined(PROGRAM_brenta)
// The second page: input type, input calibration and its four groups (the
// low point and the high point of each framed), measuring, and the two
// outputs with their 0/4 mA and 20 mA points.
const std::vector<CalText> kCalTexts = {
    kCalTab51702,
    CalDb("input type head", 2, 71, kCalText, 61502),
    CalDb("input calibration head", 2, 72, kCalText, 88901),
    CalDb("RTD group", 2, 86, kCalText, 88902),
    CalDb("T/C group", 2, 87, kCalText, 88903),
    CalDb("V group", 2, 88, kCalText, 88904),
    CalDb("I group", 2, 107, kCalText, 88905),
    CalDb("RTD low point", 2, 57, kCalLabel, 88906),
    CalDb("T/C low point", 2, 47, kCalLabel, 88906),
    CalDb("V low point", 2, 44, kCalLabel, 88906),
    CalDb("I low point", 2, 35, kCalLabel, 88906),
    CalDb("RTD high point", 2, 54, kCalLabel, 88907),
    CalDb("T/C high point", 2, 42, kCalLabel, 88907),
    CalDb("V high point", 2, 38, kCalLabel, 88907),
    CalDb("I high point", 2, 32, kCalLabel, 88907),
    CalDb("measuring switch", 2, 8, kCalOnOff, 80206),
    CalDb("output 1 head", 2, 17, kCalText, 59101),
    CalDb("output 2 head", 2, 10, kCalText, 59102),
    CalFixed("output 1, 0/4 mA", 2, 26, kCalLabel, "0/4 mA"),
    CalFixed("output 1, 20 mA", 2, 25, kCalLabel, "20 mA"),
    CalFixed("output 2, 0/4 mA", 2, 12, kCalLabel, "0/4 mA"),
    CalFixed("output 2, 20 mA", 2, 13, kCalLabel, "20 mA"),
};
#elif defined(PROGRAM_calvo)
// The second page: measuring, the zero calibration of each channel, and the
// input calibration of each channel from its first point (480 mV) to its
// last (40 mA), the points' names being the panel file's; and the output
// calibration, which is on the first page, with the 0/4 mA and 20 mA points
// of each output.
const std::vector<CalText> kCalTexts = {
    kCalTab51702,
    CalDb("measuring switch", 2, 8, kCalOnOff, 80206),
    CalDb("zero calibration head", 2, 33, kCalText, 16802),
    CalDb("input calibration head", 2, 34, kCalText, 88901),
    CalFixed("channel 1 zero", 2, 48, kCalOnOff, "CH1 0mV"),
    CalFixed("channel 2 zero", 2, 58, kCalOnOff, "CH2 0mV"),
    CalFixed("channel 1 first point", 2, 49, kCalOnOff, "CH1 480mV"),
    CalFixed("channel 1 last point", 2, 56, kCalOnOff, "CH1 40mA"),
    CalFixed("channel 2 first point", 2, 60, kCalOnOff, "CH2 480mV"),
    CalFixed("channel 2 last point", 2, 63, kCalOnOff, "CH2 40mA"),
    CalDb("output 1 calibration head", 1, 136, kCalText, 63304),
    CalDb("output 2 calibration head", 1, 141, kCalText, 63304),
    CalFixed("output 1, 0/4 mA", 1, 126, kCalLabel, "0/4 mA"),
    CalFixed("output 1, 20 mA", 1, 125, kCalLabel, "20 mA"),
    CalFixed("output 2, 0/4 mA", 1, 131, kCalLabel, "0/4 mA"),
    CalFixed("output 2, 20 mA", 1, 128, kCalLabel, "20 mA"),
};
#elif defined(PROGRAM_dorvik)
// The second page: input type, input calibration and its four groups, the
// low point and the high point of each, and measuring; and the output
// calibration, which is on the first page, with the 0/4 mA and 20 mA points
// of each output.
const std::vector<CalText> kCalTexts = {
    kCalTab51702,
    CalDb("input type head", 2, 50, kCalText, 61502),
    CalDb("input calibration head", 2, 51, kCalText, 88901),
    CalDb("RTD group", 2, 65, kCalText, 88902),
    CalDb("T/C group", 2, 66, kCalText, 88903),
    CalDb("V group", 2, 67, kCalText, 88904),
    CalDb("I group", 2, 87, kCalText, 88905),
    CalDb("RTD low point", 2, 36, kCalLabel, 88906),
    CalDb("T/C low point", 2, 26, kCalLabel, 88906),
    CalDb("V low point", 2, 23, kCalLabel, 88906),
    CalDb("I low point", 2, 14, kCalLabel, 88906),
    CalDb("RTD high point", 2, 33, kCalLabel, 88907),
    CalDb("T/C high point", 2, 21, kCalLabel, 88907),
    CalDb("V high point", 2, 17, kCalLabel, 88907),
    CalDb("I high point", 2, 11, kCalLabel, 88907),
    CalDb("measuring switch", 2, 70, kCalOnOff, 80206),
    CalDb("output 1 calibration head", 1, 87, kCalText, 63304),
    CalDb("output 2 calibration head", 1, 86, kCalText, 63304),
    CalFixed("output 1, 0/4 mA", 1, 78, kCalLabel, "0/4 mA"),
    CalFixed("output 1, 20 mA", 1, 77, kCalLabel, "20 mA"),
    CalFixed("output 2, 0/4 mA", 1, 83, kCalLabel, "0/4 mA"),
    CalFixed("output 2, 20 mA", 1, 80, kCalLabel, "20 mA"),
};
#elif defined(PROGRAM_felsk_r)
// The calibration area of the first page (the output trim with its 0/4 mA
// and 20 mA points, the hint, the range and the heads of the progress
// table) and the second page's point modes, from the first (2 points) to the
// last (25, offered from firmware 5).
const std::vector<CalText> kCalTexts = {
    kCalTab51702,
    CalDb("output calibration head", 1, 20, kCalText, 63304),
    CalFixed("0/4 mA point", 1, 16, kCalLabel, "0/4 mA"),
    CalFixed("20 mA point", 1, 15, kCalLabel, "20 mA"),
    CalDb("calibration hint", 1, 56, kCalText, 16805),
    CalDb("calibration range", 1, 47, kCalLabel, 16804),
    CalDb("progress table, column 1", 1, 52, kCalHead, 16803, 1),
    CalDb("progress table, column 2", 1, 52, kCalHead, 51702, 2),
    CalFixed("first point mode", 2, 2, kCalItem, "2P", 0),
    CalFixed("last point mode", 2, 2, kCalItem, "25P", 4),
};
#elif defined(PROGRAM_felsk_m)
// The calibration page: input type, input calibration and its four groups
// (the low point and the high point of each framed), measuring, and the
// output calibration with its 4 mA and 20 mA points.
const std::vector<CalText> kCalTexts = {
    kCalTab51702,
    CalDb("input type head", 2, 48, kCalText, 61502),
    CalDb("input calibration head", 2, 50, kCalText, 88901),
    CalDb("RTD group", 2, 47, kCalText, 88902),
    CalDb("T/C group", 2, 49, kCalText, 88903),
    CalDb("V group", 2, 51, kCalText, 88904),
    CalDb("I group", 2, 71, kCalText, 88905),
    CalDb("RTD low point", 2, 33, kCalLabel, 88906),
    CalDb("T/C low point", 2, 26, kCalLabel, 88906),
    CalDb("V low point", 2, 23, kCalLabel, 88906),
    CalDb("I low point", 2, 16, kCalLabel, 88906),
    CalDb("RTD high point", 2, 30, kCalLabel, 88907),
    CalDb("T/C high point", 2, 21, kCalLabel, 88907),
    CalDb("V high point", 2, 18, kCalLabel, 88907),
    CalDb("I high point", 2, 14, kCalLabel, 88907),
    CalDb("measuring switch", 2, 2, kCalOnOff, 80206),
    CalDb("output calibration head", 2, 7, kCalText, 63304),
    CalFixed("4 mA point", 2, 4, kCalLabel, "4 mA"),
    CalFixed("20 mA point", 2, 3, kCalLabel, "20 mA"),
};
#endif

struct CalLanguage {
    const char* name;
    int language;
    int item;      // its item of the Language menu
    int twin;      // another language, chosen before it
    int twinItem;  // that language's item
};
const CalLanguage kCalLanguages[] = {
    {"English", 1, MENU_ENGLISH, 3, MENU_SIMPLIFIED},
    {"TraditionalChinese", 2, MENU_TRADITIONAL, 3, MENU_SIMPLIFIED},
    {"SimplifiedChinese", 3, MENU_SIMPLIFIED, 2, MENU_TRADITIONAL},
};

class CalTextsTest : public ProgramUnderTest, public ::testing::WithParamInterface<CalLanguage> {
protected:
    CalTextsTest() : ProgramUnderTest("cal_texts_test") {}

    static int CalPanel(int page) { return page == 1 ? _vgP1 : page == 2 ? _vgP2 : *kMainPanel; }
    static std::string CalWhere(const CalText& t) {
        return std::string(t.role) + " (page " + std::to_string(t.page) + ", control " + std::to_string(t.control) +
               (t.id ? ", text " + std::to_string(t.id) : std::string()) + ")";
    }
    static std::string CalWant(const CalText& t, int language) {
        return t.id ? SourceText(t.id, language) : std::string(t.fixed);
    }
    // An attribute's bytes, as the characters of the page's set.
    static std::string CalAttrSeen(int panel, int control, int attribute) {
        char bytes[512] = "";
        EXPECT_EQ(GetCtrlAttribute(panel, control, attribute, bytes), 0);
        return testsupport::SeenOn(panel, bytes);
    }

    // gtest shows the characters escaped: the message shows them as read.
    static void ExpectCalSeen(const std::string& seen, const std::string& want, const std::string& where) {
        EXPECT_EQ(seen, want) << where << " reads \"" << seen << "\", not \"" << want << "\"";
    }

    // The text as the page draws it.
    static std::string CalDrawn(const CalText& t) {
        const int panel = CalPanel(t.page);
        QWidget* w = t.kind == kCalTab ? CtrlWidget(*kMainPanel, MAIN_TAB) : CtrlWidget(panel, t.control);
        if (!w) return "(no widget)";
        switch (t.kind) {
        case kCalTab:
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs->tabText(t.control).toStdString();
            break;
        case kCalText:
            if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
            if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText().toStdString();
            if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
            break;
        case kCalLabel:
            if (auto* l = qobject_cast<QLabel*>(LabelWidget(panel, t.control))) return l->text().toStdString();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
            break;
        case kCalOnOff:
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
            break;
        case kCalHead:
            if (auto* table = qobject_cast<QTableWidget*>(w))
                if (const QTableWidgetItem* head = table->horizontalHeaderItem(t.index - 1))
                    return head->text().toStdString();
            break;
        case kCalItem:
            if (auto* ring = qobject_cast<QComboBox*>(w))
                if (t.index < ring->count()) return ring->itemText(t.index).toStdString();
            break;
        }
        return "(not drawn)";
    }

    // Every text of the table in `language`, and both pages in its set.
    void ExpectCalPage(int language) {
        for (int page : {1, 2}) {
            int charset = 0;
            EXPECT_EQ(GetPanelAttribute(CalPanel(page), ATTR_CHARSET, &charset), 0);
            EXPECT_EQ(charset, testsupport::LanguageCharset(language)) << "page " << page;
        }
        for (const CalText& t : kCalTexts) {
            const std::string want = CalWant(t, language);
            ExpectCalSeen(CalDrawn(t), want, CalWhere(t));
            if (t.kind == kCalOnOff) {
                // The face not drawn now too.
                ExpectCalSeen(CalAttrSeen(CalPanel(t.page), t.control, ATTR_ON_TEXT), want,
                              "on text of " + CalWhere(t));
                ExpectCalSeen(CalAttrSeen(CalPanel(t.page), t.control, ATTR_OFF_TEXT), want,
                              "off text of " + CalWhere(t));
            }
        }
        for (const PopupRecord& p : UiTest_Popups()) ADD_FAILURE() << "popup \"" << p.text << "\"";
    }
};

TEST_P(CalTextsTest, StartedInItAndChosenFromTheMenu) {
    const CalLanguage& l = GetParam();
    WriteFile("access.key", "level=1\n");
    WriteFile("language.txt", std::to_string(l.language));
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom, 2.0));
    // The technician opens the calibration page.
    ASSERT_EQ(UiTest_ClickTab(*kMainPanel, MAIN_TAB, 1), 0);
    {
        SCOPED_TRACE("started in it");
        ExpectCalPage(l.language);
    }
    // Another language first: its texts take the page ...
    UiTest_SelectMenu(*kMenuBar, l.twinItem);
    ASSERT_EQ(_vgLGG, l.twin);
    for (const CalText& t : kCalTexts) {
        if (!t.id) continue;
        ExpectCalSeen(CalDrawn(t), SourceText(t.id, l.twin), "in the other language: " + CalWhere(t));
    }
    // ... until the language is chosen.
    UiTest_SelectMenu(*kMenuBar, l.item);
    ASSERT_EQ(_vgLGG, l.language);
    {
        SCOPED_TRACE("chosen from the menu");
        ExpectCalPage(l.language);
    }
}

// Named by the program too: the five targets' tests differ in name.
INSTANTIATE_TEST_SUITE_P(CalibrationPage, CalTextsTest, ::testing::ValuesIn(kCalLanguages),
                         [](const ::testing::TestParamInfo<CalLanguage>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

}  // namespace
