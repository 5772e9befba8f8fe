// Checks of the help pages in data/rsc/<Program>_<E|T|S>/: every topic (and
// anchor) that a program opens with a right click is there in all three
// languages, the contents page links every topic, links between pages lead
// somewhere, and each page is UTF-8 in the script of its language.

#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Pages = std::map<std::string, std::string>;  // file name -> content

const fs::path kRsc = fs::path(SOURCE_DIR) / "data" / "rsc";

// The topics each program opens, as "page.htm" or "page.htm#Anchor".
struct HelpSet {
  const char *prefix;  // folder prefix, as in rsc/<prefix>_E
  std::vector<std::string> topics;
};

const HelpSet kSets[] = {
    {"SCAN", {"100_intro.htm", "201_available_com.htm", "202_current_com.htm", "203_current_baud.htm"}},
    {"Brenta",
     {"211_device_info.htm", "212_read_write_device.htm", "213_id_baud.htm", "220_input.htm", "221_type.htm",
      "222_unit.htm", "223_input_range.htm", "230_measure.htm", "231_offset_correction.htm",
      "232_measuring_value.htm", "233_filter.htm", "240_output.htm", "241_output_calibration.htm",
      "242_output_dir.htm", "243_fault.htm", "244_output_function.htm", "244_output_function.htm#Output-1_Mode",
      "244_output_function.htm#Coefficient_C", "244_output_function.htm#Output-1_Range"}},
    {"Calvo",
     {"211_device_info.htm", "212_read_write_device.htm", "213_id_baud.htm", "221_type.htm", "222_input_range.htm",
      "230_measure.htm", "231_offset_correction.htm", "232_measuring_value.htm", "233_filter.htm",
      "241_output_calibration.htm", "242_output_dir.htm", "243_fault.htm", "244_output_function.htm",
      "244_output_function.htm#Output-1_Mode", "244_output_function.htm#Coefficient_C",
      "244_output_function.htm#Output-1_Range"}},
    {"Felsk_M",
     {"212_read_write_device.htm", "221_type.htm", "222_unit.htm", "223_input_range.htm",
      "231_offset_correction.htm", "232_measuring_value.htm", "240_output.htm", "241_output_calibration.htm",
      "242_output_dir.htm", "243_fault.htm"}},
    {"Dorvik",
     {"211_device_info.htm", "212_read_write_device.htm", "213_id_baud.htm", "221_type.htm", "222_unit.htm",
      "223_input_range.htm", "230_measure.htm", "231_offset_correction.htm", "232_measuring_value.htm",
      "233_filter.htm", "241_output_calibration.htm", "242_output_dir.htm", "243_fault.htm"}},
    {"Felsk_R",
     {"211_device_info.htm", "212_read_write_device.htm", "220_input.htm", "221_type.htm", "222_input_range.htm",
      "223_IC_general.htm", "230_measure.htm", "231_offset_correction.htm", "232_measuring_value.htm",
      "240_output.htm", "241_output_calibration.htm", "242_output_dir.htm", "243_fault.htm"}},
};

const struct Language {
  const char *suffix;
  const char *charset;  // the script the page text must stay within
} kLanguages[] = {{"E", "ASCII"}, {"T", "CP950"}, {"S", "GB2312"}};

void PrintTo(const HelpSet &s, std::ostream *os) { *os << s.prefix; }

// Returns true only when iconv converts the whole text from UTF-8 into charset without error; a
// charset iconv cannot open also counts as false. The output buffer of four bytes per input byte
// plus 16 is far more than ASCII, CP950 or GB2312 need per input byte, so the conversion does not
// stop for lack of room.
bool converts(const std::string &utf8, const char *charset) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // The input is copied because iconv takes a non-const char pointer and advances it.
  std::string in = utf8;
  std::string out(in.size() * 4 + 16, '\0');
  char *ip = in.data(), *op = out.data();
  size_t il = in.size(), ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // Both the error return and leftover input (il not zero) mean some text did not convert.
  return r != static_cast<size_t>(-1) && il == 0;
}

