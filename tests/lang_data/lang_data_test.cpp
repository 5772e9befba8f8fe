// Checks of data/lang/Wenlo_lang.src, the UTF-8 source of the language text
// form Wenlo_lang.lng: its syntax, the character sets its texts are built
// into, and that every text id a configuration program looks up is there.

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *const kSource = SOURCE_DIR "/data/lang/Wenlo_lang.src";
constexpr size_t kMaxText = 255;  // bytes of one text in a 776-byte record

// One parsed entry; text[0], text[1] and text[2] hold what follows "=1\t", "=2\t" and "=3\t". A
// text whose line had the wrong head stays empty.
struct Entry {
  int id = 0;
  int line = 0;         // line of the '#' in the source
  std::string text[3];  // English, Traditional Chinese, Simplified Chinese (UTF-8)
};

// Result of one parse. The entries keep source order. Each error starts with "line N:". closed
// turns true only when "#-1" is read.
struct Parsed {
  std::vector<Entry> entries;
  std::vector<std::string> errors;
  bool closed = false;
};

// rfind starting at position 0 can match only at 0, so this is a prefix test.
bool starts_with(const std::string &s, const char *p) { return s.rfind(p, 0) == 0; }

// Parses the source strictly: comment lines ("//"), blank lines, entries of
// "#<id>" followed by "=1\t", "=2\t" and "=3\t" lines, and "#-1" last.
Parsed parse_source(std::istream &in) {
  Parsed p;
  std::string line;
  int n = 0;
  // Captures n by reference. After the text lines of an entry are read, an error names the last
  // line consumed, not the '#' line.
  auto error = [&](const std::string &what) { p.errors.push_back("line " + std::to_string(n) + ": " + what); };
  while (std::getline(in, line)) {
    ++n;
    // Checked before the closed test, so a carriage return is reported anywhere in the file,
    // including after "#-1".
    if (line.find('\r') != std::string::npos) error("carriage return");
    // Once "#-1" is read, only blank lines may follow. A comment line after it is reported too.
    if (p.closed) {
      if (!line.empty()) error("text after the closing #-1");
      continue;
    }
    if (line.empty()) continue;
    if (starts_with(line, "//")) {
      // The test on the text form below says its reader seeks entries by '#', so comments are kept
      // free of '#' and '='.
      if (line.find_first_of("#=") != std::string::npos) error("comment holds '#' or '='");
      continue;
    }
    if (line[0] != '#') {
      error("expected an entry '#<id>': " + line);
      continue;
    }
    std::string num = line.substr(1);
    // At most 9 characters keeps the value inside int for stoi (999999999 < 2^31). A '-' is
    // allowed only as the first character.
    if (num.empty() || num.size() > 9 ||
        num.find_first_not_of("-0123456789") != std::string::npos || num.find('-', 1) != std::string::npos) {
      error("bad text id: " + line);
      continue;
    }
    int id = std::stoi(num);
    if (id == -1) {
      p.closed = true;
      continue;
    }
    // The entry is still read, so "#0" consumes its three language lines rather than leaving them
    // to be reported as stray lines.
    if (id <= 0) error("text id not positive: " + line);
    Entry e;
    e.id = id;
    e.line = n;
    // Exactly the next three lines are taken, with no blank or comment line between them. For
    // lines out of order, "=2\tA" fails the "=1\t" head, but that line is still consumed, and
    // "=1\tB" then fails the "=2\t" head.
    for (int lang = 1; lang <= 3; ++lang) {
      std::string t;
      if (!std::getline(in, t)) {
        error("entry #" + num + " ends before its text " + std::to_string(lang));
        // End of input inside an entry drops that entry and leaves closed false.
        return p;
      }
      ++n;
      std::string head = "=" + std::to_string(lang) + "\t";
      if (!starts_with(t, head.c_str())) {
        error("entry #" + num + ": expected '=" + std::to_string(lang) + "<TAB>text'");
        continue;
      }
      e.text[lang - 1] = t.substr(head.size());
    }
    // Pushed even when its text lines had errors, so the id checks below still see it.
    p.entries.push_back(e);
  }
  return p;
}

