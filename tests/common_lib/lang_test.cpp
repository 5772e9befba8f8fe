// The language database: text form -> record form -> listing, the look-up,
// and the build in the folder "lang".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "charset.h"
#include "datafile.h"
#include "lang.h"
#include "test_util.h"
#include "uitest.h"

namespace {

class LangDb : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        LangDamagedNoticeReset();
    }

    // Builds "t.dat" from the text form and returns its records from 1 up to
    // and including the closing record.
    std::vector<Lang_Record> build(const std::string& textForm) {
        writeFile("t.lng", textForm);
        EXPECT_EQ(_fn_Lang_File_1301_txt_to_dat("t.lng", "t.dat"), 0);
        std::vector<Lang_Record> records;
        FILE* f = std::fopen("t.dat", "rb");
        EXPECT_NE(f, nullptr);
        if (f == nullptr) return records;
        for (int n = 1; n < 10000; ++n) {
            Lang_Record r;
            r.number = n;
            if (_fn_Random_RW_Lang_File(f, 0, &r) != 0) break;
            records.push_back(r);
            if (r.id == -1) break;
        }
        std::fclose(f);
        return records;
    }

    static std::vector<std::string> popupTexts() {
        std::vector<std::string> texts;
        for (const auto& p : UiTest_Popups()) {
            EXPECT_EQ(p.title, "");
            texts.push_back(p.text);
        }
        return texts;
    }
};

void ExpectRecord(const Lang_Record& r, int number, int id, const std::string& en,
                  const std::string& big5, const std::string& gb) {
    EXPECT_EQ(r.number, number);
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(std::string(r.text[0]), en) << "record " << number;
    EXPECT_EQ(std::string(r.text[1]), big5) << "record " << number;
    EXPECT_EQ(std::string(r.text[2]), gb) << "record " << number;
}

TEST_F(LangDb, PositionDecidesTheLanguageAndTheRecordLayoutIsFixed) {
    const auto records = build(
        "header line without a mark\n"
        "#50100\n=3\tFile\n=1\t\xC0\xC9\xAE\xD7\n=2\t\xCE\xC4\xBC\xFE\n"
        "\n#50101\n=1\tExit\n=2\tB5\n=3\tGB\n#-1\nnever read #50102\n=1\tx\n");
    ASSERT_EQ(records.size(), 3u);
    ExpectRecord(records[0], 1, 50100, "File", "\xC0\xC9\xAE\xD7", "\xCE\xC4\xBC\xFE");
    ExpectRecord(records[1], 2, 50101, "Exit", "B5", "GB");
    ExpectRecord(records[2], 3, -1, "", "", "");

    // 776-byte little-endian records; record 0 holds zero bytes.
    const std::string raw = readFile("t.dat");
    ASSERT_EQ(raw.size(), 4u * LANG_RECORD_SIZE);
    EXPECT_EQ(raw.substr(0, LANG_RECORD_SIZE), std::string(LANG_RECORD_SIZE, '\0'));
    EXPECT_EQ(raw.substr(776, 8), std::string("\x01\x00\x00\x00\xB4\xC3\x00\x00", 8));
    EXPECT_EQ(raw.substr(776 + 8, 5), std::string("File\0", 5));
    EXPECT_EQ(raw.substr(776 + 264, 5), std::string("\xC0\xC9\xAE\xD7\0", 5));
    EXPECT_EQ(raw.substr(776 + 520, 5), std::string("\xCE\xC4\xBC\xFE\0", 5));
    EXPECT_EQ(raw.substr(3 * 776, 8), std::string("\x03\x00\x00\x00\xFF\xFF\xFF\xFF", 8));
}

