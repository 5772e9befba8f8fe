// Wenlo in a folder of its own: the files it prepares, the popups of its
// failures and the start of Sondrel (a stand-in script that leaves a mark).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "../support/link_in_place.h"
#include "charset.h"
#include "lang.h"
#include "launcher_fixture.h"
#include "log.h"
#include "mG0.h"
#include "uitest.h"
#include "userint.h"

namespace fs = std::filesystem;

namespace {

using namespace launchertest;

// Polls for a file another process writes; generous for a loaded machine.
bool WaitForFile(const std::string& path, double seconds = 60.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fs::exists(path);
}

// How many of this process's descriptors are open on the file.
int OpenDescriptorsOn(const std::string& path) {
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);
    if (ec) return 0;
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code ec2;
        fs::path p = fs::read_symlink(e.path(), ec2);
        if (!ec2 && p == target) ++n;
    }
    return n;
}

const char kHeader[] =
    "=======================================\n"
    "Log of Wenlo 4.00\n"
    "=======================================\n\n"
    "mG0.c  main()  open this file\n\n"
    "Launch Sondrel.exe ( mG1.c ) \n\n";

bool HasPopup(const std::string& title, const std::string& text) {
    for (const PopupRecord& p : UiTest_Popups())
        if (p.title == title && p.text == text) return true;
    return false;
}

TEST_F(LauncherTest, FreshFolderIsPreparedAndSondrelStarted) {
    EXPECT_EQ(_main(), 0);

    EXPECT_EQ(ReadFile(Path("welcome.txt")), "1");
    EXPECT_EQ(ReadFile(Path("Get_COM_method.txt")), "11");
    ASSERT_TRUE(fs::exists(Path("dump_EEPROM.txt")));
    EXPECT_EQ(fs::file_size(Path("dump_EEPROM.txt")), 0u);
    EXPECT_EQ(ReadFile(Path("log.txt")), kHeader);
    // Two records, the closing one and record 0.
    ASSERT_TRUE(fs::exists(Path("lang/Wenlo_lang.dat")));
    EXPECT_EQ(fs::file_size(Path("lang/Wenlo_lang.dat")), 4u * LANG_RECORD_SIZE);
    std::string listing = ReadFile(Path("lang/Wenlo_lang_dump.txt"));
    EXPECT_EQ(listing.rfind("   1\t   50100\tRead From Device", 0), 0u) << listing;
    EXPECT_NE(listing.find("   3\t      -1\t"), std::string::npos) << listing;
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_TRUE(WaitForFile(Path("started_Sondrel")));
    // Nothing is written in the folder it was started from.
    EXPECT_TRUE(fs::is_empty(elsewhere_));
}

TEST_F(LauncherTest, LanguageDatabaseAnswersLookUps) {
    ASSERT_EQ(_main(), 0);
    FILE* db = std::fopen(Path("lang/Wenlo_lang.dat").c_str(), "rb");
    ASSERT_NE(db, nullptr);
    // The first and the last record in each language, read as the panels
    // of that language draw them.
    const struct {
        int language, charset;
        const char* first;
        const char* last;
    } languages[] = {{1, CHARSET_DEFAULT, "Read From Device", "Write To Device"},
                     {2, CHARSET_BIG5, "讀取裝置", "寫入裝置"},
                     {3, CHARSET_GB2312, "读取装置", "写入装置"}};
    for (const auto& l : languages) {
        char text[LANG_TEXT_SIZE] = "";
        EXPECT_EQ(_fn_Lang_File_1301_Query(db, 50100, l.language, text), 0);
        EXPECT_EQ(CharsetToUtf8(l.charset, text), l.first) << "language " << l.language;
        EXPECT_EQ(_fn_Lang_File_1301_Query(db, 50101, l.language, text), 0);
        EXPECT_EQ(CharsetToUtf8(l.charset, text), l.last) << "language " << l.language;
    }
    std::fclose(db);
    EXPECT_TRUE(UiTest_Popups().empty());
    // The launcher works in the suite folder; the builder steps back there.
    EXPECT_EQ(fs::current_path(), fs::path(dir_));
}