// Converts UTF-8 to the given charset; nullopt when a character has no
// counterpart there.
std::optional<std::string> convert(const std::string &utf8, const char *charset) {
  // iconv_open takes the target charset first and the source second.
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = utf8;
  // Four bytes of output per input byte plus 16 leaves room for any of the charsets used here. A
  // full buffer would fail the call and give nullopt.
  std::string out(in.size() * 4 + 16, '\0');
  char *ip = in.data();
  size_t il = in.size();
  char *op = out.data();
  size_t ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // il != 0 also covers input that ends in the middle of a UTF-8 sequence.
  if (r == static_cast<size_t>(-1) || il != 0) return std::nullopt;
  // ol is the unused tail of the buffer, so the size left is the bytes actually written.
  out.resize(out.size() - ol);
  return out;
}

size_t count_of(const std::string &s, const std::string &what) {
  size_t n = 0;
  // Counts matches that do not overlap. The search resumes after each match, so "a___b" gives 1
  // and "____" gives 2.
  for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + what.size())) ++n;
  return n;
}

class LangSource : public ::testing::Test {
 protected:
  // The ProgramTexts suite derives from this one and shares its static members, so this can run
  // once per suite. The resets in the next two lines keep a second run from adding to the first.
  static void SetUpTestSuite() {
    parsed_ = Parsed{};
    by_id_.clear();
    // Binary mode passes '\r' through unchanged, so the parser can report it.
    std::ifstream in(kSource, std::ios::binary);
    if (!in) {
      // Recorded as an error so that ParsesWithoutErrorsAndEndsWithTheClosingEntry names the
      // missing file.
      parsed_.errors.push_back(std::string("cannot open ") + kSource);
      return;
    }
    parsed_ = parse_source(in);
    // emplace keeps the first entry of a repeated id. Repeats are reported by
    // IdsArePositiveUniqueAndInOrder.
    for (const Entry &e : parsed_.entries) by_id_.emplace(e.id, e);
  }
  static inline Parsed parsed_;
  static inline std::map<int, Entry> by_id_;
};

// ---------------------------------------------------------------------------
// The parser of this test finds the faults it must find.

TEST(LangSourceParser, AcceptsWellFormedSource) {
  std::istringstream in("// note\n#50100\n=1\t__File\n=2\tA\n=3\tB\n\n#50101\n=1\tE__xit\n=2\tC\n=3\tD\n#-1\n");
  Parsed p = parse_source(in);
  EXPECT_TRUE(p.errors.empty()) << p.errors.front();
  EXPECT_TRUE(p.closed);
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[1].id, 50101);
  EXPECT_EQ(p.entries[1].text[0], "E__xit");
}

TEST(LangSourceParser, ReportsMalformedSources) {
  const struct {
    const char *name;
    const char *text;
  } cases[] = {
      {"missing third text", "#50100\n=1\tA\n=2\tB\n#-1\n"},
      {"language lines out of order", "#50100\n=2\tA\n=1\tB\n=3\tC\n#-1\n"},
      {"space in place of the tab", "#50100\n=1 A\n=2\tB\n=3\tC\n#-1\n"},
      {"id not a number", "#5010x\n=1\tA\n=2\tB\n=3\tC\n#-1\n"},
      {"id zero", "#0\n=1\tA\n=2\tB\n=3\tC\n#-1\n"},
      {"stray line", "hello\n#50100\n=1\tA\n=2\tB\n=3\tC\n#-1\n"},
      {"comment with '='", "// a = b\n#-1\n"},
      {"entry after the end", "#-1\n#50100\n=1\tA\n=2\tB\n=3\tC\n"},
      {"carriage return", "#50100\r\n=1\tA\n=2\tB\n=3\tC\n#-1\n"},
  };
  // Each case must leave at least one error. For "missing third text", "#-1" is read as the third
  // language line and fails the "=3\t" head.
  for (const auto &c : cases) {
    std::istringstream in(c.text);
    EXPECT_FALSE(parse_source(in).errors.empty()) << c.name;
  }
  // Well formed but without "#-1": no error is recorded, and only closed shows the fault.
  std::istringstream unclosed("#50100\n=1\tA\n=2\tB\n=3\tC\n");
  EXPECT_FALSE(parse_source(unclosed).closed);
}

TEST(LangSourceParser, ConversionRejectsCharactersOutsideTheCharset) {
  EXPECT_TRUE(convert("檔案", "BIG5").has_value());
  EXPECT_FALSE(convert("档案", "BIG5").has_value());  // simplified form, not in Big5
  EXPECT_TRUE(convert("档案", "GB2312").has_value());
  EXPECT_FALSE(convert("€", "GB2312").has_value());
}

