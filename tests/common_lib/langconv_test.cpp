// The build-time converter of the language source: what it writes, and that
// every fault stops it with the source line and leaves no output.
#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <string>

#include "test_util.h"

// Declared so the spawned converter inherits the test's environment through posix_spawn.
extern char** environ;

namespace {

class LangConv : public TempFolder {
protected:
    // Holds the standard error text of the most recent convert run, read back from err.txt.
    std::string errors;

    // Runs the converter on the source text; its exit code (stderr in errors).
    int convert(const std::string& source, bool keepOutput = false) {
        writeFile("in.src", source);
        // Removing out.lng first means a later FileExists check shows only what this run wrote;
        // keepOutput leaves a former output in place, so a test can check that the converter
        // itself deletes it.
        if (!keepOutput) std::remove("out.lng");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 of the child goes to err.txt, truncated, so errors never carries messages
        // from an earlier run.
        posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char* argv[] = {LANGCONV_PATH, "in.src", "out.lng", nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, LANGCONV_PATH, &actions, nullptr,
                                        const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(spawned, 0);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        errors = readFile("err.txt");
        // A run ended by a signal gives -1, which matches neither the 0 nor the 1 the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LangConv, WritesTheTextFormInItsCharsets) {
    // The source mixes notes, a blank line, CRLF endings and an empty English text; the expected
    // output keeps only id and text lines, with every CR dropped and the Chinese texts as the
    // bytes shown.
    ASSERT_EQ(convert("// a note with # and =\n\n#50100\r\n=1\tFile\r\n=2\t檔案\n=3\t文件\n"
                      "#50101\n=1\t\n=2\t離開\n=3\t退出\n#-1\n// end\n"),
              0)
        << errors;
    EXPECT_EQ(readFile("out.lng"),
              "#50100\n=1\tFile\n=2\t\xC0\xC9\xAE\xD7\n=3\t\xCE\xC4\xBC\xFE\n"
              "#50101\n=1\t\n=2\t\xC2\xF7\xB6\x7D\n=3\t\xCD\xCB\xB3\xF6\n#-1\n");
    EXPECT_EQ(errors, "");
}

TEST_F(LangConv, FaultsStopTheBuildWithTheSourceLine) {
    const std::string big5Ok = "=2\t檔案\n";
    const std::string gbOk = "=3\t文件\n";
    // Each message is matched as a substring of stderr and begins with "in.src:" and the source
    // line at fault.
    struct {
        std::string source;
        const char* message;  // part of the message
    } cases[] = {
        {"#1\n=1\tCaf\xC3\xA9\n" + big5Ok + gbOk + "#-1\n", "in.src:2: English text: 'é'"},
        {"#1\n=1\tA\n=2\t档案\n" + gbOk + "#-1\n", "in.src:3: Traditional Chinese"},
        {"#1\n=1\tA\n" + big5Ok + "=3\t檔案\n#-1\n", "in.src:4: Simplified Chinese"},
        {"#1\n=1\tA\n" + big5Ok + "=3\t\xFF\n#-1\n", "in.src:4: Simplified Chinese (GB2312) text: bytes that are not UTF-8"},
        {"#1\n=1\tA\n" + big5Ok + gbOk, "in.src:4: the source does not end with #-1"},
        {"#1\n=1\tA\n" + big5Ok + gbOk + "#1\n=1\tB\n" + big5Ok + gbOk + "#-1\n",
         "in.src:5: id 1 appears twice"},
        {"#1\n=1\tA\n" + big5Ok + "#2\n=1\tB\n" + big5Ok + gbOk + "#-1\n",
         "in.src:1: entry #1 has 2 of its 3 texts"},
        {"#1\n=1\tA\n=3\tB\n" + gbOk + "#-1\n", "in.src:3: expected '=2<TAB>'"},
        {"#1\n=1 A\n" + big5Ok + gbOk + "#-1\n", "in.src:2: expected '=1<TAB>'"},
        {"#0\n=1\tA\n" + big5Ok + gbOk + "#-1\n", "in.src:1: an id line"},
        {"#x\n#-1\n", "in.src:1: an id line"},
        {"#1\n=1\t" + std::string(256, 'a') + "\n" + big5Ok + gbOk + "#-1\n",
         "in.src:2: English text is 256 bytes, at most 255"},
        {"#1\n=1\tA\tB\n" + big5Ok + gbOk + "#-1\n", "in.src:2: control character"},
        {"#1\n=1\tA\n" + big5Ok + gbOk + "#-1\n#2\n", "in.src:6: nothing but notes may follow #-1"},
        {"#1\nplain words\n=1\tA\n" + big5Ok + gbOk + "#-1\n", "in.src:2: a line is a note"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convert(c.source), 1) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << "got: " << errors;
        EXPECT_FALSE(FileExists("out.lng")) << c.message;
    }
}

TEST_F(LangConv, FailedRunRemovesAFormerOutput) {
    ASSERT_EQ(convert("#1\n=1\tA\n=2\tB\n=3\tC\n#-1\n"), 0);
    ASSERT_TRUE(FileExists("out.lng"));
    // A truncated source, with out.lng from the good run kept in place, must still fail and take
    // that file away.
    EXPECT_EQ(convert("#1\n=1\tA\n", true), 1);
    EXPECT_FALSE(FileExists("out.lng"));
}

}  // namespace
