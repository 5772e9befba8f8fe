// Program launching (no shell, one argument, siblings of the suite folder,
// reaping) and the folder and file helpers.
#include "utility.h"

#include "rs232.h"
#include "test_support.h"

#include <cmath>
#include <string>
#include <vector>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The working folder when this test program started, taken the same way.
const std::string g_startFolder = [] {
    // Evaluated during static initialization, before any test's ScopedCwd moves the working
    // folder, so it keeps the folder the program started in; it is an empty string when getcwd
    // fails.
    char buffer[PATH_MAX];
    return std::string(getcwd(buffer, sizeof buffer) != nullptr ? buffer : "");
}();

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path means mkdtemp failed; stopping here keeps the mkdir calls below from
        // working on "/suite" and "/bin".
        ASSERT_FALSE(dir.path().empty());
        ASSERT_EQ(mkdir((dir / "suite").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir / "bin").c_str(), 0755), 0);
    }

    // A program that records its arguments (one per line) and its pid. The
    // record appears at once (rename), so the test can poll for it.
    std::string recorder(const std::string& path, const std::string& record) {
        // The pid file is written by a plain redirect and can be seen half-written, but the
        // argument record appears only through the rename, so waitForArgs never reads a partial
        // list.
        writeFile(path,
                  "#!/bin/sh\n"
                  "echo $$ > '" + record + ".pid'\n"
                  "printf '%s\\n' \"$@\" > '" + record + ".tmp'\n"
                  "mv '" + record + ".tmp' '" + record + "'\n");
        EXPECT_EQ(chmod(path.c_str(), 0755), 0);
        return path;
    }

    std::vector<std::string> waitForArgs(const std::string& record) {
        EXPECT_TRUE(waitFor([&] { return exists(record); })) << "the program did not run";
        std::vector<std::string> args;
        std::string text = readFile(record);
        // Splits on newlines with no element after a final one: "x y\n*\n\n" gives "x y", "*" and
        // "". A file holding only "\n" gives one empty string, and an empty file gives none.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            args.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }

    // Members are built in this order: the folder, then the step into it, then the variables. They
    // are undone in reverse, so the old working folder is back before TempDir removes the folder.
    // VISUAL and EDITOR are removed so the caller's own settings choose no editor.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    ScopedEnv suite{"KELMORA_SUITE_DIR", (dir / "suite").c_str()};
    ScopedEnv visual{"VISUAL", nullptr};
    ScopedEnv editor{"EDITOR", nullptr};
};

// Holds a space, a semicolon, a command substitution, "&", "|" and both quote marks, so any shell
// would split it or run part of it.
const char kNastyPath[] = "a b;$(touch x)&|'\".txt";

TEST_F(LaunchTest, EditorGetsThePathAsOneArgumentAndNoShellRuns) {
    std::string editorPath = recorder(dir / "bin/editor", dir / "args");
    ScopedEnv v("VISUAL", editorPath.c_str());
    ASSERT_EQ(LaunchExecutable((std::string("notepad2.exe ") + kNastyPath).c_str()), 0);
    EXPECT_EQ(waitForArgs(dir / "args"), std::vector<std::string>{kNastyPath});
    EXPECT_FALSE(exists(dir / "x"));  // "$(touch x)" was never run
}

TEST_F(LaunchTest, EditorVariableMayCarryOptions) {
    std::string editorPath = recorder(dir / "bin/editor", dir / "args");
    // Two spaces separate the program from its options, yet no empty argument is expected, so runs
    // of spaces count as one separator.
    ScopedEnv e("EDITOR", (editorPath + "  -w --new-window").c_str());  // VISUAL unset: EDITOR
    ASSERT_EQ(LaunchExecutable("notepad.exe 1234 5678.txt"), 0);
    EXPECT_EQ(waitForArgs(dir / "args"), (std::vector<std::string>{"-w", "--new-window", "1234 5678.txt"}));
}

TEST_F(LaunchTest, ExplorerOpensTheFolderWithXdgOpen) {
    recorder(dir / "bin/xdg-open", dir / "args");
    // Puts the recorder's folder first in PATH, so it is the xdg-open that gets found.
    std::string path = dir.path() + "/bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    ScopedEnv p("PATH", path.c_str());
    ASSERT_EQ(LaunchExecutable("C:\\Windows\\Explorer.exe /home/tech/suite/info dir"), 0);
    EXPECT_EQ(waitForArgs(dir / "args"), std::vector<std::string>{"/home/tech/suite/info dir"});
}

