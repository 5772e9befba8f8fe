// The help viewer: topic pages of rsc/<Name>/, the contents list, missing
// pages and folders, anchors, pages in Big5.
#include <QApplication>
#include <QListWidget>
#include <QTextBrowser>

#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "charset.h"
#include "htmlhelp.h"
#include "ui_fixture.h"

namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

QTextBrowser* Viewer() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w)) return b;
    return nullptr;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        ASSERT_FALSE(dir.path().empty());
        ASSERT_EQ(mkdir("rsc", 0755), 0);
        ASSERT_EQ(mkdir("rsc/Brenta_E", 0755), 0);
        ASSERT_EQ(mkdir("rsc/Brenta_T", 0755), 0);
        ASSERT_EQ(mkdir("rsc/SCAN_E", 0755), 0);
        Write("rsc/Brenta_E/index.htm", "<html><head><title>Brenta help</title></head><body>Contents page</body></html>");
        Write("rsc/Brenta_E/201_x.htm", "<html><head><title>Device</title></head><body><p>Device information page</p></body></html>");
        Write("rsc/Brenta_E/244_output_function.htm",
              "<html><body><p>Output function</p><a name=\"Output-1_Mode\"></a><p>Output-1 mode</p></body></html>");
        Write("rsc/Brenta_T/201_x.htm",
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\"></head>"
              "<body>\xb1\xbd\xb4\x79\xa4\xa4</body></html>");
        Write("rsc/SCAN_E/100_intro.htm", "<html><head><title>Intro</title></head><body>Scanner intro</body></html>");
        Write("rsc/secret.htm", "<html><body>outside the help</body></html>");
    }
    TempDir dir;
};

}  // namespace

TEST_F(HelpTest, ShowsTheTopicPage) {
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::201_x.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/201_x.htm")) << UiTest_LastHelpFile();
    QTextBrowser* b = Viewer();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("Device information page")));
    EXPECT_TRUE(b->window()->isVisible());
    EXPECT_FALSE(b->window()->isModal());
    // The contents list holds the pages of the help, by title.
    QListWidget* list = b->window()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(UiTest_Popups().empty());
}

TEST_F(HelpTest, TopicThenContentsKeepsTheTopicInView) {
    // The programs' right-click help asks for the topic and then the contents.
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::201_x.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::201_x.htm", HH_DISPLAY_TOC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/201_x.htm"));
    // The contents alone shows the contents page.
    ASSERT_EQ(ShowHtmlHelp("rsc\\SCAN_E.chm::", HH_DISPLAY_TOC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/SCAN_E/")) << UiTest_LastHelpFile();
    EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("Intro")));
}

// A topic is found whatever the case of its name, as the programs name some
// in another case than their page has ("211_Device_Info.htm"); the anchor
// stays.
TEST_F(HelpTest, TopicInAnotherCaseShowsItsPage) {
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::201_X.HTM", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/201_x.htm")) << UiTest_LastHelpFile();
    EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("Device information page")));
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::244_Output_Function.htm#Output-1_Mode", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/244_output_function.htm#Output-1_Mode"))
        << UiTest_LastHelpFile();
    // Still no way out of the folder.
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::..\\SECRET.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/index.htm")) << UiTest_LastHelpFile();
}

TEST_F(HelpTest, AnchorIsKept) {
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::244_output_function.htm#Output-1_Mode", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/244_output_function.htm#Output-1_Mode"));
    EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("Output-1 mode")));
}

TEST_F(HelpTest, MissingOrOutsidePagesShowTheContentsWithoutAnError) {
    const char* asks[] = {"rsc\\Brenta_E.chm::999_missing.htm", "rsc\\Brenta_E.chm::..\\secret.htm",
                          "rsc\\Brenta_E.chm::/etc/passwd", "rsc\\Brenta_E.chm"};
    for (const char* ask : asks) {
        SCOPED_TRACE(ask);
        ASSERT_EQ(ShowHtmlHelp(ask, HH_DISPLAY_TOPIC, nullptr), 0);
        EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/index.htm")) << UiTest_LastHelpFile();
        EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("Contents page")));
    }
    EXPECT_TRUE(UiTest_Popups().empty());
}

