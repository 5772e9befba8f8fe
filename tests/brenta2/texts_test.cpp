// Brenta's panel texts: the language menu relabels every control of the text
// table from the suite's language database, the type names in three
// languages, and a missing database.
#include "../support/seen.h"
#include "brenta2_fixture.h"
#include "charset.h"

using namespace b2;

namespace {

std::string Shown(const TextRow& t) {
    char buf[512] = "";
    // Controls on page 1 are read from _vgP1 and those on page 2 from _vgP2; any other page number
    // falls back to the main panel _vhgG20.
    const int panel = t.page == 1 ? _vgP1 : t.page == 2 ? _vgP2 : _vhgG20;
    switch (t.target) {
        case TT_MENU: GetMenuBarAttribute(_vhgMenu20, t.control, ATTR_MENU_NAME, buf); break;
        case TT_ITEM: GetMenuBarAttribute(_vhgMenu20, t.control, ATTR_ITEM_NAME, buf); break;
        case TT_TABPAGE:
            // Tab-page labels are always read from tab page index 2 of the main panel, whatever
            // the row's page.
            GetTabPageAttribute(_vhgG20, 2, t.control, ATTR_LABEL_TEXT, buf, sizeof buf);
            break;
        case TT_TEXT: GetCtrlVal(panel, t.control, buf); break;
        case TT_LABEL: GetCtrlAttribute(panel, t.control, ATTR_LABEL_TEXT, buf); break;
        case TT_ONOFF: {
            char off[512] = "";
            GetCtrlAttribute(panel, t.control, ATTR_ON_TEXT, buf);
            GetCtrlAttribute(panel, t.control, ATTR_OFF_TEXT, off);
            // If the on and off texts differ, both are returned joined by " / off: ", so a row
            // matches one database text only when both switch texts carry it.
            if (std::string(buf) != off) return std::string(buf) + " / off: " + off;
            break;
        }
        // A row with an unknown target gives this marker text, which never equals a real control
        // text.
        default: return "(not a target)";
    }
    return buf;
}

// The database is opened afresh for each query. If it cannot be opened, the result keeps its
// starting text "(missing)", and every comparison against a real control then fails visibly.
std::string Lookup(int id, int language) {
    FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
    char text[256] = "(missing)";
    if (db) {
        _fn_Lang_File_1301_Query(db, id, language, text);
        std::fclose(db);
    }
    return text;
}

// Indexed by language number 1..3; slot 0 only lets the language number be used directly as the
// index.
const int kMenuItem[4] = {0, 7, 8, 9};  // English, Chinese Traditional, Chinese Simplified

}  // namespace

TEST_F(Brenta2Test, EveryTextIdIsInTheDatabase) {
    FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
    ASSERT_NE(db, nullptr);
    std::set<int> ids;
    // The set drops repeated ids, so each text is queried once per language, however many controls
    // share it.
    for (const TextRow& t : BrentaTextTargets()) ids.insert(t.id);
    for (int id : ids)
        for (int lang = 1; lang <= 3; lang++) {
            char text[256] = "";
            // A return of 0 means the record was found. A record that is found but holds an empty
            // string is caught separately on the next check.
            EXPECT_EQ(_fn_Lang_File_1301_Query(db, id, lang, text), 0)
                << "text id " << id << " is missing in language " << lang;
            EXPECT_NE(text[0], '\0') << "text id " << id << " is empty in language " << lang;
        }
    std::fclose(db);
}

TEST_F(Brenta2Test, LanguageMenuRelabelsEveryControl) {
    Start();
    const struct {
        int lang, charset;
    } cases[] = {{3, CHARSET_GB2312}, {2, CHARSET_BIG5}, {1, CHARSET_DEFAULT}};
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.lang));
        ConfStatus(3);
        // Clearing the popups first means the check below sees only popups raised by this menu
        // selection.
        UiTest_ClearPopups();
        UiTest_SelectMenu(_vhgMenu20, kMenuItem[c.lang]);
        EXPECT_EQ(_vgLGG, c.lang);
        EXPECT_EQ(ReadFile("language.txt"), std::to_string(c.lang));
        // The streamed [0] is built only when the list is not empty, that is, only when the
        // expectation fails.
        EXPECT_TRUE(UiTest_Popups().empty()) << UiTest_Popups()[0].text;
        int charset = 0;
        GetPanelAttribute(_vhgG20, ATTR_CHARSET, &charset);
        EXPECT_EQ(charset, c.charset);
        for (const TextRow& t : BrentaTextTargets()) {
            EXPECT_EQ(Shown(t), Lookup(t.id, c.lang))
                << "text id " << t.id << " on page " << t.page << " control " << t.control;
            // As the technician reads it: the characters the page draws, and
            // the characters the language's record stands for.
            int drawn = -1;
            // This is the charset of the page holding the control, found with the same
            // page-to-panel mapping as Shown.
            GetPanelAttribute(t.page == 1 ? _vgP1 : t.page == 2 ? _vgP2 : _vhgG20, ATTR_CHARSET, &drawn);
            // Both sides are decoded before comparing. A byte match under the wrong charset would
            // fail here, because the drawn characters differ.
            EXPECT_EQ(CharsetToUtf8(drawn, Shown(t)), CharsetToUtf8(c.charset, Lookup(t.id, c.lang)))
                << "text id " << t.id << " on page " << t.page << " control " << t.control;
        }
        int colour = 0;
        EXPECT_EQ(Status(), StatusText(0, c.lang, &colour));
        EXPECT_EQ(TextColour(P1_STATUS), colour);
    }
}

