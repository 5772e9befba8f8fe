// tools/panelids: the header of a panel file's ids, and the names it refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

// What one run of the tool left behind: its exit code, the header text if a file was written, and
// everything it printed to standard error.
struct Result {
    // Stays -1 when the process did not exit normally (see Generate), so a crash can pass neither
    // as success (0) nor as a refusal (1).
    int exitCode = -1;
    std::string header;  // the file written, empty when none
    std::string error;   // standard error
};

// Each test gets a fresh temporary directory; Generate writes the JSON as Gx.json there, runs the
// tool on it, and collects the result.
class PanelIdsTest : public ::testing::Test {
protected:
    Result Generate(const std::string& json) {
        const QString in = dir_.filePath(QStringLiteral("Gx.json"));
        const QString out = dir_.filePath(QStringLiteral("Gx_ids.h"));
        // BadNamesFailWithThePlace calls Generate many times in one fixture, so a header left by
        // an earlier run would otherwise be read as this run's output.
        QFile::remove(out);
        QFile f(in);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json.data(), static_cast<qint64>(json.size()));
        f.close();
        QProcess p;
        // PANELIDS is the tool's path, given as a macro; the tool takes the input path first and
        // the output path second.
        p.start(QStringLiteral(PANELIDS), {in, out});
        // Waits up to 30 seconds; a timeout fails the test but still falls through and collects
        // whatever is there.
        EXPECT_TRUE(p.waitForFinished(30000));
        Result r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.error = p.readAllStandardError().toStdString();
        QFile h(out);
        // When the tool wrote no file, the header stays empty, and the refusal cases check exactly
        // that.
        if (h.open(QIODevice::ReadOnly)) r.header = h.readAll().toStdString();
        return r;
    }

    // Holds both Gx.json and Gx_ids.h; the directory and its contents go away with the fixture,
    // and the input's file name is what every error message starts with.
    QTemporaryDir dir_;
};

// Constants come from named panels (plus their width, height, top and left), the tab, pages
// (numbered from 0), controls, the timer, the menu bar, and menus and items through their "const"
// field.
TEST_F(PanelIdsTest, NamedPanelsControlsPagesAndMenuItemsBecomeConstants) {
    Result r = Generate(R"({"panels": [{"id": 1, "name": "MAIN_PANEL", "title": "T", "width": 969, "height": 720,
        "top": 30, "left": 3, "controls": [
          {"id": 2, "kind": "tab", "name": "MAIN_TAB", "top": 0, "left": 0, "width": 9, "height": 9, "pages": [
            {"label": "Configuration", "name": "PAGE1", "controls": [
              {"id": 140, "kind": "command", "name": "P1_READ", "top": 1, "left": 1, "width": 9, "height": 9},
              {"id": 141, "kind": "command", "top": 1, "left": 1, "width": 9, "height": 9}]},
            {"label": "Calibration", "controls": [
              {"id": 8, "kind": "toggle", "name": "P2_MEASURE", "top": 1, "left": 1, "width": 9, "height": 9}]}]},
          {"id": 3, "kind": "timer", "name": "MAIN_T_ESC", "interval": 1.0}]}],
      "menubars": [{"id": 1, "name": "MAIN_MENUBAR", "menus": [
        {"id": 2, "name": "__File", "const": "MENU_FILE", "items": [
          {"id": 5, "name": "E__xit", "const": "MENU_EXIT"}, {"separator": true},
          {"id": 6, "name": "__Other"}]},
        {"id": 14, "name": "Ver.2017-11-22.A", "const": "MENU_VERSION"}]}]})");
    // Stops here and prints the tool's errors, since the header checks below would mean nothing
    // after a failure.
    ASSERT_EQ(r.exitCode, 0) << r.error;
    for (const char* line :
         {"inline constexpr int MAIN_PANEL = 1;", "inline constexpr int MAIN_PANEL_WIDTH = 969;",
          "inline constexpr int MAIN_PANEL_HEIGHT = 720;", "inline constexpr int MAIN_PANEL_TOP = 30;",
          "inline constexpr int MAIN_PANEL_LEFT = 3;", "inline constexpr int MAIN_TAB = 2;",
          "inline constexpr int MAIN_T_ESC = 3;", "inline constexpr int PAGE1 = 0;",
          "inline constexpr int P1_READ = 140;", "inline constexpr int P2_MEASURE = 8;",
          "inline constexpr int MAIN_MENUBAR = 1;", "inline constexpr int MENU_FILE = 2;",
          "inline constexpr int MENU_EXIT = 5;", "inline constexpr int MENU_VERSION = 14;", "#pragma once"})
        EXPECT_NE(r.header.find(line), std::string::npos) << line << "\n" << r.header;
    // A menu entry's text is no constant; unnamed controls and pages give none.
    EXPECT_EQ(r.header.find("inline constexpr int __File"), std::string::npos);
    // Control 141 has no name; no named entry in the input has the value 141, so any "= 141;"
    // would be a constant for it.
    EXPECT_EQ(r.header.find("= 141;"), std::string::npos);
    // Likewise, 6 is the id of the item that has no "const", and no other entry in the input has
    // that value.
    EXPECT_EQ(r.header.find("= 6;"), std::string::npos);
    // The page's controls stand under the page.
    EXPECT_LT(r.header.find("page 0 \"Configuration\""), r.header.find("P1_READ"));
}

