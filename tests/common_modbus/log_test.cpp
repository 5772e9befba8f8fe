// The log stream, the print switches and the log hot keys, in a temporary
// working folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "../support/start_folder.h"
#include "log.h"
#include "utility.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string MakeTempDir(const char* pattern) {
    std::string name = (fs::temp_directory_path() / pattern).string();
    if (mkdtemp(name.data()) == nullptr) return "";
    return name;
}

// log.txt lives in the folder that was current when the program started:
// the process starts in a temporary folder of its own (start_folder.h). A
// blank in its name: the editor must get the path as one argument.
char g_startFolder[PATH_MAX];
__attribute__((constructor(101))) void StartInATemporaryFolder() {
    testsupport::StartInATemporaryFolder("modbus log XXXXXX", g_startFolder);
}
__attribute__((destructor(101))) void RemoveTheTemporaryFolder() { testsupport::RemoveTheStartFolder(g_startFolder); }

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_startFolder[0], '\0') << "no temporary start folder";
        char path[PATH_MAX];
        ASSERT_EQ(GetFullPathFromProject("log.txt", path), 0);
        ASSERT_EQ(fs::path(path), fs::path(g_startFolder) / "log.txt");
        LogClose();
        std::error_code ignored;
        fs::remove_all(logFile(), ignored);
        _gvdbgYN = 0;
        _gvLogYN = 0;
    }
    void TearDown() override {
        LogClose();
        _gvdbgYN = 0;
        _gvLogYN = 0;
        std::error_code ignored;
        fs::remove_all(logFile(), ignored);
        if (!editorDir_.empty()) fs::remove_all(editorDir_, ignored);
    }
    fs::path logFile() const { return fs::path(g_startFolder) / "log.txt"; }

    // An editor that records its arguments ("count\nfirst\n") and ends.
    std::string installRecordingEditor() {
        editorDir_ = MakeTempDir("modbus_editor_XXXXXX");
        const std::string script = editorDir_ + "/editor";
        WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + editorDir_ +
                              "/args.tmp' && mv '" + editorDir_ + "/args.tmp' '" + editorDir_ +
                              "/args.txt'\n");
        chmod(script.c_str(), 0755);
        setenv("VISUAL", script.c_str(), 1);
        setenv("EDITOR", script.c_str(), 1);
        return editorDir_ + "/args.txt";
    }

    std::string editorDir_;
};

struct Helper {
    const char* name;
    std::function<int()> print;
    int* onOff;
    const char* text;
};

const Helper kHelpers[] = {
    {"_dbgi", [] { return _dbgi("dbg %d\n", -42); }, &_gvdbgYN, "dbg -42\n"},
    {"_dbgf", [] { return _dbgf("dbg3892:: vPVf=%f\n", 2.5); }, &_gvdbgYN,
     "dbg3892:: vPVf=2.500000\n"},
    {"_dbgs", [] { return _dbgs("dbg <%s>\n", "text"); }, &_gvdbgYN, "dbg <text>\n"},
    {"_logi", [] { return _logi("log %d\n", 7); }, &_gvLogYN, "log 7\n"},
    {"_logs", [] { return _logs("log <%s>\n", "x y"); }, &_gvLogYN, "log <x y>\n"},
    {"_logf", [] { return _logf("log %.1f\n", -0.5); }, &_gvLogYN, "log -0.5\n"},
};

TEST_F(LogTest, PrintHelpersWriteOnlyWhenTheirSwitchIsOn) {
    for (const Helper& h : kHelpers) {
        SCOPED_TRACE(h.name);
        ASSERT_EQ(LogOpen("w"), 0);
        _gvdbgYN = 0;
        _gvLogYN = 0;
        EXPECT_EQ(h.print(), 1);
        *h.onOff = 1;
        EXPECT_EQ(h.print(), 0);
        *h.onOff = 0;
        EXPECT_EQ(h.print(), 1);
        LogClose();
        EXPECT_EQ(ReadFile(logFile()), h.text);

        // Switched on but no log open: nothing written anywhere, no harm.
        fs::remove(logFile());
        *h.onOff = 1;
        EXPECT_EQ(h.print(), 0);
        *h.onOff = 0;
        EXPECT_FALSE(fs::exists(logFile()));
    }
}

TEST_F(LogTest, PrintfToAnAbsentStreamIsDropped) {
    EXPECT_EQ(LogPrintf(nullptr, "x %d\n", 1), 0);
    ASSERT_EQ(LogOpen("w"), 0);
    EXPECT_EQ(LogPrintf(_pgLog, "x %d\n", 1), 4);
    LogClose();
    LogClose();  // harmless twice
    EXPECT_EQ(ReadFile(logFile()), "x 1\n");
}

