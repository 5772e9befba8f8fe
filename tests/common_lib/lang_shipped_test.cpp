// The language text form that ships in lang/: every entry of its UTF-8
// source reaches the record form with its texts in the right charsets.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lang.h"
#include "test_util.h"
#include "uitest.h"

namespace {

// Converts a UTF-8 text to the named charset. It returns "<no iconv>" when no converter opens and
// "<not convertible>" when conversion fails, so a failed comparison shows why.
std::string InCharset(const std::string& utf8, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
    std::string in = utf8;
    // Room for four output bytes per input byte plus four, which is more than any of these target
    // charsets needs per UTF-8 character.
    std::string out(utf8.size() * 4 + 4, '\0');
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return "<not convertible>";
    // iconv leaves in ol the space it did not fill, so the string is cut to the bytes actually
    // written.
    out.resize(out.size() - ol);
    return out;
}

struct Entry {
    int id = 0;
    std::vector<std::string> texts;  // UTF-8
};

// The entries of the source, read plainly: "#id" then "=n<TAB>text" lines.
std::vector<Entry> ReadSource(const std::string& path) {
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return is dropped, so Windows line ends parse the same as Unix ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("//", 0) == 0 || line.empty()) continue;
        if (line[0] == '#') {
            const int id = std::stoi(line.substr(1));
            // The "#-1" closing entry ends the source; any lines after it are not read.
            if (id == -1) break;
            entries.push_back(Entry{id, {}});
        } else if (line[0] == '=' && !entries.empty()) {
            const auto tab = line.find('\t');
            // Only the text after the first tab is kept. A line without a tab adds an empty text,
            // so the text's position in the entry still holds.
            entries.back().texts.push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
        }
    }
    return entries;
}

using ShippedTexts = TempFolder;

TEST_F(ShippedTexts, EveryEntryOfTheSourceIsInTheDatabase) {
    const auto entries = ReadSource(SOURCE_DIR "/data/lang/Wenlo_lang.src");
    ASSERT_GT(entries.size(), 10u);
    ASSERT_EQ(MakeDir("lang"), 0);
    std::filesystem::copy_file(SUITE_DIR "/lang/Wenlo_lang.lng", "lang/Wenlo_lang.lng");
    UiTest_SetAutoAnswerPopups(true);
    UiTest_ClearPopups();
    ASSERT_EQ(_fn_Lang_File_1301("Wenlo_lang.lng", "Wenlo_lang.dat", "Wenlo_lang_dump.txt"), 0);
    EXPECT_TRUE(UiTest_Popups().empty());
    // One record per entry, then the closing record.
    EXPECT_EQ(readFile("lang/Wenlo_lang.dat").size(), (entries.size() + 2) * 776);

    FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
    ASSERT_NE(db, nullptr);
    // Language n is compared in charsets[n-1]: 1 is ASCII, 2 is CP950, 3 is GB2312.
    const char* charsets[3] = {"ASCII", "CP950", "GB2312"};
    for (const Entry& e : entries) {
        // Every source entry must carry exactly three texts, in language order.
        ASSERT_EQ(e.texts.size(), 3u) << e.id;
        for (int language = 1; language <= 3; ++language) {
            char out[LANG_TEXT_SIZE] = "";
            ASSERT_EQ(_fn_Lang_File_1301_Query(db, e.id, language, out), 0) << e.id;
            EXPECT_EQ(std::string(out), InCharset(e.texts[language - 1], charsets[language - 1]))
                << "id " << e.id << " language " << language;
        }
    }
    std::fclose(db);
    // No popup after all the look-ups means that each entry's id was found in the database.
    EXPECT_TRUE(UiTest_Popups().empty());
}

}  // namespace
