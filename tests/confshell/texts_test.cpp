// The panel texts from the language database on the test program's panel:
// each kind of target, a helper row with its channel and further texts,
// missing texts, and a missing folder or database (or a FIFO in its place).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "../support/seen.h"
#include "charset.h"
#include "conf_fixture.h"
#include "fields.h"
#include "texts.h"

using namespace ct;

namespace {
// Text id -> the text in each language, as characters (UTF-8). The database
// holds them as bytes of each language's set; the GB2312 bytes are valid Big5
// too, so only the characters tell the columns apart.
struct DbText {
    int id;
    const char* text[3];
};
const DbText kDb[] = {
    {100, {"File", "檔案", "文件"}},       {101, {"Exit", "離開", "离开"}},
    {200, {"Setup", "設定", "设置"}},      {201, {"Trim", "微調", "微调"}},
    {300, {"Heading", "標題", "标题"}},    {301, {"Offset", "零點偏移", "零点偏移"}},
    {302, {"Measure", "量測", "测量"}},    {303, {"State", "狀態", "状态"}},
    {400, {"Low", "低點", "低点"}},        {401, {"High", "高點", "高点"}},
    {402, {"Range", "範圍", "范围"}},
};
const int kLanguageSet[3] = {CHARSET_DEFAULT, CHARSET_BIG5, CHARSET_GB2312};
// The text as the user reads it.
std::string Seen(int id, int language) {
    for (const DbText& t : kDb)
        if (t.id == id) return t.text[language - 1];
    return "";
}
// The text as the database holds it: bytes in the language's set.
std::string Db(int id, int language) { return Utf8ToCharset(kLanguageSet[language - 1], Seen(id, language)); }

std::vector<std::string> gCallTexts;
int gCallChannel = 0, gCalls = 0;
void rangeLang(int channel, const char* const* t) {
    ++gCalls;
    gCallChannel = channel;
    gCallTexts.assign(t, t + 4);
}
void oneText(int, const char* const*) { ++gCalls; }

const TextRow kRows[] = {
    {100, 0, MENU_FILE, TT_MENU},
    {101, 0, ITEM_EXIT, TT_ITEM},
    {200, 0, 0, TT_TABPAGE},
    {201, 0, 1, TT_TABPAGE},
    {300, 1, HEAD_DEVICE, TT_TEXT},
    {301, 1, OFFSET, TT_LABEL},
    {302, 1, DIR, TT_ONOFF},
    {.id = 303, .page = 1, .control = TABLE, .target = TT_COLUMN, .index = 2},  // set, not read back
    {400, 1, 0, TT_CALL, rangeLang, 2, {401, 998, 402}},
    {999, 1, COEFF, TT_LABEL},        // not in the database
    {997, 1, 0, TT_CALL, oneText},    // not in the database
    {300, 2, HEAD_POINTS, TT_TEXT},
};

LanguageLiterals Literals(bool statusFirst) {
    return {&gMain, &gMenu, TAB, {&_vgP1, &_vgP2}, kRows, 12, statusFirst, "open file NG Test.dat",
            nullptr};
}

class TextsTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        std::string form;
        for (const DbText& t : kDb) {
            form += "#" + std::to_string(t.id);
            for (int l = 1; l <= 3; l++) form += "\n=" + std::to_string(l) + "\t" + Db(t.id, l);
            form += "\n";
        }
        form += "#-1\n";
        std::filesystem::create_directory("lang");
        WriteFile("lang/Wenlo_lang.lng", form);
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        gCallTexts.clear();
        gCallChannel = gCalls = 0;
        _gvCH = 1;
    }
    std::string Menu(int id, int attribute) {
        char buf[256] = "";
        GetMenuBarAttribute(gMenu, id, attribute, buf);
        return buf;
    }
    std::string Page(int index) {
        char buf[256] = "";
        GetTabPageAttribute(gMain, TAB, index, ATTR_LABEL_TEXT, buf, sizeof buf);
        return buf;
    }
};
}  // namespace

