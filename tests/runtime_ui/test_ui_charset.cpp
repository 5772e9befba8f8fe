// Character sets: Big5 and GB2312 bytes are shown as the right Unicode text
// and read back as the same bytes; bad bytes never break anything.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>

#include <string>

#include "charset.h"
#include "ui_fixture.h"

namespace {

struct TextCase {
    const char* what;
    int charset;
    const char* bytes;  // in the set
    const char* utf8;   // what the user sees
};

// Texts of the programs in their sets (Part of the scanner's and Brenta's tables).
const TextCase kTexts[] = {
    {"Big5 Scanning", CHARSET_BIG5, "\xb1\xbd\xb4\x79\xa4\xa4", "掃描中"},
    {"Big5 File menu", CHARSET_BIG5, "\xc0\xc9\xae\xd7(__F)", "檔案(__F)"},
    {"Big5 action mark", CHARSET_BIG5, "\xa2\x69", "█"},
    {"GB2312 Scanning", CHARSET_GB2312, "\xc9\xa8\xc3\xe8\xd6\xd0", "扫描中"},
    {"GB2312 File menu", CHARSET_GB2312, "\xce\xc4\xbc\xfe(__F)", "文件(__F)"},
    {"default ASCII", CHARSET_DEFAULT, "Device Not Found", "Device Not Found"},
    {"default UTF-8", CHARSET_DEFAULT, "\xe4\xb8\xad\xe6\x96\x87", "中文"},
};

}  // namespace

TEST(Charset, ConvertsBothWays) {
    for (const auto& c : kTexts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CharsetToUtf8(c.charset, c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToCharset(c.charset, c.utf8), c.bytes);
    }
}

TEST(Charset, BadBytesAreReplacedNeverTrusted) {
    // A lead byte at the end, a lead byte with a bad trail byte, stray bytes.
    EXPECT_EQ(CharsetToUtf8(CHARSET_BIG5, std::string("ab\xa4", 3)), "ab\xef\xbf\xbd");
    EXPECT_EQ(CharsetToUtf8(CHARSET_GB2312, std::string("\xff\xff" "ok", 4)), "\xef\xbf\xbd\xef\xbf\xbdok");
    EXPECT_EQ(CharsetToUtf8(CHARSET_DEFAULT, std::string("a\xc3(b", 4)), "a\xef\xbf\xbd(b");
    EXPECT_EQ(CharsetToUtf8(CHARSET_DEFAULT, std::string("\xed\xa0\x80", 3)), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    // Characters a set lacks become '?'.
    EXPECT_EQ(Utf8ToCharset(CHARSET_BIG5, "a\xf0\x9f\x98\x80" "b"), "a?b");
    // Embedded zero bytes go through.
    EXPECT_EQ(CharsetToUtf8(CHARSET_BIG5, std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Charset, CutsNeverSplitACharacter) {
    const std::string big5 = "\xb1\xbd\xb4\x79\xa4\xa4";  // three characters
    EXPECT_EQ(CharsetCutLength(CHARSET_BIG5, big5, 3), 2u);
    EXPECT_EQ(CharsetCutLength(CHARSET_BIG5, big5, 4), 4u);
    EXPECT_EQ(CharsetCutLength(CHARSET_BIG5, big5, 99), 6u);
    const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87";
    EXPECT_EQ(CharsetCutLength(CHARSET_DEFAULT, utf8, 5), 3u);
    EXPECT_EQ(CharsetCutLength(CHARSET_DEFAULT, "abc", 2), 2u);
}

TEST_F(UiTest, PanelTextsAreShownInThePanelsSetAndReadBackAsBytes) {
    for (const auto& c : kTexts) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetPanelCharacterSet(panel, c.charset), 0);
        int cs = 0;
        ASSERT_EQ(GetPanelAttribute(panel, ATTR_CHARSET, &cs), 0);
        EXPECT_EQ(cs, c.charset);
        const QString shown = QString::fromUtf8(c.utf8);

        ASSERT_EQ(SetCtrlVal(panel, 5, c.bytes), 0);  // text message
        EXPECT_EQ(WidgetAs<QLabel>(panel, 5)->text(), shown);
        char buf[64];
        ASSERT_EQ(GetCtrlVal(panel, 5, buf), 0);
        EXPECT_STREQ(buf, c.bytes);

        ASSERT_EQ(SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, c.bytes), 0);  // a label
        ASSERT_EQ(GetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, buf), 0);
        EXPECT_STREQ(buf, c.bytes);

        ASSERT_EQ(ReplaceListItem(panel, 11, 0, c.bytes, 0), 0);  // a ring item
        EXPECT_EQ(WidgetAs<QComboBox>(panel, 11)->itemText(0), shown);
        ASSERT_EQ(GetLabelFromIndex(panel, 11, 0, buf), 0);
        EXPECT_STREQ(buf, c.bytes);

        ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(2, 1), c.bytes), 0);  // a table cell
        EXPECT_EQ(WidgetAs<QTableWidget>(panel, 13)->item(0, 1)->text(), shown);
        ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(2, 1), buf, sizeof buf), 0);
        EXPECT_STREQ(buf, c.bytes);

        // Tab pages follow their panel's set.
        const int page = Page(0);
        ASSERT_EQ(SetCtrlAttribute(page, 3, ATTR_LABEL_TEXT, c.bytes), 0);
        QString caption = shown;  // a button shows "__X" as its access letter
        caption.replace(QStringLiteral("__"), QStringLiteral("&"));
        EXPECT_EQ(WidgetOf(page, 3)->property("text").toString(), caption);
        ASSERT_EQ(SetTabPageAttribute(panel, 18, 0, ATTR_LABEL_TEXT, c.bytes), 0);
        ASSERT_EQ(GetTabPageAttribute(panel, 18, 0, ATTR_LABEL_TEXT, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, c.bytes);
    }
}