TEST_F(LaunchTest, NameExeStartsTheSiblingProgram) {
    // The sibling is found in the folder named by KELMORA_SUITE_DIR, under the name without
    // ".exe".
    recorder(dir / "suite/Sondrel", dir / "args");
    ASSERT_EQ(LaunchExecutable("Sondrel.exe"), 0);
    std::vector<std::string> args = waitForArgs(dir / "args");
    EXPECT_TRUE(args.empty() || (args.size() == 1 && args[0].empty()));
}

TEST_F(LaunchTest, OtherCommandLinesPassTheRestAsOneArgument) {
    recorder(dir / "suite/Tool", dir / "args");
    // Spaces at both ends are dropped, and the rest arrives as one argument with "$HOME" and ";"
    // untouched.
    ASSERT_EQ(LaunchExecutable("  Tool.EXE two words; $HOME  "), 0);
    EXPECT_EQ(waitForArgs(dir / "args"), std::vector<std::string>{"two words; $HOME"});
}

TEST_F(LaunchTest, ExplicitArgumentVector) {
    recorder(dir / "suite/Tool", dir / "args");
    // The first element names the program; the empty last argument must arrive as an argument of
    // its own.
    ASSERT_EQ(LaunchProgram({"Tool", "x y", "*", ""}), 0);
    EXPECT_EQ(waitForArgs(dir / "args"), (std::vector<std::string>{"x y", "*", ""}));
}

// ".exe" is dropped in any case of its letters, and only when all four
// characters match: a name that differs in one of them alone, from the dot
// to the last letter, names no sibling program.
TEST_F(LaunchTest, OnlyDotExeIsDropped) {
    recorder(dir / "suite/Tool", dir / "args");
    for (const char* line : {"Tool,exe", "Tool.fxe", "Tool.eye", "Tool.exf"})
        EXPECT_NE(LaunchExecutable(line), 0) << line;
    // These names must not start the program at all, so the test checks that the pid file is
    // absent, not the argument record.
    EXPECT_FALSE(exists(dir / "args.pid")) << "the sibling program was started";
    ASSERT_EQ(LaunchExecutable("Tool.ExE"), 0);
    const std::vector<std::string> args = waitForArgs(dir / "args");  // started, without arguments
    EXPECT_TRUE(args.empty() || (args.size() == 1 && args[0].empty()));
}

TEST_F(LaunchTest, MissingOrUnusableProgramsFail) {
    writeFile(dir / "suite/NotExecutable", "#!/bin/sh\n");
    ASSERT_EQ(mkdir((dir / "suite/Folder").c_str(), 0755), 0);
    const char* lines[] = {"Kelmora_No_Such_Program.exe", "NotExecutable.exe", "Folder", "", "   ",
                           "./kelmora-missing arg", "/nonexistent/prog"};
    for (const char* line : lines) EXPECT_NE(LaunchExecutable(line), 0) << line;
    // A null command line and an empty argument vector must also fail rather than start anything.
    EXPECT_NE(LaunchExecutable(nullptr), 0);
    EXPECT_NE(LaunchProgram({}), 0);
    // The editor named by VISUAL does not exist, so opening a file must fail.
    ScopedEnv v("VISUAL", (dir / "bin/no-editor").c_str());
    EXPECT_NE(LaunchExecutable("notepad.exe log.txt"), 0);
}

TEST_F(LaunchTest, FinishedChildrenAreReaped) {
    recorder(dir / "suite/Quick", dir / "args");
    ASSERT_EQ(LaunchExecutable("Quick.exe"), 0);
    waitForArgs(dir / "args");
    ASSERT_TRUE(waitFor([&] { return !readFile(dir / "args.pid").empty(); }));
    // The test itself never waits for this child, so the entry can only vanish because the
    // launching code reaped it. std::stoi ignores the pid file's trailing newline.
    std::string stat = "/proc/" + std::to_string(std::stoi(readFile(dir / "args.pid"))) + "/stat";
    // A zombie keeps its /proc entry (state Z) until it is reaped.
    EXPECT_TRUE(waitFor([&] { return !exists(stat); })) << readFile(stat);
}

TEST_F(LaunchTest, StartedProgramsDoNotInheritOpenPorts) {
    Pty pty;
    ASSERT_GE(pty.master, 0);
    ScopedEnv noDetect("KELMORA_PORTS_DETECT", "0");
    ASSERT_EQ(OpenCom(1, pty.slaveName.c_str()), 0);
    // The script lists where each of its open descriptors points. Pty marks its own descriptors
    // close-on-exec, so the slave's name can only appear if the descriptor that OpenCom opened
    // leaked into the child.
    writeFile(dir / "suite/Fds",
              "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > '" + (dir / "fds.tmp") +
                  "'\nmv '" + (dir / "fds.tmp") + "' '" + (dir / "fds") + "'\n");
    ASSERT_EQ(chmod((dir / "suite/Fds").c_str(), 0755), 0);
    ASSERT_EQ(LaunchExecutable("Fds.exe"), 0);
    ASSERT_TRUE(waitFor([&] { return exists(dir / "fds"); }));
    // The newline is part of the search, so a name such as "/dev/pts/1" is not found inside
    // "/dev/pts/10".
    EXPECT_EQ(readFile(dir / "fds").find(pty.slaveName + "\n"), std::string::npos) << readFile(dir / "fds");
    CloseCom(1);
}

