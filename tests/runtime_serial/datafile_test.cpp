// Data files: opened without blocking, only regular files, read up to a
// bound; the bounded word reader.
#include "datafile.h"

#include "test_support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Runs an open in a thread; false when it did not come back within the
// bound (then a writer on the FIFO releases the blocked open).
bool OpensWithoutBlocking(const std::string& path, const char* mode, FILE** result) {
    auto job = std::async(std::launch::async, [&] { return DataFileOpen(path.c_str(), mode); });
    if (job.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        *result = job.get();
        return true;
    }
    // Release the blocked open so that the test ends (reader or writer side).
    int fd = ::open(path.c_str(), (mode[0] == 'r' ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
    FILE* f = job.get();
    if (f) std::fclose(f);
    if (fd >= 0) ::close(fd);
    return false;
}

class DataFile : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(DataFile, ReadsARegularFileWhole) {
    writeFile(dir / "COM.txt", "COM3\n2\n");
    std::string text;
    ASSERT_TRUE(DataFileRead(dir / "COM.txt", &text));
    EXPECT_EQ(text, "COM3\n2\n");
    FILE* f = DataFileOpen((dir / "COM.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char name[8];
    int index = 0;
    ASSERT_EQ(std::fscanf(f, "%7s %d", name, &index), 2);
    EXPECT_STREQ(name, "COM3");
    EXPECT_EQ(index, 2);
    // A stream over the bounded reader seeks as a plain one does.
    ASSERT_EQ(std::fseek(f, 2, SEEK_SET), 0);
    EXPECT_EQ(std::ftell(f), 2);
    EXPECT_EQ(std::fgetc(f), 'M');
    std::fclose(f);
}

TEST_F(DataFile, FifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
    const std::string fifo = dir / "HW.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* mode : {"r", "rb", "w", "a"}) {
        FILE* f = reinterpret_cast<FILE*>(1);
        ASSERT_TRUE(OpensWithoutBlocking(fifo, mode, &f)) << mode << ": the open blocked";
        EXPECT_EQ(f, nullptr) << mode;
    }
    std::string text = "x";
    EXPECT_FALSE(DataFileRead(fifo, &text));
    EXPECT_TRUE(text.empty());
}

TEST_F(DataFile, DevicesAndFoldersAreNoDataFiles) {
    ASSERT_EQ(symlink("/dev/zero", (dir / "COM.txt").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (dir / "language.txt").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "welcome.txt").c_str(), 0700), 0);
    for (const char* name : {"COM.txt", "language.txt", "welcome.txt"}) {
        errno = 0;
        EXPECT_EQ(DataFileOpen((dir / name).c_str(), "r"), nullptr) << name;
        EXPECT_EQ(errno, EINVAL) << name;
        EXPECT_FALSE(DataFileIsRegular((dir / name).c_str())) << name;
    }
    // Writing through the link does not touch the device either.
    EXPECT_EQ(DataFileOpen((dir / "language.txt").c_str(), "w"), nullptr);
    EXPECT_EQ(DataFileOpen((dir / "missing.txt").c_str(), "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(DataFile, LargerThanTheBoundIsRefusedOrCut) {
    writeFile(dir / "big.dat", std::string(1000, 'a') + "b");
    errno = 0;
    EXPECT_EQ(DataFileOpen((dir / "big.dat").c_str(), "r", 1000), nullptr);
    EXPECT_EQ(errno, EFBIG);
    std::string text;
    EXPECT_FALSE(DataFileRead(dir / "big.dat", &text, 1000));
    ASSERT_TRUE(DataFileRead(dir / "big.dat", &text, 1001));
    EXPECT_EQ(text.size(), 1001u);

    FILE* f = DataFileOpen((dir / "big.dat").c_str(), "r", 1000, DataFileOver::Cut);
    ASSERT_NE(f, nullptr);
    std::size_t n = 0;
    while (std::fgetc(f) != EOF) ++n;
    EXPECT_EQ(n, 1000u);
    std::fclose(f);
}

// A file that grows while it is read ends at the bound all the same.
TEST_F(DataFile, AGrowingFileEndsAtTheBound) {
    writeFile(dir / "ports.map", "COM1 /dev/ttyS0\n");
    FILE* f = DataFileOpen((dir / "ports.map").c_str(), "r", 4096);
    ASSERT_NE(f, nullptr);
    FILE* w = std::fopen((dir / "ports.map").c_str(), "a");
    ASSERT_NE(w, nullptr);
    std::size_t n = 0;
    while (std::fgetc(f) != EOF && n < 100000) {
        ++n;
        std::fputs("COM2 /dev/ttyS1\n", w);
        std::fflush(w);
    }
    EXPECT_EQ(n, 4096u);
    std::fclose(w);
    std::fclose(f);
}

TEST_F(DataFile, WritingTruncatesOnlyARegularFile) {
    writeFile(dir / "Para_W_tmp.txt", "old old old\n");
    FILE* f = DataFileOpen((dir / "Para_W_tmp.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0013\t7\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(readFile(dir / "Para_W_tmp.txt"), "0013\t7\n");
    f = DataFileOpen((dir / "Para_W_tmp.txt").c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs("0014\t2\n", f);
    std::fclose(f);
    EXPECT_EQ(readFile(dir / "Para_W_tmp.txt"), "0013\t7\n0014\t2\n");
    // A file that may not be written is not opened, and keeps its bytes.
    ASSERT_EQ(chmod((dir / "Para_W_tmp.txt").c_str(), 0400), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(DataFileOpen((dir / "Para_W_tmp.txt").c_str(), "w"), nullptr);
        EXPECT_EQ(readFile(dir / "Para_W_tmp.txt"), "0013\t7\n0014\t2\n");
    }
}

// Writing never goes through a symbolic link: a link under the name (to a
// file outside the working folder, or dangling) or a link to an outside
// folder on the way of a relative path is refused in every mode that writes,
// as "a symbolic link"; the file outside keeps its bytes and nothing is
// created outside. Reading through such links still works.
TEST_F(DataFile, WritingNeverGoesThroughASymbolicLink) {
    namespace fs = std::filesystem;
    const std::string suite = dir / "suite", outside = dir / "outside";
    ASSERT_TRUE(fs::create_directory(suite));
    ASSERT_TRUE(fs::create_directory(outside));
    writeFile(outside + "/target.txt", "outside\n");
    ASSERT_EQ(symlink("../outside/target.txt", (suite + "/CALIBRATION_o.txt").c_str()), 0);
    ASSERT_EQ(symlink("../outside/made.txt", (suite + "/dump_EEPROM.txt").c_str()), 0);
    ASSERT_EQ(symlink("../outside", (suite + "/info").c_str()), 0);
    ASSERT_EQ(symlink("../outside/folder", (suite + "/lang").c_str()), 0);
    ScopedCwd inSuite(suite);
    const std::vector<std::string> outsideBefore = {"target.txt"};
    auto outsideNow = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(outside)) names.push_back(e.path().filename());
        return names;
    };
    const struct {
        std::string path;
        const char* what;
    } cases[] = {
        {"CALIBRATION_o.txt", "a link to a file outside"},
        {suite + "/CALIBRATION_o.txt", "a link to a file outside, by its full path"},
        {"dump_EEPROM.txt", "a dangling link"},
        {suite + "/dump_EEPROM.txt", "a dangling link, by its full path"},
        {"info/target.txt", "a file in a linked folder"},
        {"info/this.txt", "a new file in a linked folder"},
        {"./info/this.txt", "a new file in a linked folder, from ."},
        {"lang/Wenlo_lang.dat", "a file in a dangling linked folder"},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"w", "a", "w+", "a+", "wb", "r+"}) {
            SCOPED_TRACE(c.path + " (" + c.what + ") mode " + mode);
            errno = 0;
            FILE* f = DataFileOpen(c.path.c_str(), mode);
            EXPECT_EQ(f, nullptr);
            if (f != nullptr) std::fclose(f);
            EXPECT_EQ(errno, ELOOP);
            EXPECT_STREQ(DataFileFailureText(errno), "a symbolic link");
            EXPECT_EQ(readFile(outside + "/target.txt"), "outside\n");
            EXPECT_EQ(outsideNow(), outsideBefore);
        }
    }
    for (const char* name : {"CALIBRATION_o.txt", "dump_EEPROM.txt", "info", "lang"})
        EXPECT_TRUE(fs::is_symlink(suite + "/" + name)) << name;
    // Reading through a link to a regular file, or through a linked folder.
    for (const std::string path : {"CALIBRATION_o.txt", "info/target.txt"}) {
        for (const char* mode : {"r", "rb"}) {
            SCOPED_TRACE(path + " read with " + mode);
            FILE* f = DataFileOpen(path.c_str(), mode);
            ASSERT_NE(f, nullptr);
            char text[16] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 8u);
            EXPECT_STREQ(text, "outside\n");
            std::fclose(f);
        }
    }
    std::string text;
    EXPECT_TRUE(DataFileRead("CALIBRATION_o.txt", &text));
    EXPECT_EQ(text, "outside\n");
    // A real folder on the way is written into as ever.
    ASSERT_TRUE(fs::create_directory(suite + "/Record"));
    FILE* f = DataFileOpen("Record/tmp.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("in\n", f);
    std::fclose(f);
    EXPECT_EQ(readFile(suite + "/Record/tmp.txt"), "in\n");
}

TEST_F(DataFile, WordsAreBounded) {
    writeFile(dir / "parameter.dat", "  Type\tUnit\n" + std::string(100000, 'x') + " Last" +
                                         std::string("\0\0tail", 6));
    FILE* f = DataFileOpen((dir / "parameter.dat").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char word[20];
    EXPECT_EQ(DataFileReadWord(f, word, sizeof word), 4u);
    EXPECT_STREQ(word, "Type");
    EXPECT_EQ(DataFileReadWord(f, word, sizeof word), 4u);
    EXPECT_STREQ(word, "Unit");
    EXPECT_EQ(DataFileReadWord(f, word, sizeof word), 100000u);
    EXPECT_EQ(std::string(word), std::string(19, 'x'));
    EXPECT_EQ(DataFileReadWord(f, word, sizeof word), 4u);
    EXPECT_STREQ(word, "Last");
    // A zero byte ends the word; the next read meets another and stops.
    EXPECT_EQ(DataFileReadWord(f, word, sizeof word), 0u);
    EXPECT_STREQ(word, "");
    std::fclose(f);
}

// Why an open failed, in the words the programs log: what stands under the
// name (a folder, a FIFO with or without a reader, a device) is "not a
// regular file", a file over its bound is "larger than its bound", a missing
// one has the system's text.
TEST_F(DataFile, FailuresInWords) {
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    writeFile(dir / "big", std::string(100, 'b'));
    const struct {
        std::string path;
        const char* mode;
        const char* text;
    } cases[] = {
        {dir / "folder", "r", "not a regular file"},
        {dir / "folder", "w", "not a regular file"},
        {dir / "fifo", "r", "not a regular file"},
        {dir / "fifo", "w", "not a regular file"},   // no reader
        {dir / "fifo", "a", "not a regular file"},
        {"/dev/null", "w", "not a regular file"},
        {dir / "big", "r", "larger than its bound"},
        {dir / "missing", "r", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.mode);
        errno = 0;
        EXPECT_EQ(DataFileOpen(c.path.c_str(), c.mode, 10), nullptr);
        EXPECT_STREQ(DataFileFailureText(errno), c.text);
    }
}

// ---- the whole-file replacement: the new file's permissions

// Sets the umask for its lifetime.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

struct ReplaceCase {
    const char* name;
    int before;    // the mode of the file replaced; -1: there is none
    mode_t mask;   // the umask of the run
    int leftover;  // the mode of a .tmp left over from a run that stopped half-way; -1: none
    mode_t after;  // the mode of the new file
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

std::string Octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "0%03o", static_cast<unsigned>(mode));
    return text;
}

// The new file has the permissions of the one it replaces, whatever the
// umask: a port map kept private stays private, one that a bench group shares
// stays writable for the group. With no file before, it gets what any new
// file gets under the umask (0666 less the umask), as a file the programs
// create with the data-file opener does.
const ReplaceCase kReplaceCases[] = {
    {"Private0600", 0600, 022, -1, 0600},
    {"GroupReads0640", 0640, 022, -1, 0640},
    {"GroupWrites0664", 0664, 022, -1, 0664},
    {"EveryoneReads0644", 0644, 022, -1, 0644},
    {"ReadOnly0444", 0444, 022, -1, 0444},
    {"Private0600Umask002", 0600, 002, -1, 0600},
    {"EveryoneReads0644Umask002", 0644, 002, -1, 0644},
    {"GroupWrites0664Umask077", 0664, 077, -1, 0664},
    {"NoFileUmask022", -1, 022, -1, 0644},
    {"NoFileUmask002", -1, 002, -1, 0664},
    {"NoFileUmask077", -1, 077, -1, 0600},
    {"LeftOverTmp0600Before0664", 0664, 022, 0600, 0664},
    {"LeftOverTmp0600NoFileUmask002", -1, 002, 0600, 0664},
};

class DataFileReplaceMode : public ::testing::TestWithParam<ReplaceCase> {
protected:
    TempDir dir;
};

TEST_P(DataFileReplaceMode, NewFileKeepsThePermissions) {
    const ReplaceCase& c = GetParam();
    const std::string path = dir / "ports.map";
    ScopedUmask mask(c.mask);
    if (c.before >= 0) {
        writeFile(path, "COM1 /dev/ttyS0\n");
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.before)), 0);
    }
    if (c.leftover >= 0) {
        writeFile(path + ".tmp", "half");
        ASSERT_EQ(::chmod((path + ".tmp").c_str(), static_cast<mode_t>(c.leftover)), 0);
    }
    ASSERT_TRUE(DataFileReplace(path, "COM1 /dev/ttyS0\nCOM2 /dev/ttyACM0\n")) << std::strerror(errno);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(Octal(st.st_mode & 07777), Octal(c.after));
    EXPECT_EQ(readFile(path), "COM1 /dev/ttyS0\nCOM2 /dev/ttyACM0\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Modes, DataFileReplaceMode, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