// A refused input: a label for the trace, the JSON given to the tool, and a text its standard
// error must contain.
struct Bad {
    const char* what;
    const char* json;
    const char* message;
};

// Each message names the place as a path (panel > tab page > control, with pages from 0). Together
// the cases cover names used twice, a derived panel name such as MAIN plus _WIDTH clashing with a
// control, names that are no C++ identifier, a name that is not text, and broken JSON.
const Bad kBad[] = {
    {"a name twice on two pages",
     R"({"panels": [{"id": 1, "width": 9, "height": 9, "controls": [{"id": 2, "kind": "tab", "top": 0, "left": 0,
        "width": 9, "height": 9, "pages": [
          {"controls": [{"id": 4, "kind": "led", "name": "P1_A", "top": 0, "left": 0, "width": 9, "height": 9}]},
          {"controls": [{"id": 5, "kind": "led", "name": "P1_A", "top": 0, "left": 0, "width": 9, "height": 9}]}]}]}]})",
     "Gx.json: panel 1 > tab 2 page 1 > control 5: name \"P1_A\" is used twice (also panel 1 > tab 2 page 0 > "
     "control 4)"},
    {"a menu constant that a control has",
     R"({"panels": [{"id": 1, "width": 9, "height": 9, "controls": [
          {"id": 4, "kind": "led", "name": "MENU_FILE", "top": 0, "left": 0, "width": 9, "height": 9}]}],
        "menubars": [{"id": 1, "menus": [{"id": 2, "name": "__File", "const": "MENU_FILE"}]}]})",
     "Gx.json: menu bar 1 > item 2: name \"MENU_FILE\" is used twice (also panel 1 > control 4)"},
    {"a panel size name that a control has",
     R"({"panels": [{"id": 1, "name": "MAIN", "width": 9, "height": 9, "controls": [
          {"id": 4, "kind": "led", "name": "MAIN_WIDTH", "top": 0, "left": 0, "width": 9, "height": 9}]}]})",
     "Gx.json: panel 1 > control 4: name \"MAIN_WIDTH\" is used twice (also panel 1)"},
    {"a menu text as name",
     R"({"panels": [{"id": 1, "width": 9, "height": 9, "controls": [
          {"id": 4, "kind": "led", "name": "__File", "top": 0, "left": 0, "width": 9, "height": 9}]}]})",
     "Gx.json: panel 1 > control 4: name \"__File\" is not a usable C++ name"},
    {"a double underscore",
     R"({"panels": [{"id": 1, "width": 9, "height": 9}], "menubars": [{"id": 1, "menus": [
          {"id": 2, "name": "__File", "const": "MENU__FILE"}]}]})",
     "Gx.json: menu bar 1 > item 2: name \"MENU__FILE\" is not a usable C++ name"},
    {"a digit first", R"({"panels": [{"id": 3, "name": "1PANEL", "width": 9, "height": 9}]})",
     "Gx.json: panel 3: name \"1PANEL\" is not a usable C++ name"},
    {"a blank inside",
     R"({"panels": [{"id": 1, "width": 9, "height": 9, "controls": [
          {"id": 4, "kind": "led", "name": "P1 A", "top": 0, "left": 0, "width": 9, "height": 9}]}]})",
     "Gx.json: panel 1 > control 4: name \"P1 A\" is not a usable C++ name"},
    {"a name that is no text",
     R"({"panels": [{"id": 1, "width": 9, "height": 9, "controls": [
          {"id": 4, "kind": "led", "name": 4, "top": 0, "left": 0, "width": 9, "height": 9}]}]})",
     "Gx.json: panel 1 > control 4: field \"name\" must be a text"},
    {"bad JSON", R"({"panels": [)", "Gx.json: bad JSON"},
};

// Every case must exit with 1, name the place in its error, and leave no header behind.
TEST_F(PanelIdsTest, BadNamesFailWithThePlace) {
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.what);
        Result r = Generate(b.json);
        EXPECT_EQ(r.exitCode, 1);
        // The check searches for the message rather than comparing, so the tool may print more
        // text around it.
        EXPECT_NE(r.error.find(b.message), std::string::npos) << r.error;
        EXPECT_EQ(r.header, "");
    }
}

}  // namespace