TEST_F(HelpTest, MissingHelpFolderIsANegativeResultAndNoDialog) {
    const std::string before = UiTest_LastHelpFile();
    EXPECT_LT(ShowHtmlHelp("rsc\\Calvo_S.chm::201_x.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_LT(ShowHtmlHelp(nullptr, HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_LT(ShowHtmlHelp("rsc\\Brenta_E.chm::201_x.htm", 77, nullptr), 0);
    EXPECT_EQ(UiTest_LastHelpFile(), before);
    EXPECT_TRUE(UiTest_Popups().empty());
}

TEST_F(HelpTest, PagesInBig5AreShownAsChinese) {
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_T.chm::201_x.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("掃描中")));
}

// A page is read in the set its meta tag names, else in the set of its
// folder's language (_T Big5, _S GB2312, _E UTF-8): its text and its title in
// the contents list show the characters of that language. The GB2312 bytes
// are valid Big5 too, so a page read in the twin set shows other characters.
struct PageSet {
    const char* name;
    const char* folder;
    const char* meta;  // the charset of the meta tag; nullptr: none
    int bytesIn;       // the set the page's bytes are written in
    const char* text;  // UTF-8
};
const PageSet kPageSets[] = {
    {"Utf8Meta", "Help_E", "utf-8", CHARSET_DEFAULT, "掃描中 扫描中"},
    {"Big5Meta", "Help_T", "big5", CHARSET_BIG5, "掃描中"},
    {"Gb2312Meta", "Help_S", "gb2312", CHARSET_GB2312, "扫描中"},
    {"Cp950Meta", "Help_T", "cp950", CHARSET_BIG5, "找不到裝置"},
    {"GbkMeta", "Help_S", "gbk", CHARSET_GB2312, "找不到装置"},
    {"EnglishFolder", "Help_E", nullptr, CHARSET_DEFAULT, "說明 帮助"},
    {"TraditionalFolder", "Help_T", nullptr, CHARSET_BIG5, "說明"},
    {"SimplifiedFolder", "Help_S", nullptr, CHARSET_GB2312, "帮助"},
    {"MetaBeforeFolderGb2312", "Help_T", "gb2312", CHARSET_GB2312, "语言"},
    {"MetaBeforeFolderBig5", "Help_S", "big5", CHARSET_BIG5, "語言"},
    {"MetaBeforeFolderUtf8", "Help_S", "utf-8", CHARSET_DEFAULT, "語言 语言"},
};

class HelpPageSet : public HelpTest, public ::testing::WithParamInterface<PageSet> {};