TEST_F(LangDb, OverlongLineIsCutAndItsRestSkipped) {
    // 300 characters with "=" and "#" past character 255.
    std::string longText(300, 'a');
    longText[260] = '=';
    longText[270] = '#';
    longText[280] = '\t';
    const auto records =
        build("#50100\n=1\t" + longText + "\n=2\tB\n=3\tG\n#50101\n=1\tE\n=2\tB2\n=3\tG2\n#-1\n");
    ASSERT_EQ(records.size(), 3u);
    ExpectRecord(records[0], 1, 50100, std::string(255, 'a'), "B", "G");
    ExpectRecord(records[1], 2, 50101, "E", "B2", "G2");
}

TEST_F(LangDb, LineWithoutTabGivesAnEmptyTextAndKeepsTheNextLine) {
    const auto records = build("#50100\n=1 no tab here\n=2\tB\n=3\tG\n#-1\n");
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], 1, 50100, "", "B", "G");
}

TEST_F(LangDb, WindowsLineEndsAreAccepted) {
    const auto records = build("#50100\r\n=1\tFile\r\n=2\tB\r\n=3\tG\r\n#50101\r\n=1\t\r\n=2\tx\r\n"
                               "=3\ty\r\n#-1\r\n");
    ASSERT_EQ(records.size(), 3u);
    ExpectRecord(records[0], 1, 50100, "File", "B", "G");
    ExpectRecord(records[1], 2, 50101, "", "x", "y");
}

TEST_F(LangDb, MissingClosingEntryEndsAfterTheLastCompleteEntry) {
    const auto records = build("#50100\n=1\tA\n=2\tB\n=3\tC\n#50101\n=1\tD\n=2\tE\n");
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], 1, 50100, "A", "B", "C");
    ExpectRecord(records[1], 2, -1, "", "", "");
    // The last text may run to the end of the file without a newline.
    const auto last = build("#7\n=1\tA\n=2\tB\n=3\tC");
    ASSERT_EQ(last.size(), 2u);
    ExpectRecord(last[0], 1, 7, "A", "B", "C");
}

TEST_F(LangDb, EntryCutShortByTheNextIdDoesNotSwallowIt) {
    const auto records = build("#50100\n=1\tA\n=2\tB\n#50101\n=1\tD\n=2\tE\n=3\tF\n#-1\n");
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], 1, 50101, "D", "E", "F");
}

TEST_F(LangDb, TextsMayHoldMarks) {
    const auto records = build("#1\n=1\ta=b #2 c\n=2\t\t=\n=3\t#-1\n#-1\n");
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], 1, 1, "a=b #2 c", "\t=", "#-1");
}

TEST_F(LangDb, ListingFormatAndItsLastLineWithoutNewline) {
    build("#50100\n=1\tFile\n=2\tB5\n=3\tGB\n#-1\n");
    ASSERT_EQ(_fn_Lang_File_1301_dat_to_txt("t.dat", "dump.txt"), 0);
    const std::string expected = "   1\t   50100\tFile" + std::string(36, ' ') + "\tB5" +
                                 std::string(28, ' ') + "\tGB" + std::string(28, ' ') + "\t\n" +
                                 "   2\t      -1\t" + std::string(40, ' ') + "\t" +
                                 std::string(30, ' ') + "\t" + std::string(30, ' ') + "\t";
    EXPECT_EQ(readFile("dump.txt"), expected);
}

TEST_F(LangDb, TruncatedRecordFile) {
    build("#50100\n=1\tFile\n=2\tB5\n=3\tGB\n#50101\n=1\tExit\n=2\tB\n=3\tG\n#-1\n");
    std::string raw = readFile("t.dat");
    // Cut inside record 2: record 1 stays whole, there is no closing record.
    writeFile("t.dat", raw.substr(0, 2 * 776 + 100));

    ASSERT_EQ(_fn_Lang_File_1301_dat_to_txt("t.dat", "dump.txt"), 0);
    EXPECT_EQ(readFile("dump.txt"), "   1\t   50100\tFile" + std::string(36, ' ') + "\tB5" +
                                        std::string(28, ' ') + "\tGB" + std::string(28, ' ') +
                                        "\t");

    FILE* f = std::fopen("t.dat", "rb");
    ASSERT_NE(f, nullptr);
    char out[LANG_TEXT_SIZE] = "before";
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50100, 1, out), 0);
    EXPECT_STREQ(out, "File");
    std::strcpy(out, "before");
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50101, 1, out), -1);
    EXPECT_STREQ(out, "before");
    std::fclose(f);
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"language text not found"});
}