// The shipped text form builds a database with every entry of it.
TEST_F(LauncherTest, ShippedTextFormBuildsTheDatabase) {
    const std::string shipped = std::string(SUITE_DIR) + "/lang/Wenlo_lang.lng";
    if (!fs::exists(shipped)) GTEST_SKIP() << "the suite folder has no language text form yet";
    fs::copy_file(shipped, Path("lang/Wenlo_lang.lng"), fs::copy_options::overwrite_existing);
    std::string text = ReadFile(shipped);
    size_t entries = 0;
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        if (text.compare(at, 3, "#-1") == 0) break;
        ++entries;
    }
    ASSERT_GT(entries, 0u);
    ASSERT_EQ(_main(), 0);
    EXPECT_TRUE(UiTest_Popups().empty());
    // Record 0, one record per entry, the closing record.
    EXPECT_EQ(fs::file_size(Path("lang/Wenlo_lang.dat")), (entries + 2) * LANG_RECORD_SIZE);
}

TEST_F(LauncherTest, RegisterDumpIsEmptiedAndClosed) {
    WriteFile(Path("dump_EEPROM.txt"), "HR 0 1234\nHR 1 5678\n");
    ASSERT_EQ(_main(), 0);
    EXPECT_EQ(fs::file_size(Path("dump_EEPROM.txt")), 0u);
    EXPECT_EQ(OpenDescriptorsOn(Path("dump_EEPROM.txt")), 0);
    EXPECT_EQ(OpenDescriptorsOn(Path("welcome.txt")), 0);
    EXPECT_EQ(OpenDescriptorsOn(Path("log.txt")), 0);
}

// The user's scan method and welcome flag are kept.
TEST_F(LauncherTest, ExistingSettingsAreLeftAlone) {
    struct Case {
        const char* file;
        const char* content;
    } cases[] = {
        {"Get_COM_method.txt", "20"},
        {"Get_COM_method.txt", "10\n"},
        {"Get_COM_method.txt", ""},
        {"welcome.txt", "0"},
        {"welcome.txt", "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " holding \"" + c.content + "\"");
        WriteFile(Path(c.file), c.content);
        ASSERT_EQ(_main(), 0);
        EXPECT_EQ(ReadFile(Path(c.file)), c.content);
        fs::remove(Path(c.file));
    }
}

// Without the folder "lang" the builder's popup comes, and the launcher goes
// on: the other files are prepared and Sondrel starts.
TEST_F(LauncherTest, MissingLanguageFolderStillStartsSondrel) {
    fs::remove_all(Path("lang"));
    ASSERT_EQ(_main(), 0);
    EXPECT_TRUE(HasPopup("", "3699 : cd dir NG"));
    EXPECT_FALSE(fs::exists(Path("lang")));
    EXPECT_EQ(ReadFile(Path("Get_COM_method.txt")), "11");
    EXPECT_EQ(ReadFile(Path("log.txt")), kHeader);
    EXPECT_EQ(fs::current_path(), fs::path(dir_));
    EXPECT_TRUE(WaitForFile(Path("started_Sondrel")));
}

// A folder spelled "Lang" is not the language folder: there is one, "lang".
TEST_F(LauncherTest, LanguageFolderIsLowerCaseLang) {
    fs::rename(Path("lang"), Path("Lang"));
    ASSERT_EQ(_main(), 0);
    EXPECT_TRUE(HasPopup("", "3699 : cd dir NG"));
    EXPECT_FALSE(fs::exists(Path("Lang/Wenlo_lang.dat")));
}

// The text form is missing: the builder's popups, and the record form of an
// earlier start is kept for the configuration programs.
TEST_F(LauncherTest, MissingTextFormKeepsTheEarlierDatabase) {
    ASSERT_EQ(_main(), 0);
    const std::string before = ReadFile(Path("lang/Wenlo_lang.dat"));
    ASSERT_FALSE(before.empty());
    fs::remove(Path("lang/Wenlo_lang.lng"));
    UiTest_ClearPopups();
    ASSERT_EQ(_main(), 0);
    EXPECT_TRUE(HasPopup("", "1188 : open file NG"));
    EXPECT_EQ(ReadFile(Path("lang/Wenlo_lang.dat")), before);
}

TEST_F(LauncherTest, LogThatCannotBeCreatedShowsPopupAndGoesOn) {
    fs::create_directory(Path("log.txt"));  // no file can be opened there
    ASSERT_EQ(_main(), 0);
    EXPECT_TRUE(HasPopup("mG0.c", "log.txt open fail"));
    EXPECT_TRUE(WaitForFile(Path("started_Sondrel")));
}