// ---------------------------------------------------------------------------
// The source itself.

TEST_F(LangSource, ParsesWithoutErrorsAndEndsWithTheClosingEntry) {
  for (const std::string &e : parsed_.errors) ADD_FAILURE() << kSource << " " << e;
  EXPECT_TRUE(parsed_.closed) << "the source must end with #-1";
  EXPECT_FALSE(parsed_.entries.empty());
}

TEST_F(LangSource, IdsArePositiveUniqueAndInOrder) {
  std::set<int> seen;
  int last = 0;
  for (const Entry &e : parsed_.entries) {
    EXPECT_GT(e.id, 0) << "line " << e.line;
    EXPECT_TRUE(seen.insert(e.id).second) << "duplicate id " << e.id << " at line " << e.line;
    // Ids must rise strictly, which by itself rules out repeats. Because last starts at 0, the
    // first id must be positive.
    EXPECT_GT(e.id, last) << "id " << e.id << " at line " << e.line << " is out of order";
    last = e.id;
  }
}

TEST_F(LangSource, EnglishTextsArePrintableAscii) {
  for (const Entry &e : parsed_.entries) {
    const std::string &t = e.text[0];
    EXPECT_FALSE(t.empty()) << "id " << e.id;
    EXPECT_LE(t.size(), kMaxText) << "id " << e.id;
    // Only bytes 0x20 to 0x7E pass, so tabs, control bytes and any UTF-8 byte fail.
    for (unsigned char c : t) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "id " << e.id << " English byte " << int(c);
  }
}

// Every text becomes part of panels, menus and report lines: no tab, no '#'
// (the text-form reader seeks entries by '#') and no '%' (no text may be
// taken for a format).
TEST_F(LangSource, TextsHoldNoCharactersWithAMeaningInTheTextForm) {
  for (const Entry &e : parsed_.entries)
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(e.text[i].empty()) << "id " << e.id << " text " << i + 1;
      EXPECT_EQ(e.text[i].find_first_of("\t#%"), std::string::npos) << "id " << e.id << " text " << i + 1;
    }
}

TEST_F(LangSource, ChineseTextsConvertAndFitARecord) {
  const struct {
    int index;
    const char *charset;
  } targets[] = {{1, "BIG5"}, {1, "CP950"}, {2, "GB2312"}};
  for (const Entry &e : parsed_.entries)
    for (const auto &tg : targets) {
      std::optional<std::string> out = convert(e.text[tg.index], tg.charset);
      // ASSERT ends the whole test at the first text that does not convert, because out is
      // dereferenced below.
      ASSERT_TRUE(out.has_value()) << "id " << e.id << ": text " << tg.index + 1 << " \"" << e.text[tg.index]
                                   << "\" does not convert to " << tg.charset;
      EXPECT_LE(out->size(), kMaxText) << "id " << e.id << " in " << tg.charset;
      // A Big5 trail byte may be '_' or '\\': the converted text must not
      // gain an access-key mark "__" that the source does not have.
      EXPECT_EQ(count_of(*out, "__"), count_of(e.text[tg.index], "__")) << "id " << e.id << " in " << tg.charset;
    }
}

// Menu texts carry "__" before the access letter; the letter is the same in
// the three languages, and the menus of one bar and the items of one menu
// have letters of their own.
TEST_F(LangSource, MenuTextsCarryOneMatchingAccessLetter) {
  // Each inner list is one group whose access letters must differ. The first group holds the four
  // menu-bar ids.
  const std::vector<std::vector<int>> menus = {
      {50100, 50200, 50300, 50400},  // the menu bar
      {50101},                       // File
      {50201, 50202, 50203},         // Language
      {50301},                       // Scan
      {50401},                       // Help
  };
  for (const auto &group : menus) {
    std::set<char> letters;
    for (int id : group) {
      auto it = by_id_.find(id);
      ASSERT_NE(it, by_id_.end()) << "menu text " << id << " missing";
      char letter[3] = {};
      for (int i = 0; i < 3; ++i) {
        const std::string &t = it->second.text[i];
        ASSERT_EQ(count_of(t, "__"), 1u) << "id " << id << " text " << i + 1 << ": " << t;
        // Index of the character after the only "__". ASSERT_LT rejects a text that ends in "__".
        size_t at = t.find("__") + 2;
        ASSERT_LT(at, t.size()) << "id " << id;
        // The mark must be followed by an ASCII letter or digit. A UTF-8 lead byte right after
        // "__" fails here.
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(t[at]))) << "id " << id << " text " << i + 1;
        letter[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[at])));
      }
      EXPECT_EQ(letter[0], letter[1]) << "id " << id;
      EXPECT_EQ(letter[0], letter[2]) << "id " << id;
      // Only the English letter goes into the set. The two checks above have already made the
      // other two equal to it.
      EXPECT_TRUE(letters.insert(letter[0]).second) << "id " << id << " repeats access letter " << letter[0];
    }
  }
}