TEST_F(LangDb, LookUpByIdAndLanguage) {
    build("#50100\n=1\tFile\n=2\tB5\n=3\tGB\n#50101\n=1\tExit\n=2\tB\n=3\tG\n#-1\n");
    FILE* f = std::fopen("t.dat", "rb");
    ASSERT_NE(f, nullptr);
    char out[LANG_TEXT_SIZE] = "before";
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50101, 1, out), 0);
    EXPECT_STREQ(out, "Exit");
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50100, 2, out), 0);
    EXPECT_STREQ(out, "B5");
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50101, 3, out), 0);
    EXPECT_STREQ(out, "G");
    // Language 4: found, nothing copied.
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50100, 4, out), 0);
    EXPECT_STREQ(out, "G");
    EXPECT_TRUE(UiTest_Popups().empty());
    // A missing id: popup, -1, the buffer keeps its content.
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 12345, 1, out), -1);
    EXPECT_STREQ(out, "G");
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"language text not found"});
    std::fclose(f);
}

// The column of each language, read as the user sees it (in the set the
// panels of that language draw with): the first, a middle and the last
// record. The GB2312 bytes are valid Big5 too, so a text taken from the twin
// column shows other characters. Languages 0 and 4, one past each end,
// copy nothing.
struct LookUpLanguage {
    const char* name;
    int language;
    int charset;
    const char* texts[3];  // records 1, 2, 3; nullptr: nothing copied
};

const char* const kLookUpTexts[3][3] = {
    {"File", "檔案", "文件"},
    {"Language", "語言", "语言"},
    {"Low Point", "低點", "低点"},
};

const LookUpLanguage kLookUpLanguages[] = {
    {"English", 1, CHARSET_DEFAULT, {kLookUpTexts[0][0], kLookUpTexts[1][0], kLookUpTexts[2][0]}},
    {"TraditionalChinese", 2, CHARSET_BIG5, {kLookUpTexts[0][1], kLookUpTexts[1][1], kLookUpTexts[2][1]}},
    {"SimplifiedChinese", 3, CHARSET_GB2312, {kLookUpTexts[0][2], kLookUpTexts[1][2], kLookUpTexts[2][2]}},
    {"NumberBelowTheLanguages", 0, CHARSET_DEFAULT, {nullptr, nullptr, nullptr}},
    {"NumberAboveTheLanguages", 4, CHARSET_DEFAULT, {nullptr, nullptr, nullptr}},
};

class LookUpColumn : public LangDb, public ::testing::WithParamInterface<LookUpLanguage> {};