TEST_F(LogTest, SwitchKeysToggleAndTwoPressesRestore) {
    struct {
        int key;
        int* onOff;
    } keys[] = {{0x50044, &_gvdbgYN}, {0x5004C, &_gvLogYN}};
    for (const auto& k : keys) {
        EXPECT_EQ(LogHotKey(k.key), 1);
        EXPECT_EQ(*k.onOff, 1);
        EXPECT_EQ(LogHotKey(k.key), 1);
        EXPECT_EQ(*k.onOff, 0);
        *k.onOff = 5;  // anything but 1 switches on
        LogHotKey(k.key);
        EXPECT_EQ(*k.onOff, 1);
        *k.onOff = 0;
    }
    // Other keys are not the log's: Ctrl+Shift+U, plain D, Esc.
    for (int key : {0x50055, 0x44, 0x10044, 0x300}) EXPECT_EQ(LogHotKey(key), 0) << key;
    EXPECT_EQ(_gvdbgYN, 0);
    EXPECT_EQ(_gvLogYN, 0);
    EXPECT_FALSE(fs::exists(logFile()));
}

TEST_F(LogTest, DebugLineBetweenTwoPressesReachesAnOpenLog) {
    _dbgf("before %f\n", 1.0);
    LogHotKey(0x50044);
    _dbgf("9988dbg :LL    %f\n", -200.0);  // log absent: dropped
    LogHotKey(0x50058);
    _dbgf("9988dbg :UL    %f\n", 850.0);
    LogHotKey(0x50044);
    _dbgf("after %f\n", 1.0);
    LogClose();
    EXPECT_EQ(ReadFile(logFile()), "9988dbg :UL    850.000000\n");
}

TEST_F(LogTest, OpenKeyCreatesAMissingLogAndStartsTheEditorOnIt) {
    const std::string args = installRecordingEditor();
    ASSERT_FALSE(fs::exists(logFile()));

    EXPECT_EQ(LogHotKey(0x5004F), 1);
    ASSERT_NE(_pgLog, nullptr);
    EXPECT_TRUE(fs::exists(logFile()));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(args) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(args)) << "the editor was not started";
    EXPECT_EQ(ReadFile(args), "1\n" + logFile().string() + "\n");
}

TEST_F(LogTest, OpenKeyKeepsEarlierLinesAndAppends) {
    setenv("VISUAL", "/bin/true", 1);
    WriteFile(logFile(), "earlier\n");
    ASSERT_EQ(LogOpen("a"), 0);
    LogPrintf(_pgLog, "one\n");
    EXPECT_EQ(_fn_Open_Log_in_Running(), 0);
    LogPrintf(_pgLog, "two\n");
    LogClose();
    EXPECT_EQ(ReadFile(logFile()), "earlier\none\ntwo\n");
}

TEST_F(LogTest, ClearKeyEmptiesTheLog) {
    WriteFile(logFile(), "old run\n");
    ASSERT_EQ(LogOpen("a"), 0);
    LogPrintf(_pgLog, "this run\n");

    EXPECT_EQ(LogHotKey(0x50058), 1);
    ASSERT_NE(_pgLog, nullptr);
    EXPECT_EQ(fs::file_size(logFile()), 0u);
    LogPrintf(_pgLog, "fresh\n");
    LogClose();
    EXPECT_EQ(ReadFile(logFile()), "fresh\n");
}

TEST_F(LogTest, ClearKeyOpensTheLogTheFirstTime) {
    ASSERT_EQ(_pgLog, nullptr);
    EXPECT_EQ(_fn_Clear_Log(), 0);
    ASSERT_NE(_pgLog, nullptr);
    LogClose();
    EXPECT_TRUE(fs::exists(logFile()));
    EXPECT_EQ(fs::file_size(logFile()), 0u);
}

TEST_F(LogTest, ALogThatCannotBeOpenedStaysAbsent) {
    fs::create_directory(logFile());  // log.txt is a folder: no stream on it
    setenv("VISUAL", "/bin/true", 1);
    EXPECT_EQ(LogOpen("a"), -1);
    EXPECT_EQ(_pgLog, nullptr);
    EXPECT_EQ(LogHotKey(0x50058), 1);
    EXPECT_EQ(_pgLog, nullptr);
    EXPECT_EQ(LogHotKey(0x5004F), 1);
    EXPECT_EQ(_pgLog, nullptr);
    _gvLogYN = 1;
    EXPECT_EQ(_logs("%s\n", "dropped"), 0);
    LogClose();
    EXPECT_TRUE(fs::is_directory(logFile()));
}

