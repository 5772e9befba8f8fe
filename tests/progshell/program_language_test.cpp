// The language of one configuration program as the user sees it, in each of
// the three languages: the program started in it and chosen from its
// Language menu after another one. Its panels and menus are drawn in the
// language's character set, the texts of the shared database (menus, tab
// pages, the heads of its tables) read as the language's characters, the
// status shows its state in the language, and a
// right click opens the help folder of the language. Built once per
// program (LANGUAGE_PROGRAM_<name>); the program runs in-process against the
// simulator, with the suite's language database.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <QTableWidget>

#include "../support/panel_widgets.h"
#include "../support/program_fixture.h"
#include "charset.h"
#include "progshell.h"
#include "sim.h"

#if defined(LANGUAGE_PROGRAM_brenta)
#include "brenta.h"
#elif defined(LANGUAGE_PROGRAM_calvo)
#include "calvo.h"
#elif defined(LANGUAGE_PROGRAM_dorvik)
#include "dorvik.h"
#elif defined(LANGUAGE_PROGRAM_felsk_r)
#include "felsk_r.h"
#elif defined(LANGUAGE_PROGRAM_felsk_m)
#include "felsk_m.h"
#else
#error "LANGUAGE_PROGRAM_<program> names the program of this test"
#endif

namespace {

using testsupport::WriteFile;

// A head of one of the program's tables: the table, its column (from 1) and
// the id of its text in the language database.
struct ColumnHead {
    int table, column, id;
};

// The program's literals: its name as in its help folders, its register
// names, its start, its module (model byte, firmware, serial number) and the
// line as the scanner leaves it.
#if defined(LANGUAGE_PROGRAM_brenta)
const char kProgram[] = "Brenta";
const char kParameterFile[] = "parameter_Brenta.dat";
int* const kMenuBar = &_vhgMenu20;
int* const kMainPanel = &_vhgG20;
void (*const kStartup)() = _fn_Startup;
const char kCom[] = "COM9\n2";
const int kModel = 0x21, kFirmware = 11, kSerial = 123456;
const std::vector<ColumnHead> kColumnHeads;
#elif defined(LANGUAGE_PROGRAM_calvo)
const char kProgram[] = "Calvo";
const char kParameterFile[] = "parameter_Calvo.dat";
int* const kMenuBar = &_vhgMenu;
int* const kMainPanel = &_vhgG32;
void (*const kStartup)() = _fn_Startup;
const char kCom[] = "COM9\n2";
const int kModel = 0x32, kFirmware = 3, kSerial = 123456;
const std::vector<ColumnHead> kColumnHeads;
#elif defined(LANGUAGE_PROGRAM_dorvik)
const char kProgram[] = "Dorvik";
const char kParameterFile[] = "parameter_Dorvik.dat";
int* const kMenuBar = &_vhgMenu;
int* const kMainPanel = &_vhgG31;
void (*const kStartup)() = _fn_Startup;
const char kCom[] = "COM9\n2";
const int kModel = 0x31, kFirmware = 3, kSerial = 123456;
const std::vector<ColumnHead> kColumnHeads;
#elif defined(LANGUAGE_PROGRAM_felsk_r)
const char kProgram[] = "Felsk_R";
const char kParameterFile[] = "parameter_Felsk_R.dat";
int* const kMenuBar = &_vhgMenu;
int* const kMainPanel = &_vhgG03;
void (*const kStartup)() = FelskRStartup;
const char kCom[] = "COM9\n0";
const int kModel = 0x05, kFirmware = 5, kSerial = 40123;
const std::vector<ColumnHead> kColumnHeads = {{P1_TB_PROGRESS, 1, 16803}, {P1_TB_PROGRESS, 2, 51702}};
#elif defined(LANGUAGE_PROGRAM_felsk_m)
const char kProgram[] = "Felsk_M";
const char kParameterFile[] = "parameter_Felsk_M.dat";
int* const kMenuBar = &_vhgMenu;
int* const kMainPanel = &_vhgG02;
void (*const kStartup)() = _fn_Startup;
const char kCom[] = "COM9\n0";
const int kModel = 0x02, kFirmware = 4, kSerial = 65538;
const std::vector<ColumnHead> kColumnHeads;
#endif

// At address 1 and 19200 bit/s (4800 for the Felsk family), the family's
// default registers, answering without jitter.
SimModule LanguageModule() {
    SimModule m = SimModule::ForModel(kModel, kFirmware);
    m.serial = kSerial;
    m.resetRegisters();
    m.jitter = 0;
    return m;
}

const testsupport::ProgramLiterals kLanguageLiterals = {
    "language_test", kParameterFile, nullptr, true, kStartup, kMainPanel, kMenuBar, P1_STATUS, P1_READ, P1_WRITE,
};

// A text of the language source (UTF-8) by id and language 1, 2, 3.
std::string SourceText(int id, int language) {
    std::ifstream in(SOURCE_DIR "/data/lang/Wenlo_lang.src", std::ios::binary);
    const std::string head = "#" + std::to_string(id);
    const std::string key = "=" + std::to_string(language) + "\t";
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#') inEntry = line == head;
        else if (inEntry && line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    ADD_FAILURE() << "no text " << id << " in language " << language;
    return "";
}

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

class ProgramLanguageTest : public testsupport::ProgramTest,
                            public ::testing::WithParamInterface<ProgramLanguage> {
protected:
    ProgramLanguageTest() : ProgramTest(kLanguageLiterals) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        _vgID = 1;
        _vgBR = 2;
    }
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
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(LanguageModule(), kCom, 2.0));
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