TEST(SuiteFolder, FolderOfTheRunningProgramOrTheOverride) {
    {
        ScopedEnv over("KELMORA_SUITE_DIR", "/opt/kelmora");
        EXPECT_EQ(SuiteFolder(), "/opt/kelmora");
    }
    ScopedEnv none("KELMORA_SUITE_DIR", nullptr);
    char exe[PATH_MAX] = {};
    // readlink does not add a terminator; the zeroed array and the size minus one keep the result
    // a terminated string.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string folder = SuiteFolder();
    // The folder must be the exact parent: for "/b/t/prog" the folder "/b/t" passes, while "/b"
    // fails the second check because "/t/prog" still holds a slash.
    EXPECT_EQ(std::string(exe).rfind(folder + "/", 0), 0u);
    EXPECT_EQ(std::string(exe).find('/', folder.size() + 1), std::string::npos);
}

class FolderTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(FolderTest, MakeSetAndGetDir) {
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(MakeDir("info"), 0);
    EXPECT_EQ(MakeDir("info"), kFileErrExists);
    EXPECT_EQ(MakeDir("no/such/parent"), kFileErrNotFound);
    EXPECT_EQ(SetDir("info"), 0);
    char buffer[PATH_MAX];
    ASSERT_EQ(GetDir(buffer), 0);
    char real[PATH_MAX];
    ASSERT_NE(realpath((dir / "info").c_str(), real), nullptr);
    EXPECT_STREQ(buffer, real);
    EXPECT_EQ(SetDir(".."), 0);
    EXPECT_EQ(SetDir("missing"), kFileErrNotFound);
    EXPECT_EQ(SetDir(""), kFileErrNotFound);
    char tiny[4] = "zzz";
    // The buffer is filled with "zzz" beforehand, so the next check shows that a failed call
    // leaves an empty string and not old bytes.
    EXPECT_EQ(GetDir(tiny), kFileErrTooLong);
    EXPECT_STREQ(tiny, "");
}

TEST_F(FolderTest, FullPathIsInTheStartFolder) {
    char buffer[PATH_MAX];
    ASSERT_EQ(GetFullPathFromProject("log.txt", buffer), 0);
    // With "/" as the start folder the expected path is "/log.txt", not "//log.txt".
    std::string expected = (g_startFolder == "/" ? "" : g_startFolder) + "/log.txt";
    EXPECT_EQ(std::string(buffer), expected);
    {
        ScopedCwd cwd(dir.path());  // the program stepped into "info"
        ASSERT_EQ(GetFullPathFromProject("log.txt", buffer), 0);
        EXPECT_EQ(std::string(buffer), expected);
    }
    ASSERT_EQ(GetFullPathFromProject("/abs/file.txt", buffer), 0);
    EXPECT_STREQ(buffer, "/abs/file.txt");
    char tiny[8] = "zzzzzzz";
    EXPECT_EQ(GetFullPathFromProject("log.txt", tiny), kFileErrTooLong);
    EXPECT_STREQ(tiny, "");
}

TEST_F(FolderTest, DeleteAndExists) {
    std::string file = dir / "Para_W_tmp.txt";
    writeFile(file, "1");
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_TRUE(FileExists(dir.path().c_str()));
    EXPECT_EQ(CVI_DeleteFile(file.c_str()), 0);
    EXPECT_FALSE(FileExists(file.c_str()));
    EXPECT_EQ(CVI_DeleteFile(file.c_str()), kFileErrNotFound);
    // A folder is not deleted: the call reports an access error, and the folder is still there
    // afterwards.
    EXPECT_EQ(CVI_DeleteFile(dir.path().c_str()), kFileErrAccess);
    EXPECT_TRUE(FileExists(dir.path().c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
}

TEST(Delay, OddValuesReturnAtOnce) {
    // Nothing here measures time; the test passes as long as each odd value returns instead of
    // hanging or crashing.
    Delay(0);
    Delay(-5);
    Delay(std::nan(""));
    Delay(INFINITY);  // must not be converted to a sleep time
    Delay(0.001);
    SUCCEED();
}

}  // namespace