TEST_F(LogTest, OnlyTheTwoWriteModesOpenTheLog) {
    WriteFile(logFile(), "kept\n");
    for (const char* mode : {"r", "r+", "", "wx"}) {
        EXPECT_EQ(LogOpen(mode), -1) << mode;
        EXPECT_EQ(_pgLog, nullptr);
    }
    EXPECT_EQ(LogOpen(nullptr), -1);
    EXPECT_EQ(ReadFile(logFile()), "kept\n");
}

// Ctrl+Shift+X and Ctrl+Shift+O with a FIFO under the log's name, with a
// reader (a plain open would take it) or without (a plain open would wait
// for ever): the key returns at once, the program goes on without a log and
// says so on its standard error; the FIFO stays as it was.
TEST_F(LogTest, HotKeysNeitherWaitOnNorTakeALogThatIsAFifo) {
    setenv("VISUAL", "/bin/true", 1);
    ASSERT_EQ(mkfifo(logFile().c_str(), 0600), 0);
    const struct Case {
        const char* name;
        int key;
        bool reader;
    } cases[] = {
        {"Ctrl+Shift+X", 0x50058, false},
        {"Ctrl+Shift+X", 0x50058, true},
        {"Ctrl+Shift+O", 0x5004F, false},
        {"Ctrl+Shift+O", 0x5004F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.reader ? " with a reader" : " without a reader"));
        const int reader = c.reader ? open(logFile().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(reader >= 0, c.reader);
        ::testing::internal::CaptureStderr();
        alarm(20);  // a key waiting on the FIFO ends the test
        EXPECT_EQ(LogHotKey(c.key), 1);
        alarm(0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(_pgLog, nullptr);
        EXPECT_NE(err.find(logFile().string() +
                           " cannot be opened (not a regular file): this run keeps no log\n"),
                  std::string::npos)
            << err;
        if (reader >= 0) close(reader);
        LogClose();
    }
    struct stat st {};
    ASSERT_EQ(lstat(logFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Every stream the programs keep open beside their work (the log, the
// calibration and measuring logs, the listings written during a road) hands
// each write to the system at once: whatever ends the program afterwards,
// what a call wrote is in the file when it returns. The file is read back
// through a descriptor of its own while the stream stays open.
struct KeptStream {
    const char* what;
    const char* file;
    std::function<FILE*()> open;
};

const KeptStream kKeptStreams[] = {
    {"log.txt (LogOpen)", "log.txt", [] { return LogOpen("a") == 0 ? _pgLog : nullptr; }},
    {"log.txt (LogOpenFile)", "log.txt", [] { return LogOpenFile("log.txt", "w"); }},
    {"a calibration log (DataFileOpenOrLog)", "CALIBRATION_i.txt", [] { return DataFileOpenOrLog("CALIBRATION_i.txt", "w"); }},
    {"the measuring log (LogStreamOpen)", "Measure.txt", [] { return LogStreamOpen("Measure.txt", "w"); }},
    {"a calibration log reopened (LogStreamOpen)", "CALIBRATION_o.txt", [] { return LogStreamOpen("CALIBRATION_o.txt", "a"); }},
};

TEST_F(LogTest, EveryWriteIsInTheFileWhenItsCallReturns) {
    for (const KeptStream& k : kKeptStreams) {
        SCOPED_TRACE(k.what);
        const fs::path path = fs::path(g_startFolder) / k.file;
        fs::remove(path);
        FILE* f = k.open();
        ASSERT_NE(f, nullptr);
        std::string expected;
        // A user action, a request as the Modbus master writes it (one write
        // of the whole line) and a line that ends only with a later call.
        LogPrintf(f, MARK_ACTION "user click button Write To Device \n");
        expected += MARK_ACTION "user click button Write To Device \n";
        EXPECT_EQ(ReadFile(path), expected);
        const char request[] = "\tS 01 05 00 1d 00 01 5c 0c \n";
        std::fwrite(request, 1, sizeof request - 1, f);
        expected += request;
        EXPECT_EQ(ReadFile(path), expected);
        LogPrintf(f, "\t" MARK_FAULT MARK_FAULT MARK_FAULT);
        expected += "\t" MARK_FAULT MARK_FAULT MARK_FAULT;
        EXPECT_EQ(ReadFile(path), expected);
        LogPrintf(f, "COM write NG, err code: %d\n", -13);
        expected += "COM write NG, err code: -13\n";
        EXPECT_EQ(ReadFile(path), expected);
        if (f == _pgLog)
            LogClose();
        else
            std::fclose(f);
        fs::remove(path);
    }
}

}  // namespace