TEST_P(LookUpColumn, EachLanguageTakesItsOwnColumnFromFirstToLastRecord) {
    const LookUpLanguage& l = GetParam();
    const int ids[3] = {50100, 50200, 88906};
    std::string form = "texts of the test\n";
    for (int r = 0; r < 3; ++r) {
        form += "#" + std::to_string(ids[r]);
        form += std::string("\n=1\t") + kLookUpTexts[r][0];
        form += "\n=2\t" + Utf8ToCharset(CHARSET_BIG5, kLookUpTexts[r][1]);
        form += "\n=3\t" + Utf8ToCharset(CHARSET_GB2312, kLookUpTexts[r][2]) + "\n";
    }
    form += "#-1\n";
    const auto records = build(form);
    ASSERT_EQ(records.size(), 4u);
    FILE* f = std::fopen("t.dat", "rb");
    ASSERT_NE(f, nullptr);
    // Last record first, then back to the first: each look-up starts again.
    for (int r : {2, 0, 1}) {
        char out[LANG_TEXT_SIZE] = "before";
        EXPECT_EQ(_fn_Lang_File_1301_Query(f, ids[r], l.language, out), 0) << ids[r];
        if (l.texts[r]) {
            EXPECT_EQ(CharsetToUtf8(l.charset, out), l.texts[r]) << ids[r];
        } else {
            EXPECT_STREQ(out, "before") << ids[r];
        }
    }
    std::fclose(f);
    EXPECT_TRUE(UiTest_Popups().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, LookUpColumn, ::testing::ValuesIn(kLookUpLanguages),
                         [](const ::testing::TestParamInfo<LookUpLanguage>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LangDb, CopiedTextIsBoundedEvenWhenTheRecordIsNot) {
    // A hand-made record whose text has no terminating zero.
    std::string raw(2 * 776, '\0');
    raw.replace(776, 8, std::string("\x01\x00\x00\x00\x05\x00\x00\x00", 8));
    raw.replace(776 + 8, 768, std::string(768, 'x'));
    writeFile("bad.dat", raw);
    FILE* f = std::fopen("bad.dat", "rb");
    ASSERT_NE(f, nullptr);
    char out[LANG_TEXT_SIZE + 8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 5, 1, out), 0);
    EXPECT_EQ(strnlen(out, sizeof out), 255u);  // bounded: a look-up that copied nothing leaves no zero
    EXPECT_EQ(out[256], '#');
    std::fclose(f);
}

TEST_F(LangDb, BuildInTheLangFolderKeepsTheWorkingFolder) {
    ASSERT_EQ(MakeDir("lang"), 0);
    writeFile("lang/W.lng", "#50100\n=1\tFile\n=2\tB\n=3\tG\n#-1\n");
    const std::string here = cwd();
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    EXPECT_EQ(cwd(), here);
    EXPECT_EQ(readFile("lang/W.dat").size(), 3u * 776);
    EXPECT_EQ(readFile("lang/W_dump.txt").substr(0, 14), "   1\t   50100\t");
    EXPECT_TRUE(UiTest_Popups().empty());
}

TEST_F(LangDb, BuildFailures) {
    const std::string here = cwd();
    // No folder "lang".
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), -1);
    EXPECT_EQ(cwd(), here);
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"3699 : cd dir NG"});

    // No text form and no former record form.
    UiTest_ClearPopups();
    ASSERT_EQ(MakeDir("lang"), 0);
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    EXPECT_EQ(cwd(), here);
    EXPECT_EQ(popupTexts(), (std::vector<std::string>{"1188 : open file NG", "3388 : open file NG"}));

    // No text form, but a former record form: it is listed.
    UiTest_ClearPopups();
    writeFile("lang/W.lng", "#9\n=1\tOld\n=2\tB\n=3\tG\n#-1\n");
    ASSERT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    std::filesystem::remove("lang/W.lng");
    std::filesystem::remove("lang/W_dump.txt");
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"1188 : open file NG"});
    EXPECT_EQ(readFile("lang/W_dump.txt").substr(0, 14), "   1\t       9\t");
}

// A record form that cannot be created leaves nothing to list: its own
// popup, once, and no listing of what stands there.
TEST_F(LangDb, RecordFormThatCannotBeCreated) {
    ASSERT_EQ(MakeDir("lang"), 0);
    writeFile("lang/W.lng", "#50100\n=1\tFile\n=2\tB\n=3\tG\n#-1\n");
    ASSERT_EQ(MakeDir("lang/W.dat"), 0);  // no file can be created there
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"3388 : open file NG"});
    EXPECT_FALSE(FileExists("lang/W_dump.txt"));
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/W.lng", "lang/W.dat"), -1);
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"3388 : open file NG"});
}