// The long names of the input types, one column a language, as the
// characters the page draws and as the bytes of the language's set.
struct TypeNameLanguage {
    const char* name;
    int lang, charset;
    const char* encoding;
    int column;
};

class TypeNameTest : public Brenta2Test, public ::testing::WithParamInterface<TypeNameLanguage> {};

TEST_P(TypeNameTest, TypeNamesForEachCode) {
    const TypeNameLanguage& c = GetParam();
    Start();
    UiTest_SelectMenu(_vhgMenu20, kMenuItem[c.lang]);
    ASSERT_EQ(_vgLGG, c.lang);
    int drawn = -1;
    GetPanelAttribute(_vgP1, ATTR_CHARSET, &drawn);
    EXPECT_EQ(drawn, c.charset);
    // Codes 0..12 each have a row in kInputTypeNames, and column is the language's index into that
    // row.
    for (int code = 0; code <= 12; code++) {
        _mf_20_Type__SV(code);
        _fn_Change_Type_Label();
        const std::string shown = ConfGetText(_vgP1, P1_TYPE_NAME);
        EXPECT_EQ(CharsetToUtf8(drawn, shown), testsupport::kInputTypeNames[code][c.column]) << "type " << code;
        // This checks the raw bytes as well as the decoded characters, so the label must be stored
        // in the language's own encoding.
        EXPECT_EQ(shown, Encode(testsupport::kInputTypeNames[code][c.column], c.encoding)) << "type " << code;
    }
    // One past each end of the codes leaves the name as it is.
    for (int code : {13, -1}) {
        _mf_20_Type__SV(code);
        _fn_Change_Type_Label();
        EXPECT_EQ(CharsetToUtf8(drawn, ConfGetText(_vgP1, P1_TYPE_NAME)), testsupport::kInputTypeNames[12][c.column])
            << "type " << code;
    }
    // So does a language number outside 1..3.
    for (int lang : {0, 4}) {
        // First a valid language draws code 10's name, then code 0 is asked for under the
        // out-of-range language.
        _mf_20_Type__SV(10);
        _fn_Change_Type_Label();
        _mf_20_Type__SV(0);
        _vgLGG = lang;
        _fn_Change_Type_Label();
        EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), "PT-100") << "language " << lang;
    }
}

// The test names take the param's name field, giving suffixes English, TraditionalChinese and
// SimplifiedChinese.
INSTANTIATE_TEST_SUITE_P(Brenta, TypeNameTest,
                         ::testing::Values(TypeNameLanguage{"English", 1, CHARSET_DEFAULT, "UTF-8", 0},
                                           TypeNameLanguage{"TraditionalChinese", 2, CHARSET_BIG5, "BIG5", 1},
                                           TypeNameLanguage{"SimplifiedChinese", 3, CHARSET_GB2312, "GB2312", 2}),
                         [](const ::testing::TestParamInfo<TypeNameLanguage>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(Brenta2Test, LanguageChangeRedrawsTheTypeName) {
    Start();
    // Only the code is set and the label is not redrawn, so the name checked below can only come
    // from the language switch.
    _mf_20_Type__SV(12);  // shown by the list, not yet by the name
    UiTest_SelectMenu(_vhgMenu20, kMenuItem[2]);
    // kMenuItem[2] selects language 2, whose text is stored as BIG5 bytes.
    EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), Encode("電流(mA)", "BIG5"));
}

TEST_F(Brenta2Test, MissingDatabaseKeepsThePanelTexts) {
    Start();
    const struct {
        const char* remove;
        const char* popup;
    } cases[] = {{"lang/Wenlo_lang.dat", "open file NG"}, {"lang", "cd dir NG"}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(c.remove);
        std::vector<std::string> before;
        // The texts shown before the failed load are recorded so they can be compared afterwards,
        // row by row in the same order.
        for (const TextRow& t : BrentaTextTargets()) before.push_back(Shown(t));
        UiTest_ClearPopups();
        _vgLGG = 3;
        // On failure the load returns -1 and changes no control text.
        EXPECT_EQ(_fnLanguageG20(), -1);
        EXPECT_TRUE(PopupShown(c.popup, "language")) << c.popup;
        size_t i = 0;
        for (const TextRow& t : BrentaTextTargets())
            EXPECT_EQ(Shown(t), before[i++]) << "text id " << t.id << " control " << t.control;
        char cwd[4096];
        // The working directory must be back at the fixture's dir after the failure, or later file
        // reads would resolve against the wrong place.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(std::string(cwd), dir);
    }
}