TEST_F(UiTest, TextsCutToTheBufferStayWholeCharacters) {
    ASSERT_EQ(SetPanelCharacterSet(panel, CHARSET_BIG5), 0);
    ASSERT_EQ(SetCtrlVal(panel, 5, "\xb1\xbd\xb4\x79\xa4\xa4"), 0);
    char buf[4];
    EXPECT_EQ(GetCtrlVal(panel, 5, buf), UIE_TOO_SMALL);
    EXPECT_STREQ(buf, "\xb1\xbd");
}

TEST_F(UiTest, InvalidBytesShowAsReplacementAndNothingBreaks) {
    ASSERT_EQ(SetPanelCharacterSet(panel, CHARSET_BIG5), 0);
    ASSERT_EQ(SetCtrlVal(panel, 5, "ok\xff"), 0);
    EXPECT_EQ(WidgetAs<QLabel>(panel, 5)->text(), QStringLiteral("ok\uFFFD"));
    EXPECT_EQ(SetPanelCharacterSet(panel, 1), UIE_BAD_VALUE);  // not a set of the run-time
    int cs = 0;
    ASSERT_EQ(GetPanelAttribute(panel, ATTR_CHARSET, &cs), 0);
    EXPECT_EQ(cs, CHARSET_BIG5);
}

TEST_F(UiTest, MenusFollowThePanelUnlessTheyHaveASetOfTheirOwn) {
    const int bar = LoadMenuBar(panel, "UiTest.uir", 1);
    ASSERT_GT(bar, 0);
    auto* mb = qobject_cast<QMainWindow*>(WidgetOf(panel, 2)->window())->menuBar();

    // Big5: the panel's set is the menus' set.
    ASSERT_EQ(SetPanelCharacterSet(panel, CHARSET_BIG5), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, "\xc0\xc9\xae\xd7(__F)"), 0);
    EXPECT_EQ(mb->actions()[0]->text(), QStringLiteral("檔案(&F)"));
    char name[32];
    ASSERT_EQ(GetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, name), 0);
    EXPECT_STREQ(name, "\xc0\xc9\xae\xd7(__F)");

    // GB2312 the way the scanner does it: the panel's set, and 1021 on menu 2.
    ASSERT_EQ(SetPanelCharacterSet(panel, CHARSET_GB2312), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, 2, ATTR_MENU_CHARSET, CHARSET_GB2312), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, "\xce\xc4\xbc\xfe(__F)"), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, 3, ATTR_ITEM_NAME, "\xc0\xeb\xbf\xaa(__X)"), 0);  // item of menu 2
    EXPECT_EQ(mb->actions()[0]->text(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(mb->actions()[0]->menu()->actions()[0]->text(), QStringLiteral("离开(&X)"));
    int cs = 0;
    ASSERT_EQ(GetMenuBarAttribute(bar, 3, ATTR_MENU_CHARSET, &cs), 0);
    EXPECT_EQ(cs, CHARSET_GB2312);

    // Back to Big5: menu 2 follows the panel again, its Big5 name shows right.
    ASSERT_EQ(SetPanelCharacterSet(panel, CHARSET_BIG5), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, "\xc0\xc9\xae\xd7(__F)"), 0);
    EXPECT_EQ(mb->actions()[0]->text(), QStringLiteral("檔案(&F)"));

    // A menu set of its own that differs from the panel's is used for it.
    ASSERT_EQ(SetMenuBarAttribute(bar, 5, ATTR_MENU_CHARSET, CHARSET_GB2312), 0);
    ASSERT_EQ(SetMenuBarAttribute(bar, 5, ATTR_MENU_NAME, "\xd3\xef\xd1\xd4(__L)"), 0);
    EXPECT_EQ(mb->actions()[1]->text(), QStringLiteral("语言(&L)"));
}