// The builder reads only a regular text form of at most 16 MiB: a larger one,
// a device or a FIFO in its place is a text form that cannot be read.
TEST_F(LangDb, TextFormThatIsNoFileOrTooLargeIsRefused) {
    ASSERT_EQ(MakeDir("lang"), 0);
    {
        FILE* f = std::fopen("lang/big.lng", "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#50100\n=1\tFile\n=2\tB\n=3\tG\n", f);
        std::fclose(f);
        // Sparse: 16 MiB and one byte, most of it zeros.
        ASSERT_EQ(truncate("lang/big.lng", (16 << 20) + 1), 0);
    }
    ASSERT_EQ(symlink("/dev/zero", "lang/zero.lng"), 0);
    ASSERT_EQ(mkfifo("lang/fifo.lng", 0600), 0);
    for (const char* name : {"big.lng", "zero.lng", "fifo.lng"}) {
        SCOPED_TRACE(name);
        UiTest_ClearPopups();
        EXPECT_EQ(_fn_Lang_File_1301(name, "W.dat", "W_dump.txt"), 0);
        EXPECT_EQ(popupTexts(), (std::vector<std::string>{"1188 : open file NG", "3388 : open file NG"}));
        EXPECT_FALSE(FileExists("lang/W.dat"));
    }
    // One byte less is read.
    ASSERT_EQ(truncate("lang/big.lng", 16 << 20), 0);
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Lang_File_1301("big.lng", "W.dat", "W_dump.txt"), 0);
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(readFile("lang/W.dat").size(), 3u * 776);
}

// A text form of `count` short entries, ids 1 to count.
std::string ShortEntries(int count) {
    std::string text;
    for (int id = 1; id <= count; ++id) text += "#" + std::to_string(id) + "\n=1\tE\n=2\tB\n=3\tG\n";
    return text + "#-1\n";
}

// The readers of the record form (the programs' look-ups, the listing) take
// at most 16 MiB: record 0, a record of 776 bytes per entry and the closing
// record, so 21618 entries ((21618 + 2) x 776 = 16777120 bytes; one more
// makes 16777896). A text form of more, far inside its own bound, is refused
// before anything is written: the database there, record form and listing,
// stays byte for byte.
TEST_F(LangDb, TextFormOfMoreEntriesThanTheReadersTakeIsRefused) {
    ASSERT_EQ(MakeDir("lang"), 0);
    writeFile("lang/W.lng", "#9\n=1\tOld\n=2\tB\n=3\tG\n#-1\n");
    ASSERT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    const std::string record = readFile("lang/W.dat");
    const std::string listing = readFile("lang/W_dump.txt");
    ASSERT_EQ(record.size(), 3u * 776);
    ASSERT_FALSE(listing.empty());

    writeFile("lang/W.lng", ShortEntries(21619));
    ASSERT_LT(readFile("lang/W.lng").size(), 1u << 20);
    UiTest_ClearPopups();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"1188 : too many texts NG (21619, at most 21618)"});
    EXPECT_NE(said.find("lang/W.lng: 21619 texts"), std::string::npos) << said;
    // (Compared whole, told by size: a record form written anyway is 16 MB.)
    EXPECT_EQ(readFile("lang/W.dat").size(), record.size());
    EXPECT_TRUE(readFile("lang/W.dat") == record);
    EXPECT_TRUE(readFile("lang/W_dump.txt") == listing) << readFile("lang/W_dump.txt").size() << " bytes";
    // The step alone refuses it too.
    UiTest_ClearPopups();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/W.lng", "lang/W.dat"), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(popupTexts().size(), 1u);
    EXPECT_EQ(readFile("lang/W.dat").size(), record.size());
    EXPECT_TRUE(readFile("lang/W.dat") == record);

    // One entry less is built, and its readers take it.
    writeFile("lang/W.lng", ShortEntries(21618));
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Lang_File_1301("W.lng", "W.dat", "W_dump.txt"), 0);
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(readFile("lang/W.dat").size(), 16777120u);
    const std::string built = readFile("lang/W_dump.txt");
    EXPECT_EQ(built.substr(built.rfind('\n') + 1, 15), "21619\t      -1\t");
    FILE* db = DataFileOpen("lang/W.dat", "rb", LANG_RECORD_FORM_MAX);
    ASSERT_NE(db, nullptr);
    char text[LANG_TEXT_SIZE] = "";
    EXPECT_EQ(_fn_Lang_File_1301_Query(db, 21618, 2, text), 0);
    EXPECT_STREQ(text, "B");
    std::fclose(db);
}