// The load in each language, after the panel showed another one: every
// target as the user reads it, in the set the panel then draws with.
struct TextsLanguage {
    const char* name;
    int language;
    int before;  // the language the panel showed before
    const char* status;  // state 0 after the load
};
const TextsLanguage kTextsLanguages[] = {
    {"English", 1, 3, "Configuration"},
    {"TraditionalChinese", 2, 3, "組態"},
    {"SimplifiedChinese", 3, 2, "组态"},
};

class TextsInLanguage : public TextsTest, public ::testing::WithParamInterface<TextsLanguage> {
protected:
    int PanelSet(int panel) {
        int charset = 0;
        GetPanelAttribute(panel, ATTR_CHARSET, &charset);
        return charset;
    }
    std::string SeenMenu(int id, int attribute) {
        int charset = 0;
        GetMenuBarAttribute(gMenu, id, ATTR_MENU_CHARSET, &charset);
        return CharsetToUtf8(charset, Menu(id, attribute));
    }
};

TEST_P(TextsInLanguage, EveryTargetTakesItsText) {
    const TextsLanguage& l = GetParam();
    const int lang = l.language;
    auto writeLanguage = [](int language) {
        if (FILE* f = std::fopen("language.txt", "w")) {
            std::fprintf(f, "%d", language);
            std::fclose(f);
        }
    };
    // The panel in another language first.
    _vgLGG = static_cast<unsigned char>(l.before);
    writeLanguage(l.before);
    ASSERT_EQ(ConfLoadTexts(Literals(true)), 0);
    ASSERT_EQ(ConfGetText(_vgP1, HEAD_DEVICE), Db(300, l.before));
    gCallTexts.clear();
    gCallChannel = gCalls = 0;

    _vgLGG = static_cast<unsigned char>(lang);
    // The status texts follow language.txt, as the language items leave it.
    writeLanguage(lang);
    ConfStatus(3);
    UiTest_ClearPopups();
    ASSERT_EQ(ConfLoadTexts(Literals(true)), 0);
    EXPECT_EQ(PanelSet(gMain), kLanguageSet[lang - 1]);
    EXPECT_EQ(PanelSet(_vgP1), kLanguageSet[lang - 1]);
    EXPECT_EQ(PanelSet(_vgP2), kLanguageSet[lang - 1]);
    const int charset = kLanguageSet[lang - 1];
    EXPECT_EQ(SeenMenu(MENU_FILE, ATTR_MENU_NAME), Seen(100, lang));
    EXPECT_EQ(SeenMenu(ITEM_EXIT, ATTR_ITEM_NAME), Seen(101, lang));
    EXPECT_EQ(CharsetToUtf8(charset, Page(0)), Seen(200, lang));
    EXPECT_EQ(CharsetToUtf8(charset, Page(1)), Seen(201, lang));
    EXPECT_EQ(CharsetToUtf8(charset, ConfGetText(_vgP1, HEAD_DEVICE)), Seen(300, lang));
    EXPECT_EQ(CharsetToUtf8(charset, AttrText(_vgP1, OFFSET, ATTR_LABEL_TEXT)), Seen(301, lang));
    EXPECT_EQ(CharsetToUtf8(charset, AttrText(_vgP1, DIR, ATTR_ON_TEXT)), Seen(302, lang));
    EXPECT_EQ(CharsetToUtf8(charset, AttrText(_vgP1, DIR, ATTR_OFF_TEXT)), Seen(302, lang));
    EXPECT_EQ(CharsetToUtf8(charset, ConfGetText(_vgP2, HEAD_POINTS)), Seen(300, lang));
    // The helper: its texts together, a missing one empty, its channel set.
    EXPECT_EQ(gCallTexts, (std::vector<std::string>{Db(400, lang), Db(401, lang), "", Db(402, lang)}));
    EXPECT_EQ(gCallChannel, 2);
    EXPECT_EQ(gCalls, 1);  // the one-text helper of a missing id is not called
    // A missing text leaves its target as it is.
    EXPECT_EQ(AttrText(_vgP1, COEFF, ATTR_LABEL_TEXT), "A");
    EXPECT_EQ(Attr(_vgP1, STATUS, ATTR_TEXT_COLOR), 0);  // state 0
    // ... drawn in the new character set.
    EXPECT_EQ(CharsetToUtf8(charset, ConfGetText(_vgP1, STATUS)), l.status);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), dir);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsInLanguage, ::testing::ValuesIn(kTextsLanguages),
                         [](const ::testing::TestParamInfo<TextsLanguage>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextsTest, MissingFolderOrDatabaseChangesNoText) {
    // A FIFO in place of the database is no database: it is not waited on.
    const struct {
        const char* remove;
        bool fifo;  // a FIFO takes its place
        const char* popup;
    } cases[] = {{"lang/Wenlo_lang.dat", true, "open file NG Test.dat"},
                 {"lang/Wenlo_lang.dat", false, "open file NG Test.dat"},
                 {"lang", false, "cd dir NG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remove) + (c.fifo ? " as a FIFO" : ""));
        std::filesystem::remove_all(c.remove);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(c.remove, 0600), 0);
        }
        alarm(30);  // a program waiting on the FIFO ends the test
        UiTest_ClearPopups();
        for (bool first : {true, false}) {
            ConfStatus(6);
            EXPECT_EQ(ConfLoadTexts(Literals(first)), -1);
            EXPECT_TRUE(PopupShown(c.popup, "language"));
            // Only the program that resets its status first has done so.
            EXPECT_EQ(ConfGetText(_vgP1, STATUS) == "Write Fail", !first);
        }
        EXPECT_EQ(Menu(MENU_FILE, ATTR_MENU_NAME), "__File");
        EXPECT_EQ(AttrText(_vgP1, OFFSET, ATTR_LABEL_TEXT), "Offset");
        EXPECT_EQ(gCalls, 0);
        alarm(0);
    }
}

