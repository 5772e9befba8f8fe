// The help viewer's contents list marks the page shown, over every help
// folder the suite ships (the five configuration programs and the scanner,
// each in English, Traditional and Simplified Chinese): the first and the
// last entry of the folder's list, each opened as the programs' right click
// opens a topic (the topic, then the contents), and the contents opened
// alone. The folders are copies of the shipped pages in a working folder of
// the test's own, as they lie in the suite folder.
#include <QApplication>
#include <QListWidget>
#include <QTextBrowser>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "htmlhelp.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every help folder the suite ships, each with a twin shown before it, so
// that the viewer comes to the folder from another one.
struct HelpContentsFolder {
    const char* folder;
    const char* twin;
};
const HelpContentsFolder kHelpContentsFolders[] = {
    {"Brenta_E", "Brenta_T"},  {"Brenta_T", "Brenta_S"},  {"Brenta_S", "Brenta_E"},
    {"Calvo_E", "Calvo_T"},    {"Calvo_T", "Calvo_S"},    {"Calvo_S", "Calvo_E"},
    {"Dorvik_E", "Dorvik_T"},  {"Dorvik_T", "Dorvik_S"},  {"Dorvik_S", "Dorvik_E"},
    {"Felsk_R_E", "Felsk_R_T"}, {"Felsk_R_T", "Felsk_R_S"}, {"Felsk_R_S", "Felsk_R_E"},
    {"Felsk_M_E", "Felsk_M_T"}, {"Felsk_M_T", "Felsk_M_S"}, {"Felsk_M_S", "Felsk_M_E"},
    {"SCAN_E", "SCAN_T"},      {"SCAN_T", "SCAN_S"},      {"SCAN_S", "SCAN_E"},
};

std::string HelpContentsRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The title of a shipped page as the reader reads it: the text of its title
// element (the pages are UTF-8), its white space run together.
std::string HelpContentsTitle(const fs::path& page) {
    static const std::regex title("<title>([^<]*)</title>", std::regex::icase);
    const std::string text = HelpContentsRead(page);
    std::smatch m;
    if (!std::regex_search(text, m, title)) return page.filename().string();
    std::string out;
    for (char c : m[1].str()) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The pages of a folder in the order of its contents list: by file name.
std::vector<std::string> HelpContentsPages(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (e.is_regular_file() && (n.ends_with(".htm") || n.ends_with(".html"))) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool HelpContentsEndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class HelpContentsTest : public ::testing::TestWithParam<HelpContentsFolder> {
protected:
    void SetUp() override {
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        ASSERT_FALSE(dir.path().empty());
        const fs::path shipped = fs::path(SOURCE_DIR) / "data" / "rsc";
        for (const char* f : {GetParam().folder, GetParam().twin}) {
            std::error_code ec;
            fs::create_directories(fs::path("rsc") / f, ec);
            fs::copy(shipped / f, fs::path("rsc") / f, fs::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << f << ": " << ec.message();
        }
    }
    // The contents list of the viewer.
    QListWidget* List() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QTextBrowser*>(w)) return b->window()->findChild<QListWidget*>();
        return nullptr;
    }
    // The entry the list marks: the current one, and the only one selected.
    // Its row and its text as the reader reads it, or why none is marked.
    std::string Marked(int* row) {
        *row = -1;
        QListWidget* list = List();
        if (list == nullptr) return "(no contents list)";
        const QList<QListWidgetItem*> selected = list->selectedItems();
        QListWidgetItem* current = list->currentItem();
        if (current == nullptr) return "(no current entry)";
        if (selected.size() != 1 || selected.front() != current)
            return "(" + std::to_string(selected.size()) + " entries selected, not the current one alone)";
        *row = list->row(current);
        return current->text().toStdString();
    }
    // The topic as a right click opens it: the topic, then the contents.
    void OpenTopic(const std::string& folder, const std::string& page) {
        const std::string ask = "rsc\\" + folder + ".chm::" + page;
        ASSERT_EQ(ShowHtmlHelp(ask.c_str(), HH_DISPLAY_TOPIC, nullptr), 0);
        ASSERT_EQ(ShowHtmlHelp(ask.c_str(), HH_DISPLAY_TOC, nullptr), 0);
        ASSERT_TRUE(HelpContentsEndsWith(UiTest_LastHelpFile(), "/rsc/" + folder + "/" + page))
            << UiTest_LastHelpFile();
    }
    void ExpectMarked(int row, const std::string& title, const char* what) {
        int marked = -1;
        const std::string text = Marked(&marked);
        EXPECT_EQ(marked, row) << what << ": " << text;
        EXPECT_EQ(text, title) << what;
    }

    TempDir dir;
};

TEST_P(HelpContentsTest, TheListMarksThePageShown) {
    const std::string folder = GetParam().folder;
    const fs::path here = fs::path("rsc") / folder;
    const std::vector<std::string> pages = HelpContentsPages(here);
    ASSERT_GE(pages.size(), 2u);
    const int last = static_cast<int>(pages.size()) - 1;
    const std::string firstTitle = HelpContentsTitle(here / pages.front());
    const std::string lastTitle = HelpContentsTitle(here / pages.back());
    ASSERT_NE(firstTitle, lastTitle);

    // From another folder, the contents alone: the contents page is shown,
    // and marked.
    ASSERT_NO_FATAL_FAILURE(OpenTopic(GetParam().twin, "index.htm"));
    const std::string contents = "rsc\\" + folder + ".chm::";
    ASSERT_EQ(ShowHtmlHelp(contents.c_str(), HH_DISPLAY_TOC, nullptr), 0);
    ASSERT_TRUE(HelpContentsEndsWith(UiTest_LastHelpFile(), "/rsc/" + folder + "/index.htm")) << UiTest_LastHelpFile();
    QListWidget* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), static_cast<int>(pages.size()));
    const auto index = std::find(pages.begin(), pages.end(), "index.htm");
    ASSERT_NE(index, pages.end());
    ExpectMarked(static_cast<int>(index - pages.begin()), HelpContentsTitle(here / "index.htm"), "the contents alone");

    // The first entry, then the last: the mark moves with the page.
    ASSERT_NO_FATAL_FAILURE(OpenTopic(folder, pages.front()));
    ExpectMarked(0, firstTitle, "the first entry");
    ASSERT_NO_FATAL_FAILURE(OpenTopic(folder, pages.back()));
    ExpectMarked(last, lastTitle, "the last entry");
    ASSERT_NO_FATAL_FAILURE(OpenTopic(folder, pages.front()));
    ExpectMarked(0, firstTitle, "the first entry again");

    // The contents alone while a page of the folder is shown keep that page,
    // and its mark.
    ASSERT_EQ(ShowHtmlHelp(contents.c_str(), HH_DISPLAY_TOC, nullptr), 0);
    EXPECT_TRUE(HelpContentsEndsWith(UiTest_LastHelpFile(), "/rsc/" + folder + "/" + pages.front()))
        << UiTest_LastHelpFile();
    ExpectMarked(0, firstTitle, "the contents alone after the first entry");
    EXPECT_TRUE(UiTest_Popups().empty());
}

INSTANTIATE_TEST_SUITE_P(ShippedFolders, HelpContentsTest, ::testing::ValuesIn(kHelpContentsFolders),
                         [](const ::testing::TestParamInfo<HelpContentsFolder>& info) {
                             return std::string(info.param.folder);
                         });

}  // namespace
