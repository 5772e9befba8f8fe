// Status texts in three languages with their colours, and language.txt.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "charset.h"
#include "lang.h"
#include "status.h"
#include "test_util.h"
#include "userint.h"

namespace {

// The UTF-8 text in a charset, by the system's iconv: an independent check
// of the byte strings in the table.
std::string Encode(const std::string& utf8, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    std::string out(utf8.size() * 4 + 4, '\0');
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << utf8;
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

struct Row {
    const char* english;
    const char* traditional;  // UTF-8
    const char* simplified;   // UTF-8
    int colour;
};

const Row kRows[STATUS_STATES] = {
    {"Configuration", "組態", "组态", 0x000000},
    {"Reading", "讀取中", "读取中", 0x0000FF},
    {"Read Success", "讀取成功", "读取成功", 0x008000},
    {"Read Fail", "讀取失敗", "读取失败", 0xFF0000},
    {"Writing", "寫入中", "写入中", 0x0000FF},
    {"Write Success", "寫入成功", "写入成功", 0x008000},
    {"Write Fail", "寫入失敗", "写入失败", 0xFF0000},
    {"Transmission (Read)", "傳輸中(讀取)", "传输中(读取)", 0x0000FF},
    {"Transmission (Write)", "傳輸中(寫入)", "传输中(写入)", 0x0000FF},
};

TEST(StatusText, EveryStateInThreeLanguagesWithItsColour) {
    for (int state = 0; state < STATUS_STATES; ++state) {
        const Row& row = kRows[state];
        const std::string expected[3] = {row.english, Encode(row.traditional, "CP950"),
                                         Encode(row.simplified, "GB2312")};
        for (int language = 1; language <= 3; ++language) {
            int colour = -1;
            const char* text = StatusText(state, language, &colour);
            ASSERT_NE(text, nullptr) << state << "/" << language;
            EXPECT_EQ(std::string(text), expected[language - 1]) << state << "/" << language;
            EXPECT_EQ(colour, row.colour) << state;
            EXPECT_LT(std::string(text).size(), 32u);  // the 32-byte buffer
        }
    }
    // The bytes the users see for state 0 in Big5.
    EXPECT_EQ(std::string(StatusText(0, 2, nullptr)), "\xB2\xD5\xBA\x41");
}

TEST(StatusText, StatesAndLanguagesOutsideTheTable) {
    int colour = 12345;
    EXPECT_EQ(StatusText(-1, 1, &colour), nullptr);
    EXPECT_EQ(StatusText(9, 1, &colour), nullptr);
    EXPECT_EQ(StatusText(0, 0, &colour), nullptr);
    EXPECT_EQ(StatusText(0, 4, &colour), nullptr);
    EXPECT_EQ(colour, 12345);
}

using LanguageFile = TempFolder;

TEST_F(LanguageFile, AnythingButOneTwoOrThreeMeansEnglish) {
    struct {
        const char* content;
        int language;
    } cases[] = {{"1", 1},  {"2", 2},     {"3", 3},   {"3\n", 3}, {" 2", 2},    {"2abc", 2},
                 {"0", 1},  {"4", 1},     {"-2", 1},  {"", 1},    {"abc", 1},   {"12", 1},
                 {"21", 1}, {"99999999999999999999", 1}, {"\xff\xfe", 1}};
    for (const auto& c : cases) {
        writeFile("language.txt", c.content);
        bool missing = true;
        EXPECT_EQ(ReadLanguageFile(false, &missing), c.language) << "'" << c.content << "'";
        EXPECT_FALSE(missing);
    }
}

TEST_F(LanguageFile, MissingFileIsEnglishAndCreatedOnlyWhenAsked) {
    bool missing = false;
    EXPECT_EQ(ReadLanguageFile(false, &missing), 1);
    EXPECT_TRUE(missing);
    EXPECT_FALSE(FileExists("language.txt"));

    EXPECT_EQ(ReadLanguageFile(true, &missing), 1);
    EXPECT_TRUE(missing);
    EXPECT_EQ(readFile("language.txt"), "1");
    EXPECT_EQ(ReadLanguageFile(true, &missing), 1);
    EXPECT_FALSE(missing);
}

// A panel with one text control (id 2), as the status controls are.
class StatusOnPanel : public TempFolder {
protected:
    int panel = 0;
    void SetUp() override {
        TempFolder::SetUp();
        writeFile("T.json", R"({"panels": [{"id": 1, "name": "T", "title": "status", "width": 200,
            "height": 60, "controls": [{"id": 2, "kind": "textmsg", "name": "STATUS", "top": 10,
            "left": 10, "width": 180, "height": 20, "value": "-"}]}]})");
        panel = LoadPanel(0, (folder + "/T.json").c_str(), 1);
        ASSERT_GT(panel, 0) << UILastError();
    }
    void TearDown() override {
        if (panel > 0) DiscardPanel(panel);
        TempFolder::TearDown();
    }
    std::string text() {
        char buffer[64] = "";
        EXPECT_EQ(GetCtrlVal(panel, 2, buffer), 0);
        return buffer;
    }
    int colour() {
        int c = -1;
        EXPECT_EQ(GetCtrlAttribute(panel, 2, ATTR_TEXT_COLOR, &c), 0);
        return c;
    }
    int charset() {
        int c = 0;
        EXPECT_EQ(GetPanelAttribute(panel, ATTR_CHARSET, &c), 0);
        return c;
    }
};