// ---- the input-type names: one column per language ----------------------------------------

namespace {
// The names of the input types 0..12, as the user reads them.

struct TypeNameLanguage {
    const char* name;
    int language;
    int charset;
};
const TypeNameLanguage kTypeNameLanguages[] = {
    {"English", 1, CHARSET_DEFAULT},
    {"TraditionalChinese", 2, CHARSET_BIG5},
    {"SimplifiedChinese", 3, CHARSET_GB2312},
};

class TypeNameColumn : public ::testing::TestWithParam<TypeNameLanguage> {};
}  // namespace

// Every type from the first to the last in the characters of the language,
// and no name one type past each end.
TEST_P(TypeNameColumn, EveryTypeInTheCharactersOfTheLanguage) {
    const TypeNameLanguage& l = GetParam();
    for (int code = 0; code <= 12; ++code) {
        const char* name = InputTypeName(code, l.language);
        ASSERT_NE(name, nullptr) << code;
        EXPECT_EQ(CharsetToUtf8(l.charset, name), testsupport::kInputTypeNames[code][l.language - 1])
            << "type " << code;
    }
    EXPECT_EQ(InputTypeName(-1, l.language), nullptr);
    EXPECT_EQ(InputTypeName(13, l.language), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, TypeNameColumn, ::testing::ValuesIn(kTypeNameLanguages),
                         [](const ::testing::TestParamInfo<TypeNameLanguage>& info) {
                             return std::string(info.param.name);
                         });

// The language numbers one past each end of 1..3 give no name.
TEST(TypeNameColumnEnds, NoNameOutsideTheLanguages) {
    EXPECT_EQ(InputTypeName(0, 0), nullptr);
    EXPECT_EQ(InputTypeName(12, 4), nullptr);
}