// Errors from the directory iterator land in ec and are not reported, so a missing folder yields
// an empty map; callers check the folder exists first. Keys are bare file names, and content is
// read in binary so byte checks see the file as it is.
Pages load_folder(const fs::path &dir) {
  Pages pages;
  std::error_code ec;
  for (const auto &f : fs::directory_iterator(dir, ec)) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    pages[f.path().filename().string()] = s.str();
  }
  return pages;
}

// The quoted values that follow each occurrence of key (key ends with '"').
std::vector<std::string> quoted_after(const std::string &text, const std::string &key) {
  std::vector<std::string> out;
  // Each search resumes one byte past the last hit; a key with no closing quote ends the scan,
  // dropping that value.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    size_t from = at + key.size();
    size_t to = text.find('"', from);
    if (to == std::string::npos) break;
    out.push_back(text.substr(from, to - from));
  }
  return out;
}

std::set<std::string> anchors_of(const std::string &page) {
  auto v = quoted_after(page, "<a name=\"");
  return {v.begin(), v.end()};
}

std::vector<std::string> links_of(const std::string &page) { return quoted_after(page, "href=\""); }

// Only the first <title> and first </title> count; they must come in order and enclose something
// besides spaces, tabs or newlines, so "<title> </title>" fails. The 7 is the length of "<title>".
bool has_title(const std::string &page) {
  size_t from = page.find("<title>");
  size_t to = page.find("</title>");
  if (from == std::string::npos || to == std::string::npos || to < from) return false;
  std::string t = page.substr(from + 7, to - from - 7);
  return t.find_first_not_of(" \t\n") != std::string::npos;
}

// Does "page.htm" or "page.htm#Anchor" lead to a page (and anchor) of the set?
std::optional<std::string> broken(const Pages &pages, const std::string &target) {
  // With no '#', find returns npos and substr keeps the whole target as the file name.
  std::string file = target.substr(0, target.find('#'));
  auto it = pages.find(file);
  if (it == pages.end()) return "no page " + file;
  // Anchors are matched only against <a name="..."> values, not id attributes.
  if (target.find('#') != std::string::npos) {
    std::string anchor = target.substr(target.find('#') + 1);
    if (!anchors_of(it->second).count(anchor)) return "no anchor " + anchor + " in " + file;
  }
  return std::nullopt;
}

// Faults of one language folder, for the given topics.
std::vector<std::string> check_folder(const Pages &pages, const std::vector<std::string> &topics,
                                      const char *charset) {
  std::vector<std::string> faults;
  for (const std::string &t : topics)
    if (auto b = broken(pages, t)) faults.push_back("topic " + t + ": " + *b);
  // A missing index.htm is one fault; the per-page checks below still run.
  auto index = pages.find("index.htm");
  if (index == pages.end()) {
    faults.push_back("no index.htm");
  } else {
    std::set<std::string> linked;
    // Only file parts are kept, so a link to "b.htm#X" satisfies the topic "b.htm#X" as well as
    // "b.htm".
    for (const std::string &l : links_of(index->second)) linked.insert(l.substr(0, l.find('#')));
    for (const std::string &t : topics)
      if (!linked.count(t.substr(0, t.find('#')))) faults.push_back("index.htm does not link " + t);
  }
  for (const auto &[name, text] : pages) {
    // The meta tag must appear exactly in this spelling and case.
    if (text.find("<meta charset=\"utf-8\">") == std::string::npos) faults.push_back(name + ": no utf-8 meta");
    if (!has_title(text)) faults.push_back(name + ": no title");
    if (!converts(text, charset)) faults.push_back(name + ": text outside " + std::string(charset));
    // The 400-byte floor counts markup too; page() pads its bodies with 400 spaces to clear it.
    if (text.size() < 400) faults.push_back(name + ": next to no text");
    for (const std::string &l : links_of(text)) {
      // External and mail links are skipped; rfind with position 0 is a prefix test.
      if (l.find("://") != std::string::npos || l.rfind("mailto:", 0) == 0) continue;  // not a help page
      // An empty link or one starting with '#' points into the same page: on b.htm, "#X" becomes
      // "b.htm#X".
      std::string target = l.empty() || l[0] == '#' ? name + l : l;
      if (auto b = broken(pages, target)) faults.push_back(name + ": link " + l + ": " + *b);
    }
  }
  return faults;
}