TEST_P(HelpPageSet, TextAndTitleInTheCharactersOfThePage) {
    const PageSet& c = GetParam();
    ASSERT_EQ(mkdir(("rsc/" + std::string(c.folder)).c_str(), 0755), 0);
    const std::string text = Utf8ToCharset(c.bytesIn, c.text);
    std::string head = "<html><head>";
    if (c.meta)
        head += std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + c.meta + "\">";
    Write("rsc/" + std::string(c.folder) + "/300_page.htm",
          head + "<title>" + text + "</title></head><body><p>" + text + "</p></body></html>");
    const std::string ask = "rsc\\" + std::string(c.folder) + ".chm::300_page.htm";
    ASSERT_EQ(ShowHtmlHelp(ask.c_str(), HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/" + std::string(c.folder) + "/300_page.htm"))
        << UiTest_LastHelpFile();
    QTextBrowser* b = Viewer();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->toPlainText().contains(QString::fromUtf8(c.text))) << b->toPlainText().toStdString();
    QListWidget* list = b->window()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageSet, ::testing::ValuesIn(kPageSets),
                         [](const ::testing::TestParamInfo<PageSet>& info) { return std::string(info.param.name); });

// A page shows pictures and style sheets only from regular files inside the
// suite folder, each bounded in size: a device, a FIFO or a file elsewhere
// is not shown, and nothing blocks or runs out of memory.
TEST_F(HelpTest, PagesLoadOnlyTheirOwnBoundedFiles) {
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QStringLiteral("rsc/Brenta_E/ok.png")));
    ASSERT_EQ(mkfifo("rsc/Brenta_E/fifo.png", 0600), 0);
    ASSERT_EQ(mkfifo("rsc/Brenta_E/fifo.css", 0600), 0);
    char outside[] = "/tmp/kelmora_help_outside_XXXXXX";
    ASSERT_NE(mkdtemp(outside), nullptr);
    const std::string elsewhere = std::string(outside) + "/elsewhere.png";
    ASSERT_TRUE(red.save(QString::fromStdString(elsewhere)));
    Write("rsc/Brenta_E/300_pictures.htm",
          "<html><head><link rel=\"stylesheet\" href=\"/dev/zero\"><link rel=\"stylesheet\" href=\"fifo.css\">"
          "</head><body><p>Pictures</p><img src=\"ok.png\"><img src=\"/dev/zero\"><img src=\"fifo.png\">"
          "<img src=\"" + elsewhere + "\"></body></html>");

    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::300_pictures.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    QTextBrowser* b = Viewer();
    ASSERT_NE(b, nullptr);
    b->document()->size();  // lays the page out: its pictures are asked for
    EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("Pictures")));
    EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("ok.png"))).value<QImage>().isNull());
    for (const char* name : {"/dev/zero", "fifo.png", elsewhere.c_str(), "http://example.com/x.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(b->loadResource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(name))).value<QImage>().isNull());
    }
    // A style sheet and a page outside the suite folder, both readable files.
    const std::string elsewhereCss = std::string(outside) + "/elsewhere.css";
    const std::string elsewherePage = std::string(outside) + "/elsewhere.htm";
    Write(elsewhereCss, "p { color: red }");
    Write(elsewherePage, "<html><body><p>Elsewhere</p></body></html>");
    Write("rsc/Brenta_E/own.css", "p { color: blue }");
    EXPECT_FALSE(b->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("own.css"))).toString().isEmpty());
    for (const char* name : {"/dev/zero", "fifo.css", elsewhereCss.c_str()})
        EXPECT_TRUE(b->loadResource(QTextDocument::StyleSheetResource, QUrl(QString::fromUtf8(name))).toString().isEmpty())
            << name;
    EXPECT_TRUE(b->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(QString::fromStdString(elsewherePage)))
                    .toString()
                    .isEmpty());
    std::filesystem::remove_all(outside);
    EXPECT_TRUE(UiTest_Popups().empty());
}

// A page far beyond any help page's size is not shown.
TEST_F(HelpTest, AHugePageIsNotShown) {
    // Just beyond the bound of a page (2 MiB): not shown either.
    Write("rsc/Brenta_E/302_over.htm", "<html><body><p>Over</p>" + std::string((2 << 20) + 1024, ' ') + "</body></html>");
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::302_over.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    ASSERT_FALSE(Viewer()->toPlainText().contains(QStringLiteral("Over")));
    EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("cannot be shown")));
    Write("rsc/Brenta_E/301_huge.htm", "<html><body><p>Huge</p>");
    ASSERT_EQ(truncate("rsc/Brenta_E/301_huge.htm", 50 << 20), 0);
    ASSERT_EQ(ShowHtmlHelp("rsc\\Brenta_E.chm::301_huge.htm", HH_DISPLAY_TOPIC, nullptr), 0);
    EXPECT_TRUE(EndsWith(UiTest_LastHelpFile(), "/rsc/Brenta_E/301_huge.htm"));
    EXPECT_FALSE(Viewer()->toPlainText().contains(QStringLiteral("Huge")));
    EXPECT_TRUE(Viewer()->toPlainText().contains(QStringLiteral("cannot be shown")));
}