// FIFOs and devices in place of its files hold the launcher neither in an
// open nor in an endless read: each counts as a file that cannot be opened,
// and Sondrel starts.
TEST_F(LauncherTest, FifosAndDevicesInPlaceOfItsFiles) {
    for (const char* name : {"welcome.txt", "Get_COM_method.txt", "dump_EEPROM.txt", "log.txt"})
        ASSERT_EQ(::mkfifo(Path(name).c_str(), 0600), 0) << name;
    fs::remove(Path("lang/Wenlo_lang.lng"));
    fs::create_symlink("/dev/zero", Path("lang/Wenlo_lang.lng"));
    auto run = std::async(std::launch::async, [] { return _main(); });
    if (run.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        // The launcher's thread cannot be stopped: fail the test program.
        std::fprintf(stderr, "FAILED: the launcher hangs on a FIFO or an endless file\n");
        std::fflush(nullptr);
        std::_Exit(1);
    }
    EXPECT_EQ(run.get(), 0);
    EXPECT_TRUE(HasPopup("", "1188 : open file NG"));
    EXPECT_TRUE(HasPopup("mG0.c", "log.txt open fail"));
    EXPECT_TRUE(WaitForFile(Path("started_Sondrel")));
    for (const char* name : {"welcome.txt", "Get_COM_method.txt", "dump_EEPROM.txt", "log.txt"})
        EXPECT_TRUE(fs::is_fifo(Path(name))) << name;
}

// A symbolic link in place of a file the launcher writes, to a file outside
// the suite folder or dangling, or in place of the folder "lang" it builds
// the language database in: nothing is written, emptied or created through
// it, the launcher shows the popup of a file it cannot open (where it has
// one) and starts Sondrel all the same.
TEST_F(LauncherTest, NothingIsWrittenThroughASymbolicLink) {
    using testsupport::LinkTo;
    const struct Case {
        const char* link;
        LinkTo kind;
        const char* popupTitle;  // nullptr: no popup
        const char* popup;
        const char* outsideFile = "target.txt";
    } cases[] = {
        {"welcome.txt", LinkTo::Nothing, nullptr, nullptr},
        {"dump_EEPROM.txt", LinkTo::File, nullptr, nullptr},
        {"dump_EEPROM.txt", LinkTo::Nothing, nullptr, nullptr},
        {"Get_COM_method.txt", LinkTo::Nothing, nullptr, nullptr},
        {"log.txt", LinkTo::File, "mG0.c", "log.txt open fail"},
        {"log.txt", LinkTo::Nothing, "mG0.c", "log.txt open fail"},
        {"lang/Wenlo_lang.dat", LinkTo::File, "", "3388 : open file NG"},
        {"lang/Wenlo_lang.dat", LinkTo::Nothing, "", "3388 : open file NG"},
        {"lang/Wenlo_lang_dump.txt", LinkTo::File, "", "3388 : open file NG"},
        {"lang/Wenlo_lang_dump.txt", LinkTo::Nothing, "", "3388 : open file NG"},
        {"lang", LinkTo::Folder, "", "3388 : open file NG", "Wenlo_lang.lng"},
        {"lang", LinkTo::NoFolder, "", "3699 : cd dir NG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " as " + testsupport::LinkToText(c.kind));
        TearDown();
        SetUp();
        testsupport::OutsideFolder outside(c.outsideFile);
        ASSERT_TRUE(outside.Plant(Path(c.link), c.kind));
        ASSERT_EQ(_main(), 0);
        EXPECT_TRUE(WaitForFile(Path("started_Sondrel")));
        EXPECT_TRUE(outside.Untouched());
        EXPECT_TRUE(testsupport::IsSymbolicLink(Path(c.link)));
        EXPECT_TRUE(c.popup ? HasPopup(c.popupTitle, c.popup) : UiTest_Popups().empty());
    }
}

TEST_F(LauncherTest, SondrelMissingShowsPopup) {
    fs::remove(Path("Sondrel"));
    ASSERT_EQ(_main(), 0);
    EXPECT_TRUE(HasPopup("", "Launch Sondrel.exe fail"));
    // Everything before the start is done all the same.
    EXPECT_EQ(ReadFile(Path("log.txt")), kHeader);
    EXPECT_EQ(ReadFile(Path("welcome.txt")), "1");
}

// The welcome panel loads from the shipped panel file.
TEST_F(LauncherTest, WelcomePanelLoads) {
    fs::current_path(dir_);
    int panel = LoadPanel(0, "G0.uir", G0_WELCOME_PANEL);
    ASSERT_GT(panel, 0) << UILastError();
    EXPECT_EQ(DiscardPanel(panel), 0);
}

// The welcome flag decides whether the welcome panel is loaded: with a panel
// file that cannot be read, only a load attempt leaves an error behind.
TEST_F(LauncherTest, WelcomeFlagDecidesThePanelLoad) {
    fs::remove(Path("panels"));
    fs::create_directory(Path("panels"));
    WriteFile(Path("panels/G0.json"), "{ not a panel file");
    ::setenv("KELMORA_PANEL_DIR", Path("panels").c_str(), 1);
    struct Case {
        const char* flag;
        bool loads;
    } cases[] = {{"0", false}, {"2", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("welcome.txt holding ") + c.flag);
        WriteFile(Path("welcome.txt"), c.flag);
        WriteFile(Path("panels/G1.json"), "{ not a panel file");
        // A failed load of another file leaves its own error as a marker.
        EXPECT_LT(LoadPanel(0, "G1.uir", 1), 0);
        std::string before = UILastError();
        ASSERT_EQ(_main(), 0);
        std::string after = UILastError();
        if (c.loads)
            EXPECT_NE(after.find("G0"), std::string::npos) << after;
        else
            EXPECT_EQ(after, before);
    }
    ::unsetenv("KELMORA_PANEL_DIR");
}

// SIGTERM, SIGINT and SIGHUP end the launcher in order while it runs (it sets
// that up itself at its start, see LauncherSignal below). Once it has started
// the scanner it has passed its last check: a stop signal from then on takes
// its default action and ends it by that signal; one it was started to
// ignore (here SIGHUP, as under nohup) stays ignored.
TEST_F(LauncherTest, StopSignalsAreAtTheirDefaultOnceItHasStartedTheScanner) {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_IGN);
    ASSERT_EQ(_main(), 0);
    ASSERT_TRUE(WaitForFile("started_Sondrel"));
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, signal == SIGHUP ? SIG_IGN : SIG_DFL) << signal;
    }
    std::signal(SIGHUP, SIG_DFL);
}