// ---------------------------------------------------------------------------
// The ids that each configuration program looks up when it loads its texts.

struct ProgramIds {
  const char *program;
  std::vector<int> ids;
};

// For each program, the ids it looks up. An id may appear for several programs, and the order in a
// list does not matter.
const ProgramIds kPrograms[] = {
    {"Brenta",
     {50100, 50101, 50200, 50201, 50202, 50203, 50300, 50301, 50400, 50401, 51701, 51702, 63601, 63603, 63604,
      63605, 23501, 23502, 23503, 80201, 80202, 80203, 80204, 80205, 80206, 63501, 63502, 16801, 61501, 61502,
      61503, 61504, 61505, 61506, 61507, 63301, 63305, 63306, 63307, 63303, 63302, 59101, 59102, 88901, 88902,
      88903, 88904, 88905, 88906, 88907}},
    {"Calvo",
     {50100, 50200, 50300, 50400, 50101, 50201, 50202, 50203, 50301, 50401, 51701, 51702, 63601, 63603, 63604,
      63605, 23501, 23502, 23503, 80201, 80202, 80203, 80204, 80205, 80206, 63501, 63502, 16801, 61502, 61504,
      61505, 61506, 61507, 63303, 63302, 63304, 63305, 63306, 63307, 16802, 88901}},
    {"Dorvik",
     {50100, 50200, 50300, 50400, 50101, 50201, 50202, 50203, 50301, 50401, 51701, 51702, 63601, 63603, 63604,
      63605, 23501, 23502, 23503, 80201, 80202, 80203, 80204, 80205, 80206, 63501, 63502, 61502, 61503, 61504,
      61505, 61506, 61507, 63303, 63302, 63304, 16801, 88901, 88902, 88903, 88904, 88905, 88906, 88907}},
    {"Felsk_R",
     {50100, 50200, 50300, 50400, 50101, 50201, 50202, 50203, 50301, 50401, 51701, 51702, 63601, 63603, 63604,
      63605, 61501, 61502, 61504, 61505, 61507, 80201, 80202, 80206, 63501, 63502, 16801, 63301, 63303, 63302,
      63304, 16805, 16804, 16803}},
    {"Felsk_M",
     {50100, 50200, 50300, 50400, 50101, 50201, 50202, 50203, 50301, 50401, 51701, 51702, 63601, 63603, 63604,
      63605, 80201, 80202, 80203, 80206, 63501, 63502, 16801, 61501, 61502, 61503, 61504, 61505, 61506, 61507,
      63301, 63303, 63302, 63304, 88901, 88902, 88903, 88904, 88905, 88906, 88907}},
};

// Lets gtest print a parameter by its program name alone.
void PrintTo(const ProgramIds &p, std::ostream *os) { *os << p.program; }

// Deriving from LangSource gives the parameterised tests by_id_ and the same suite setup.
class ProgramTexts : public LangSource, public ::testing::WithParamInterface<ProgramIds> {};

TEST_P(ProgramTexts, EveryLookedUpIdIsPresent) {
  const ProgramIds &p = GetParam();
  for (int id : p.ids)
    EXPECT_TRUE(by_id_.count(id)) << p.program << " looks up text id " << id << ", which is missing from "
                                   << kSource;
}

// The test names are the program names, so each program name must stay a valid test-name
// identifier.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramTexts, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramIds> &info) { return info.param.program; });

// The reverse of EveryLookedUpIdIsPresent: an entry that no program lists is reported.
TEST_F(LangSource, EveryEntryIsLookedUpBySomeProgram) {
  std::set<int> used;
  for (const ProgramIds &p : kPrograms) used.insert(p.ids.begin(), p.ids.end());
  for (const Entry &e : parsed_.entries)
    EXPECT_TRUE(used.count(e.id)) << "id " << e.id << " at line " << e.line << " is looked up by no program";
}

}  // namespace