// A damaged record form (no closing record, records out of place) is told
// once per run, not once for every text a panel asks for; a sound one that
// lacks a text still tells each missing text.
TEST_F(LangDb, DamagedRecordFormIsToldOncePerRun) {
    std::string garbage(10 * 776, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7 + 3);
    writeFile("bad.dat", garbage);
    FILE* f = std::fopen("bad.dat", "rb");
    ASSERT_NE(f, nullptr);
    char out[LANG_TEXT_SIZE] = "before";
    for (int id = 50100; id < 50164; ++id) EXPECT_EQ(_fn_Lang_File_1301_Query(f, id, 1, out), -1);
    std::fclose(f);
    EXPECT_STREQ(out, "before");
    writeFile("empty.dat", "");
    f = std::fopen("empty.dat", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 50100, 1, out), -1);
    std::fclose(f);
    EXPECT_EQ(popupTexts(), std::vector<std::string>{"language text not found"});

    UiTest_ClearPopups();
    build("#50100\n=1\tFile\n=2\tB5\n=3\tGB\n#-1\n");
    f = std::fopen("t.dat", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 1, 1, out), -1);
    EXPECT_EQ(_fn_Lang_File_1301_Query(f, 2, 1, out), -1);
    std::fclose(f);
    EXPECT_EQ(popupTexts(), (std::vector<std::string>{"language text not found", "language text not found"}));
}

TEST_F(LangDb, ReadStraightFromTheTextForm) {
    writeFile("t.lng", "#50100\n=1\tFile\n=2\tB5\n=3\tGB\n#50101\n=1\tExit\n=3\tG\n#-1\n#50102\n");
    FILE* f = std::fopen("t.lng", "r");
    ASSERT_NE(f, nullptr);
    struct {
        int language, id, result;
        const char* text;
    } cases[] = {
        {1, 50100, 0, "File"},   {2, 50100, 0, "B5"},     {3, 50101, 0, "G"},
        {2, 50101, -521, ""},    {1, 50102, -512, ""},    {1, 777, -512, ""},
    };
    for (const auto& c : cases) {
        char out[LANG_TEXT_SIZE] = "";
        EXPECT_EQ(_fn_Read_Lang_File_1210(f, c.language, c.id, out), c.result) << c.id;
        if (c.result == 0) {
            EXPECT_STREQ(out, c.text);
        }
    }
    std::fclose(f);

    writeFile("u.lng", "#1\n=1\tA\n=2");
    f = std::fopen("u.lng", "r");
    ASSERT_NE(f, nullptr);
    char out[LANG_TEXT_SIZE] = "";
    EXPECT_EQ(_fn_Read_Lang_File_1210(f, 2, 1, out), -531);
    EXPECT_EQ(_fn_Read_Lang_File_1210(f, 1, 2, out), -511);
    std::fclose(f);
    // An overlong text is cut at 255 bytes and terminated.
    writeFile("w.lng", "#1\n=1\t" + std::string(300, 'w') + "\n#-1\n");
    f = std::fopen("w.lng", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(_fn_Read_Lang_File_1210(f, 1, 1, out), 0);
    EXPECT_EQ(std::string(out), std::string(255, 'w'));
    std::fclose(f);
    writeFile("v.lng", "#1\n=1\tA\n=2\tBB");
    f = std::fopen("v.lng", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(_fn_Read_Lang_File_1210(f, 2, 1, out), 111);
    EXPECT_STREQ(out, "BB");
    std::fclose(f);
}

}  // namespace