// Builds a test page that passes the meta, title and size checks, so each case below breaks only
// the rule it names.
std::string page(const std::string &body) {
  return "<html><head><meta charset=\"utf-8\"><title>T</title></head><body>" + body + std::string(400, ' ') +
         "</body></html>";
}

// ---------------------------------------------------------------------------

TEST(HelpPageChecks, AcceptAConsistentSet) {
  // Every topic is linked from the index, b.htm holds anchor X, and its in-page "#X" link resolves
  // through the same-page rule.
  Pages p = {{"index.htm", page("<a href=\"a.htm\">a</a> <a href=\"b.htm#X\">b</a>")},
             {"a.htm", page("<a href=\"index.htm\">c</a>")},
             {"b.htm", page("<a name=\"X\"></a><a href=\"#X\">x</a>")}};
  auto faults = check_folder(p, {"a.htm", "b.htm#X"}, "ASCII");
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Each case breaks one rule, and the test demands only that some fault is reported, not which one.
TEST(HelpPageChecks, FindEachKindOfFault) {
  const struct {
    const char *what;
    Pages pages;
    std::vector<std::string> topics;
    const char *charset;
  } cases[] = {
      {"missing topic page", {{"index.htm", page("<a href=\"a.htm\">")}}, {"a.htm"}, "ASCII"},
      {"missing anchor",
       {{"index.htm", page("<a href=\"a.htm\">")}, {"a.htm", page("<a name=\"Y\">")}},
       {"a.htm#X"},
       "ASCII"},
      {"index without the topic", {{"index.htm", page("")}, {"a.htm", page("")}}, {"a.htm"}, "ASCII"},
      {"no index", {{"a.htm", page("")}}, {"a.htm"}, "ASCII"},
      {"dead link", {{"index.htm", page("<a href=\"a.htm\"><a href=\"z.htm\">")}, {"a.htm", page("")}}, {"a.htm"}, "ASCII"},
      {"simplified text in a Big5 page", {{"index.htm", page("<a href=\"a.htm\">")}, {"a.htm", page("档案")}}, {"a.htm"}, "CP950"},
      {"no charset", {{"index.htm", "<title>T</title><a href=\"index.htm\">" + std::string(400, ' ')}}, {}, "ASCII"},
  };
  // The case name is printed when a case wrongly passes.
  for (const auto &c : cases) EXPECT_FALSE(check_folder(c.pages, c.topics, c.charset).empty()) << c.what;
}

class HelpPages : public ::testing::TestWithParam<HelpSet> {};

TEST_P(HelpPages, EveryTopicIsThereInAllLanguages) {
  const HelpSet &set = GetParam();
  // File names per language, indexed as kLanguages, so that index 0 is English and is compared
  // against the other two.
  std::set<std::string> names[3];
  for (int i = 0; i < 3; ++i) {
    const Language &lang = kLanguages[i];
    fs::path dir = kRsc / (std::string(set.prefix) + "_" + lang.suffix);
    // A missing folder ends this program's case, since nothing else can be checked for it.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    Pages pages = load_folder(dir);
    // Each fault becomes its own non-fatal failure, so all faults of all three languages are
    // listed in one run.
    for (const std::string &f : check_folder(pages, set.topics, lang.charset))
      ADD_FAILURE() << dir.filename().string() << ": " << f;
    for (const auto &p : pages) names[i].insert(p.first);
  }
  // Every language folder must hold the same set of file names, extra pages included, not just the
  // topics.
  EXPECT_EQ(names[0], names[1]) << set.prefix << ": E and T hold different pages";
  EXPECT_EQ(names[0], names[2]) << set.prefix << ": E and S hold different pages";
}

// Each instance is named by its prefix, which gtest requires to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, HelpPages, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<HelpSet> &info) { return info.param.prefix; });

}  // namespace