TEST_F(StatusOnPanel, TextAndColourInTheLanguageOfLanguageTxt) {
    writeFile("language.txt", "3");
    _fn_Set_Panel_Char_Set(panel, 3);
    _fn_Status_TEXT(0, panel, 2);
    EXPECT_EQ(text(), Encode("组态", "GB2312"));
    EXPECT_EQ(colour(), 0x000000);

    writeFile("language.txt", "2");
    _fn_Set_Panel_Char_Set(panel, 2);
    _fn_Status_TEXT(6, panel, 2);
    EXPECT_EQ(text(), Encode("寫入失敗", "CP950"));
    EXPECT_EQ(colour(), 0xFF0000);

    // language.txt deleted while the program runs: the next text is English.
    std::filesystem::remove("language.txt");
    _fn_Set_Panel_Char_Set(panel, 1);
    _fn_Status_TEXT(2, panel, 2);
    EXPECT_EQ(text(), "Read Success");
    EXPECT_EQ(colour(), 0x008000);
    EXPECT_FALSE(FileExists("language.txt"));

    // A language number outside 1..3 in the file: the colour of the state,
    // the text as it was.
    writeFile("language.txt", "7");
    EXPECT_EQ(_fn_Status_TEXT(8, panel, 2), 0);
    EXPECT_EQ(text(), "Read Success");
    EXPECT_EQ(colour(), 0x0000FF);
    // A file that holds no number: English.
    writeFile("language.txt", "x");
    _fn_Status_TEXT(6, panel, 2);
    EXPECT_EQ(text(), "Write Fail");
    EXPECT_EQ(colour(), 0xFF0000);
}

TEST_F(StatusOnPanel, StateOutsideTheTableChangesNothing) {
    _fn_Status_TEXT(3, panel, 2);
    EXPECT_EQ(text(), "Read Fail");
    EXPECT_EQ(_fn_Status_TEXT(9, panel, 2), -1);
    EXPECT_EQ(_fn_Status_TEXT(-1, panel, 2), -1);
    EXPECT_EQ(text(), "Read Fail");
    EXPECT_EQ(colour(), 0xFF0000);
}

TEST_F(StatusOnPanel, PanelCharacterSetFollowsTheLanguage) {
    struct {
        int language, charset;
    } cases[] = {{2, CHARSET_BIG5}, {3, CHARSET_GB2312}, {1, CHARSET_DEFAULT},
                 {3, CHARSET_GB2312}, {0, CHARSET_GB2312}, {4, CHARSET_GB2312}};
    for (const auto& c : cases) {
        EXPECT_EQ(_fn_Set_Panel_Char_Set(panel, c.language), 0);
        EXPECT_EQ(charset(), c.charset) << c.language;
    }
}

// Every state as the user reads it, in the language of language.txt, on a
// panel drawn in the set of that language: the table from its first state to
// its last, one state past each end, and the language numbers one past each
// end of 1..3, which set each state's colour and leave the text as it was.
struct StatusLanguage {
    const char* name;
    const char* file;  // language.txt
    int charset;       // the set the panel is drawn with
    int column;        // the column of kRows shown: 0 English, 1 Traditional, 2 Simplified; -1 none
};

const StatusLanguage kStatusLanguages[] = {
    {"English", "1", CHARSET_DEFAULT, 0},
    {"TraditionalChinese", "2", CHARSET_BIG5, 1},
    {"SimplifiedChinese", "3", CHARSET_GB2312, 2},
    {"NumberBelowTheLanguages", "0", CHARSET_DEFAULT, -1},
    {"NumberAboveTheLanguages", "4", CHARSET_DEFAULT, -1},
};

class StatusSeen : public StatusOnPanel, public ::testing::WithParamInterface<StatusLanguage> {};

TEST_P(StatusSeen, EveryStateInTheCharactersOfTheLanguage) {
    const StatusLanguage& l = GetParam();
    writeFile("language.txt", l.file);
    ASSERT_EQ(SetPanelCharacterSet(panel, l.charset), 0);
    for (int state = 0; state < STATUS_STATES; ++state) {
        const Row& row = kRows[state];
        const char* const want[3] = {row.english, row.traditional, row.simplified};
        _fn_Status_TEXT(state, panel, 2);
        EXPECT_EQ(CharsetToUtf8(charset(), text()), l.column < 0 ? "-" : want[l.column]) << "state " << state;
        EXPECT_EQ(colour(), row.colour) << "state " << state;
    }
    // Past the ends: the last state's text and colour stay.
    EXPECT_EQ(_fn_Status_TEXT(STATUS_STATES, panel, 2), -1);
    EXPECT_EQ(_fn_Status_TEXT(-1, panel, 2), -1);
    const char* const last[3] = {kRows[8].english, kRows[8].traditional, kRows[8].simplified};
    EXPECT_EQ(CharsetToUtf8(charset(), text()), l.column < 0 ? "-" : last[l.column]);
    EXPECT_EQ(colour(), kRows[8].colour);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatusSeen, ::testing::ValuesIn(kStatusLanguages),
                         [](const ::testing::TestParamInfo<StatusLanguage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