TEST_F(UiTest, PopupsShowTheirTextsInTheSetOfThePanel) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    ASSERT_EQ(SetPanelCharacterSet(panel, CHARSET_BIG5), 0);
    UiTest_SetAutoAnswerPopups(false);
    QString shown;
    QTimer::singleShot(0, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) shown = box->text();
        UiTest_AnswerOpenPopup();
    });
    ASSERT_EQ(MessagePopup("", "\xb1\xbd\xb4\x79\xa4\xa4"), 0);
    UiTest_SetAutoAnswerPopups(true);
    EXPECT_EQ(shown, QStringLiteral("掃描中"));
    ASSERT_FALSE(UiTest_Popups().empty());
    EXPECT_EQ(UiTest_Popups().back().text, "\xb1\xbd\xb4\x79\xa4\xa4");  // recorded as given
}

namespace {
// A popup in each of the three sets: title and text as the user reads them.
// The GB2312 bytes are valid Big5 too, so only the characters tell the sets
// apart.
struct PopupSet {
    const char* name;
    int charset;
    const char* title;  // bytes in the set
    const char* text;
    const char* titleSeen;  // UTF-8
    const char* textSeen;
};
const PopupSet kPopupSets[] = {
    {"Default", CHARSET_DEFAULT, "20.1001", "\xe4\xb8\xad\xe6\x96\x87 Device Not Found", "20.1001",
     "中文 Device Not Found"},
    {"Big5", CHARSET_BIG5, "\xbb\xa1\xa9\xfa", "\xb1\xbd\xb4\x79\xa4\xa4", "說明", "掃描中"},
    {"Gb2312", CHARSET_GB2312, "\xb0\xef\xd6\xfa", "\xc9\xa8\xc3\xe8\xd6\xd0", "帮助", "扫描中"},
};

class PopupInSet : public UiTest, public ::testing::WithParamInterface<PopupSet> {};
}  // namespace

TEST_P(PopupInSet, TitleAndTextInTheSetOfThePanel) {
    const PopupSet& c = GetParam();
    ASSERT_EQ(DisplayPanel(panel), 0);
    // Another set first, then the set of the case.
    ASSERT_EQ(SetPanelCharacterSet(panel, c.charset == CHARSET_GB2312 ? CHARSET_BIG5 : CHARSET_GB2312), 0);
    ASSERT_EQ(SetPanelCharacterSet(panel, c.charset), 0);
    UiTest_SetAutoAnswerPopups(false);
    QString title, text;
    QTimer::singleShot(0, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
        }
        UiTest_AnswerOpenPopup();
    });
    ASSERT_EQ(MessagePopup(c.title, c.text), 0);
    UiTest_SetAutoAnswerPopups(true);
    EXPECT_EQ(title.toStdString(), c.titleSeen);
    EXPECT_EQ(text.toStdString(), c.textSeen);
    ASSERT_FALSE(UiTest_Popups().empty());
    EXPECT_EQ(UiTest_Popups().back().text, c.text);  // recorded as given
}

INSTANTIATE_TEST_SUITE_P(Sets, PopupInSet, ::testing::ValuesIn(kPopupSets),
                         [](const ::testing::TestParamInfo<PopupSet>& info) { return std::string(info.param.name); });
