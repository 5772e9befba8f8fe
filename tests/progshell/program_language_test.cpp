// The language of one configuration program as the user sees it, in each of
// the three languages: the program started in it and chosen from its
// Language menu after another one. Its panels and menus are drawn in the
// language's character set, the texts of the shared database (menus, tab
// pages, the heads of its tables, the last text of its text table) read as
// the language's characters, the
// status shows its state in the language, and a
// right click opens the help folder of the language. Built once per
// program (PROGRAM_<name>); the program runs in-process against the
// simulator, with the suite's language database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTableWidget>

#include "../support/panel_widgets.h"
#include "charset.h"
#include "program_under_test.h"
#include "progshell.h"

namespace {

using testsupport::WriteFile;

using namespace programtest;

// A head of one of the program's tables: the table, its column (from 1) and
// the id of its text in the language database.
struct ColumnHead {
    int table, column, id;
};
#if defined(PROGRAM_felsk_r)
const std::vector<ColumnHead> kColumnHeads = {{P1_TB_PROGRESS, 1, 16803}, {P1_TB_PROGRESS, 2, 51702}};
#else
const std::vector<ColumnHead> kColumnHeads;
#endif

// The last row of the program's text table (the first ones are the menu and
// the tab page checked below): a control of the calibration page, its text
// id, and whether the text is the control's label or its value. Felsk_R's
// last rows are its column heads above.
struct LangLastText {
    int control, id;
    bool label;
};
#if defined(PROGRAM_brenta)
const std::vector<LangLastText> kLangLastTexts = {{P2_OUT2_TITLE, 59102, false}};
#elif defined(PROGRAM_calvo)
const std::vector<LangLastText> kLangLastTexts = {{P2_ICAL_HEAD, 88901, false}};
#elif defined(PROGRAM_dorvik)
const std::vector<LangLastText> kLangLastTexts = {{P2_I_HI, 88907, true}};
#elif defined(PROGRAM_felsk_m)
const std::vector<LangLastText> kLangLastTexts = {{P2_OCAL_HEAD, 63304, false}};
#else
const std::vector<LangLastText> kLangLastTexts;
#endif

struct ProgramLanguage {
    const char* name;
    int language;
    int item;      // its item of the Language menu
    int twinItem;  // the item of another language, chosen before it
    int charset;
    const char* help;         // suffix of the help folder
    const char* status;       // status state 0, shown after a language change
    const char* readSuccess;  // status state 2, shown after the first read
};
const ProgramLanguage kProgramLanguages[] = {
    {"English", 1, MENU_ENGLISH, MENU_SIMPLIFIED, CHARSET_DEFAULT, "E", "Configuration", "Read Success"},
    {"TraditionalChinese", 2, MENU_TRADITIONAL, MENU_SIMPLIFIED, CHARSET_BIG5, "T", "組態", "讀取成功"},
    {"SimplifiedChinese", 3, MENU_SIMPLIFIED, MENU_TRADITIONAL, CHARSET_GB2312, "S", "组态", "读取成功"},
};

class ProgramLanguageTest : public ProgramUnderTest, public ::testing::WithParamInterface<ProgramLanguage> {
protected:
    ProgramLanguageTest() : ProgramUnderTest("language_test") {}
    int PanelSet(int panel) {
        int charset = 0;
        EXPECT_EQ(GetPanelAttribute(panel, ATTR_CHARSET, &charset), 0);
        return charset;
    }
    std::string SeenMenu(int id, int attribute) {
        char text[256] = "";
        EXPECT_EQ(GetMenuBarAttribute(*kMenuBar, id, attribute, text, sizeof text), 0);
        int charset = 0;
        EXPECT_EQ(GetMenuBarAttribute(*kMenuBar, id, ATTR_MENU_CHARSET, &charset), 0);
        return CharsetToUtf8(charset, text);
    }
    void ExpectLanguage(const ProgramLanguage& l, const char* status, int statusColour) {
        EXPECT_EQ(_vgLGG, l.language);
        EXPECT_EQ(PanelSet(*kMainPanel), l.charset);
        EXPECT_EQ(PanelSet(_vgP1), l.charset);
        EXPECT_EQ(PanelSet(_vgP2), l.charset);
        for (int id : {MENU_FILE, MENU_EXIT}) {
            int charset = 0;
            GetMenuBarAttribute(*kMenuBar, id, ATTR_MENU_CHARSET, &charset);
            EXPECT_EQ(charset, l.charset) << "menu entry " << id;
        }
        EXPECT_EQ(SeenMenu(MENU_FILE, ATTR_MENU_NAME), SourceText(50100, l.language));
        EXPECT_EQ(SeenMenu(MENU_EXIT, ATTR_ITEM_NAME), SourceText(50101, l.language));
        char page[256] = "";
        GetTabPageAttribute(*kMainPanel, MAIN_TAB, 0, ATTR_LABEL_TEXT, page, sizeof page);
        EXPECT_EQ(CharsetToUtf8(l.charset, page), SourceText(51701, l.language));
        // The heads of its tables, as the table draws them.
        for (const ColumnHead& h : kColumnHeads) {
            auto* table = qobject_cast<QTableWidget*>(testsupport::CtrlWidget(_vgP1, h.table));
            ASSERT_NE(table, nullptr) << "table " << h.table;
            const QTableWidgetItem* head = table->horizontalHeaderItem(h.column - 1);
            ASSERT_NE(head, nullptr) << "column " << h.column;
            EXPECT_EQ(head->text().toStdString(), SourceText(h.id, l.language)) << "column " << h.column;
        }
        // The last text of its table, on the calibration page.
        for (const LangLastText& t : kLangLastTexts) {
            char label[256] = "";
            if (t.label) GetCtrlAttribute(_vgP2, t.control, ATTR_LABEL_TEXT, label);
            const std::string seen = t.label ? std::string(label) : Text(t.control, _vgP2);
            EXPECT_EQ(CharsetToUtf8(PanelSet(_vgP2), seen), SourceText(t.id, l.language)) << "control " << t.control;
        }
        EXPECT_EQ(CharsetToUtf8(PanelSet(_vgP1), Status()), status);
        EXPECT_EQ(TextColour(P1_STATUS), statusColour);
        // A right click opens the topic in the help folder of the language.
        UiTest_RightClick(_vgP1, P1_READ);
        const std::string shown = UiTest_LastHelpFile();
        const std::string want = std::string("/rsc/") + kProgram + "_" + l.help + "/212_read_write_device.htm";
        EXPECT_TRUE(shown.size() > want.size() && shown.compare(shown.size() - want.size(), want.size(), want) == 0)
            << shown << " is not " << want;
    }
};

TEST_P(ProgramLanguageTest, StartedInItAndChosenFromTheMenu) {
    const ProgramLanguage& l = GetParam();
    WriteFile("language.txt", std::to_string(l.language));
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom, 2.0));
    {
        SCOPED_TRACE("started in it");
        ExpectLanguage(l, l.readSuccess, 0x008000);
    }
    UiTest_SelectMenu(*kMenuBar, l.twinItem);
    EXPECT_NE(testsupport::ReadFile("language.txt"), std::to_string(l.language));
    UiTest_SelectMenu(*kMenuBar, l.item);
    EXPECT_EQ(testsupport::ReadFile("language.txt"), std::to_string(l.language));
    {
        SCOPED_TRACE("chosen from the menu");
        ExpectLanguage(l, l.status, 0x000000);
    }
}

// Named by the program too: the five targets' tests differ in name.
INSTANTIATE_TEST_SUITE_P(Languages, ProgramLanguageTest, ::testing::ValuesIn(kProgramLanguages),
                         [](const ::testing::TestParamInfo<ProgramLanguage>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

}  // namespace
