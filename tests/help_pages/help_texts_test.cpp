// What the help pages say about the panels, in all three languages: the
// fault-signal page names the items as the panels do, in the order of the
// module's values; the output-function page tells that the greyed fields are
// still written; Felsk_R's offset page quotes the captions its panel shows;
// the device-information page tells which module Read From Device refuses
// and which it reads; Felsk_R's input-range page tells that the user range
// can be edited but is not written, and names the rated pair beside it as
// the panel shows it.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kRsc = SOURCE_DIR "/data/rsc/";
const char* const kLanguages[] = {"E", "T", "S"};

std::string Page(const std::string& folder, const std::string& name) {
    std::ifstream in(kRsc + folder + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << folder << "/" << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A case named by its program: .../Brenta.
std::string ProgramName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// A text of the language database source (UTF-8, as the pages are): entry
// id, language 1 English, 2 Traditional, 3 Simplified Chinese.
std::string LangText(int id, int language) {
    std::ifstream in(SOURCE_DIR "/data/lang/Wenlo_lang.src", std::ios::binary);
    EXPECT_TRUE(in.good());
    const std::string head = "#" + std::to_string(id);
    const std::string key = "=" + std::to_string(language) + "\t";
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') inEntry = line == head;
        else if (inEntry && line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    ADD_FAILURE() << "no text " << id << " in language " << language;
    return "";
}

// A page's text with every run of blanks and line ends made one blank, as
// the help viewer shows it.
std::string Flat(const std::string& page) {
    std::string out;
    for (const char c : page) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) out += c;
        else if (out.empty() || out.back() != ' ') out += ' ';
    }
    return out;
}

// The part of a page from the first occurrence of `from` to the next `to`
// (the rest of the page when there is none); empty when `from` is missing.
std::string Part(const std::string& page, const std::string& from, const std::string& to) {
    const size_t at = page.find(from);
    if (at == std::string::npos) return "";
    const size_t end = page.find(to, at + from.size());
    return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// ---- 243: the fault signal on sensor break ------------------------------------------------------

// The items of every fault-signal selector, by the module's value 0, 1, 2.
const char* const kFaultItems[] = {"<b>Down Scale</b>", "<b>Up Scale</b>", "<b>Cut</b>"};

class FaultHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultHelp, NamesTheItemsAsThePanelsDoInTheirOrder) {
    for (const char* lang : kLanguages) {
        const std::string folder = std::string(GetParam()) + "_" + lang;
        const std::string page = Page(folder, "243_fault.htm");
        size_t at = 0;
        for (const char* item : kFaultItems) {
            const size_t found = page.find(item, at);
            ASSERT_NE(found, std::string::npos) << folder << ": " << item << " missing or out of order";
            at = found;
        }
        for (const char* other : {"Upscale", "Downscale", "Hold"})
            EXPECT_EQ(page.find(other), std::string::npos) << folder << " names " << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultHelp,
                         ::testing::Values("Brenta", "Calvo", "Dorvik", "Felsk_R", "Felsk_M"),
                         ProgramName);

// ---- 244: the output-1 function -------------------------------------------------------------

// The caption of the Write To Device button in each language.
const char* const kWriteButton[] = {"Write To Device", "寫入裝置", "写入装置"};

class OutputFunctionHelp : public ::testing::TestWithParam<const char*> {};

// Outside mode 1 the coefficients, the square root and the output-1 range are
// greyed only: the write still checks and writes them. The page's mode
// section says so, naming the write button, and nowhere that they go unused.
TEST_P(OutputFunctionHelp, ModeSectionTellsTheGreyedFieldsAreStillWritten) {
    for (int i = 0; i < 3; i++) {
        const std::string folder = std::string(GetParam()) + "_" + kLanguages[i];
        const std::string page = Page(folder, "244_output_function.htm");
        const size_t from = page.find("<a name=\"Output-1_Mode\">");
        ASSERT_NE(from, std::string::npos) << folder;
        const std::string section = page.substr(from, page.find("<h2>", from) - from);
        EXPECT_NE(section.find(kWriteButton[i]), std::string::npos) << folder;
        for (const char* unused : {"not used", "不使用"})
            EXPECT_EQ(page.find(unused), std::string::npos) << folder << " says " << unused;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputFunctionHelp, ::testing::Values("Brenta", "Calvo"), ProgramName);

// ---- Felsk_R 231: the offset ------------------------------------------------------------------

// The label of a control of page 0 of panel 1 of a panel file (a text
// message's label is its text).
std::string PanelLabel(const char* file, int id) {
    QFile f(QStringLiteral(SOURCE_DIR "/data/panels/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    for (const auto& p : doc.value(QStringLiteral("panels")).toArray())
        for (const auto& c : p.toObject().value(QStringLiteral("controls")).toArray()) {
            const QJsonArray pages = c.toObject().value(QStringLiteral("pages")).toArray();
            if (pages.isEmpty()) continue;
            for (const auto& k : pages[0].toObject().value(QStringLiteral("controls")).toArray())
                if (k.toObject().value(QStringLiteral("id")).toInt() == id) {
                    const QJsonObject o = k.toObject();
                    const bool text = o.value(QStringLiteral("kind")).toString() == QStringLiteral("textmsg");
                    return o.value(text ? QStringLiteral("value") : QStringLiteral("label")).toString().toStdString();
                }
        }
    ADD_FAILURE() << file << ": no control " << id << " on page 0";
    return "";
}

// The offset field (P1 6) and its limit (P1 8) keep their panel captions in
// every language; the page names them by those captions.
TEST(FelskROffsetHelp, QuotesTheCaptionsThePanelShows) {
    const std::string offset = PanelLabel("G03.json", 6), limit = PanelLabel("G03.json", 8);
    ASSERT_FALSE(offset.empty());
    ASSERT_FALSE(limit.empty());
    for (const char* lang : kLanguages) {
        const std::string folder = std::string("Felsk_R_") + lang;
        const std::string page = Page(folder, "231_offset_correction.htm");
        EXPECT_NE(page.find("<b>" + offset + "</b>"), std::string::npos) << folder << " does not name " << offset;
        EXPECT_NE(page.find("<b>" + limit + "</b>"), std::string::npos) << folder << " does not name " << limit;
    }
}

// ---- 211: the device check before Read From Device ------------------------------------------------

// Before each read the program compares only the model and firmware (the
// identity's first word) with the first number of HW.txt. A module of
// another model or firmware is refused with the popup; one of the same model
// and firmware is read, and the panel shows its serial number.
struct CheckWording {
    const char* hwFile;   // what the read is compared with
    const char* refused;  // the module refused ...
    const char* readOn;   // ... and the module read
    std::vector<const char*> unsaid;  // that any other module is refused
};
const CheckWording kCheckWording[] = {
    {"first number of HW.txt", "another model or firmware", "same model and firmware",
     {"another module", "Another module"}},
    {"HW.txt 的第一個數字", "型號或韌體不同", "型號與韌體相同", {"另一個模組", "換了模組"}},
    {"HW.txt 的第一个数字", "型号或固件不同", "型号与固件相同", {"另一个模块", "换了模块"}},
};

class DeviceCheckHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(DeviceCheckHelp, TellsWhichModuleIsRefusedAndWhichIsRead) {
    for (int i = 0; i < 3; i++) {
        const std::string folder = std::string(GetParam()) + "_" + kLanguages[i];
        const std::string page = Flat(Page(folder, "211_device_info.htm"));
        const CheckWording& w = kCheckWording[i];
        EXPECT_NE(page.find(w.hwFile), std::string::npos) << folder << " does not say: " << w.hwFile;
        // The refusal, and then the popup it brings.
        const std::string refusal = Part(page, w.refused, "</li>");
        EXPECT_NE(refusal.find("Device has been changed. Please re-scan device."), std::string::npos)
            << folder << ": no popup after \"" << w.refused << "\"";
        // The module read, and then the serial number shown by its caption.
        const std::string readOn = Part(page, w.readOn, "</li>");
        EXPECT_NE(readOn.find("<b>" + LangText(63605, i + 1) + "</b>"), std::string::npos)
            << folder << ": no serial number after \"" << w.readOn << "\"";
        for (const char* unsaid : w.unsaid)
            EXPECT_EQ(page.find(unsaid), std::string::npos) << folder << " says " << unsaid;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DeviceCheckHelp, ::testing::Values("Brenta", "Calvo", "Dorvik", "Felsk_M"),
                         ProgramName);

// ---- Felsk_R 222: the input range ---------------------------------------------------------------------

// The user range (caption P1 19, the language text 61507) can be edited, and
// Write To Device leaves it out. The rated pair beside it has no caption of
// its own: the page does not give it the other programs' caption (61506) and
// names the calibration-range caption (P1 47, 16804) that shows the same range.
const char* const kEdited[] = {"can be edited", "可以編輯", "可以编辑"};
const char* const kNoCaption[] = {"without a caption", "沒有標題", "没有标题"};

TEST(FelskRInputRangeHelp, UserRangeEditedButNotWrittenRatedPairAsShown) {
    ASSERT_EQ(PanelLabel("G03.json", 19), LangText(61507, 1));
    ASSERT_EQ(PanelLabel("G03.json", 47), LangText(16804, 1));
    ASSERT_EQ(PanelLabel("G03.json", 13), "");  // the rated pair
    ASSERT_EQ(PanelLabel("G03.json", 12), "");
    for (int i = 0; i < 3; i++) {
        const std::string folder = std::string("Felsk_R_") + kLanguages[i];
        const std::string page = Flat(Page(folder, "222_input_range.htm"));
        const std::string user = Part(page, "<b>" + LangText(61507, i + 1) + "</b>", "</li>");
        ASSERT_FALSE(user.empty()) << folder << " does not name " << LangText(61507, i + 1);
        EXPECT_NE(user.find(kEdited[i]), std::string::npos) << folder << ": " << user;
        EXPECT_NE(user.find("<b>" + LangText(63502, i + 1) + "</b>"), std::string::npos) << folder << ": " << user;
        const std::string rated = Part(page.substr(page.find(user) + user.size()), "<li>", "</li>");
        EXPECT_NE(rated.find(kNoCaption[i]), std::string::npos) << folder << ": " << rated;
        EXPECT_NE(rated.find("<b>" + LangText(16804, i + 1) + "</b>"), std::string::npos) << folder << ": " << rated;
        EXPECT_EQ(page.find("<b>" + LangText(61506, i + 1) + "</b>"), std::string::npos) << folder;
    }
}

}  // namespace
