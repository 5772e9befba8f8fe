// What the help pages say about the panels, in all three languages: the
// fault-signal page names the items as the panels do, in the order of the
// module's values; the output-function page tells that the greyed fields are
// still written; Felsk_R's offset page quotes the captions its panel shows.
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

// The label of a control of page 0 of panel 1 of a panel file.
std::string PanelLabel(const char* file, int id) {
    QFile f(QStringLiteral(SOURCE_DIR "/data/panels/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    for (const auto& p : doc.value(QStringLiteral("panels")).toArray())
        for (const auto& c : p.toObject().value(QStringLiteral("controls")).toArray()) {
            const QJsonArray pages = c.toObject().value(QStringLiteral("pages")).toArray();
            if (pages.isEmpty()) continue;
            for (const auto& k : pages[0].toObject().value(QStringLiteral("controls")).toArray())
                if (k.toObject().value(QStringLiteral("id")).toInt() == id)
                    return k.toObject().value(QStringLiteral("label")).toString().toStdString();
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

}  // namespace