// A stop signal that comes while the launcher prepares the folder: every file
// is finished, the log gets the line that names the signal after its header,
// and the scanner is not started. The launcher runs in a child process, which
// the signal ends; the child finds the folder laid out here through the
// environment (it runs this test from its start).
TEST(LauncherSignal, SignalFinishesTheFilesAndStartsNoScanner) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* inherited = std::getenv("LAUNCHER_SIGNAL_ROOT");
    std::string root;
    if (inherited != nullptr) {
        root = inherited;
    } else {
        char tmpl[] = "/tmp/launcher_signal_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root + "/suite/lang");
        fs::create_directory(root + "/elsewhere");
        fs::create_symlink(std::string(SOURCE_DIR) + "/data/panels", root + "/suite/panels");
        WriteFile(root + "/suite/lang/Wenlo_lang.lng", kTextForm);
        WriteFile(root + "/suite/welcome.txt", "0");
        WriteFile(root + "/suite/Sondrel", "#!/bin/sh\necho started > started_Sondrel\n");
        ::chmod((root + "/suite/Sondrel").c_str(), 0755);
        ::setenv("LAUNCHER_SIGNAL_ROOT", root.c_str(), 1);
    }
    const std::string dir = root + "/suite";
    EXPECT_EXIT(
        {
            ::setenv("KELMORA_SUITE_DIR", dir.c_str(), 1);
            fs::current_path(root + "/elsewhere");
            UiTest_SetAutoAnswerPopups(true);
            LogEndOnSignals();
            std::raise(SIGTERM);  // noted: the launcher goes on with its files
            _main();
        },
        ::testing::KilledBySignal(SIGTERM), "");
    ::unsetenv("LAUNCHER_SIGNAL_ROOT");
    EXPECT_EQ(ReadFile(dir + "/log.txt"),
              std::string(kHeader) + "Signal SIGTERM received: the program ends (close COM, close log)\n\n");
    EXPECT_EQ(ReadFile(dir + "/Get_COM_method.txt"), "11");
    ASSERT_TRUE(fs::exists(dir + "/lang/Wenlo_lang.dat"));
    EXPECT_EQ(fs::file_size(dir + "/lang/Wenlo_lang.dat"), 4u * LANG_RECORD_SIZE);
    EXPECT_FALSE(fs::exists(dir + "/started_Sondrel"));
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
