// The panel texts from the language database on the test program's panel:
// each kind of target, a helper row with its channel and further texts,
// missing texts, and a missing folder or database (or a FIFO in its place).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "conf_fixture.h"
#include "texts.h"

using namespace ct;

namespace {
// Text id -> the text in each language ("<text> <language>").
const std::vector<std::pair<int, std::string>> kDb = {
    {100, "File"}, {101, "Exit"},  {200, "Setup"}, {201, "Trim"},  {300, "Heading"},
    {301, "Offset"}, {302, "Measure"}, {303, "State"}, {400, "Low"}, {401, "High"},
    {402, "Range"},
};
std::string Db(int id, int language) {
    for (const auto& [i, t] : kDb)
        if (i == id) return t + " " + std::to_string(language);
    return "";
}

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
        for (const auto& [id, t] : kDb) {
            form += "#" + std::to_string(id);
            for (int l = 1; l <= 3; l++) form += "\n=" + std::to_string(l) + "\t" + Db(id, l);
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

TEST_F(TextsTest, EveryTargetTakesItsText) {
    _vgLGG = 2;
    // The status texts follow language.txt, as the language items leave it.
    if (FILE* f = std::fopen("language.txt", "w")) {
        std::fputs("2", f);
        std::fclose(f);
    }
    ConfStatus(3);
    UiTest_ClearPopups();
    ASSERT_EQ(ConfLoadTexts(Literals(true)), 0);
    EXPECT_EQ(Menu(MENU_FILE, ATTR_MENU_NAME), Db(100, 2));
    EXPECT_EQ(Menu(ITEM_EXIT, ATTR_ITEM_NAME), Db(101, 2));
    EXPECT_EQ(Page(0), Db(200, 2));
    EXPECT_EQ(Page(1), Db(201, 2));
    EXPECT_EQ(ConfGetText(_vgP1, HEAD_DEVICE), Db(300, 2));
    EXPECT_EQ(AttrText(_vgP1, OFFSET, ATTR_LABEL_TEXT), Db(301, 2));
    EXPECT_EQ(AttrText(_vgP1, DIR, ATTR_ON_TEXT), Db(302, 2));
    EXPECT_EQ(AttrText(_vgP1, DIR, ATTR_OFF_TEXT), Db(302, 2));
    EXPECT_EQ(ConfGetText(_vgP2, HEAD_POINTS), Db(300, 2));
    // The helper: its texts together, a missing one empty, its channel set.
    EXPECT_EQ(gCallTexts, (std::vector<std::string>{Db(400, 2), Db(401, 2), "", Db(402, 2)}));
    EXPECT_EQ(gCallChannel, 2);
    EXPECT_EQ(gCalls, 1);  // the one-text helper of a missing id is not called
    // A missing text leaves its target as it is.
    EXPECT_EQ(AttrText(_vgP1, COEFF, ATTR_LABEL_TEXT), "A");
    int charset = 0;
    GetPanelAttribute(gMain, ATTR_CHARSET, &charset);
    EXPECT_EQ(charset, CHARSET_BIG5);
    EXPECT_EQ(Attr(_vgP1, STATUS, ATTR_TEXT_COLOR), 0);  // state 0
    // ... drawn in the new character set: "Configuration" in Big5.
    EXPECT_EQ(ConfGetText(_vgP1, STATUS), "\xB2\xD5\xBA\x41");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), dir);
}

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
