// Felsk_M's texts in three languages, help topics and the settings report.
#include "felsk_m_fixture.h"

namespace fm {
namespace {

std::string Line(const std::string& key, const std::string& value) {
    char b[128];
    std::snprintf(b, sizeof b, "%-30s : %s\n", key.c_str(), value.c_str());
    return b;
}

TEST_F(FelskMTest, ReportOfTheModule) {
    Start();
    const std::string expected = "--- Device Information\n" + Line("HW Model", "Mardo-Felsk-M") +
                                 Line("FW Version", "V04") + Line("Serial No.", "65538") +
                                 "\n--- Input\n" + Line("Type", "Thermocouple K") +
                                 Line("Unit", "deg.C") + Line("Lower Limit", "0") +
                                 Line("Upper Limit", "1000") + "\n--- Measurement\n" +
                                 Line("PV Offset", "0.0") + "\n--- Output\n" +
                                 Line("Fault Signal on Sensor Break", "Down Scale") +
                                 Line("Output Direction", "Normal");
    EXPECT_EQ(ReadFile("info/65538.txt"), expected);
    EXPECT_EQ(ReadFile("info/this.txt"), "65538");
}

// The unit key by type and unit index, and numbers with the decimals their
// controls show.
TEST_F(FelskMTest, ReportUnitsAndDecimals) {
    const struct {
        int type, unit, lo, hi;
        const char* unitText;
        const char* loText;
    } cases[] = {
        {10, 1, 0, 500, "deg.F", "0"},   {11, 0, 0, 5000, "com+", "0.000"},
        {12, 0, 4000, 20000, "com+", "4.000"}, {12, 1, 4000, 20000, "com-", "4.000"},
        {9, 1, -1000, 1000, "com-", "-10.00"}, {0, 0, 0, 1000, "deg.C", "0"},
        {8, 1, 0, 1000, "deg.F", "0"},         {9, 0, -1000, 1000, "com+", "-10.00"},
        {0, 1, 0, 1000, "deg.F", "0"},
    };
    for (const auto& c : cases) {
        SimModule m = Module();
        m.holding[0] = static_cast<uint16_t>(c.type);
        m.holding[1] = static_cast<uint16_t>(c.unit);
        m.holding[2] = static_cast<uint16_t>(c.lo);
        m.holding[3] = static_cast<uint16_t>(c.hi);
        m.holding[4] = c.type == 12 ? static_cast<uint16_t>(-125) : 0;
        Start(m);
        std::string report = ReadFile("info/65538.txt");
        EXPECT_NE(report.find(Line("Unit", c.unitText)), std::string::npos) << c.type << "\n" << report;
        EXPECT_NE(report.find(Line("Lower Limit", c.loText)), std::string::npos) << c.type << "\n" << report;
        if (c.type == 12) {
            EXPECT_NE(report.find(Line("PV Offset", "-0.125")), std::string::npos) << report;
        }
        sim->stop();
        DiscardMenuBar(_vhgMenu);
        DiscardPanel(_vhgG02);
        _vhgG02 = _vhgMenu = 0;
        CloseCom(1);
    }
}

// Each language from the menu, as the technician reads it (the bytes in the
// character set the panel draws with): language.txt, the texts of the
// database, the long name of every input type from the type-name table, the
// status and the report's heads and type line.
TEST_F(FelskMTest, LanguageSwitch) {
    Start();
    const struct {
        int menuItem, language;
        const char *file, *read, *current, *lowLimit, *offset, *measuring, *lowPoint, *outputCal, *status, *device,
            *input, *measurement, *output;
    } languages[] = {
        {8, 2, "檔案(__F)", "從裝置讀取", "電流 (mA)", "下限", "PV1 偏移量", "即時量測", "低點", "輸出校正", "組態",
         "裝置資訊", "輸入", "量測", "輸出"},
        {9, 3, "文件(__F)", "从装置读取", "电流 (mA)", "下限", "PV1 偏移量", "实时测量", "低点", "输出校正", "组态",
         "装置信息", "输入", "测量", "输出"},
        {7, 1, "__File", "Read From Device", "Current (mA)", "Lower Limit", "PV1 Offset", "Measuring", "Low Point",
         "Output Calibration", "Configuration", "Device Information", "Input", "Measurement", "Output"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(::testing::Message() << "language " << l.language);
        UiTest_SelectMenu(_vhgMenu, l.menuItem);
        EXPECT_EQ(ReadFile("language.txt"), std::to_string(l.language));
        ASSERT_EQ(_vgLGG, l.language);
        const auto types = [&](int type) { return testsupport::kInputTypeNames[type][l.language - 1]; };
        // The first and the last text of the program's table, and others between.
        char menu[256] = "";
        GetMenuBarAttribute(_vhgMenu, 2, ATTR_MENU_NAME, menu);
        EXPECT_EQ(Seen(menu), l.file);
        EXPECT_EQ(Seen(Txt(7, _vgP2)), l.outputCal);
        EXPECT_EQ(Seen(AttrText(P1_READ, ATTR_LABEL_TEXT)), l.read);
        EXPECT_EQ(Seen(Txt(71, _vgP2)), l.current);
        EXPECT_EQ(Seen(AttrText(P1_IRNG_LO, ATTR_LABEL_TEXT)), l.lowLimit);
        EXPECT_EQ(Seen(AttrText(P1_OS, ATTR_LABEL_TEXT)), l.offset);
        EXPECT_EQ(Seen(AttrText(P1_MEASURE, ATTR_ON_TEXT)), l.measuring);
        EXPECT_EQ(Seen(AttrText(33, ATTR_LABEL_TEXT, _vgP2)), l.lowPoint);
        EXPECT_EQ(Seen(Status()), l.status);
        // The module's type first (K), then every type of the table, the
        // first and the last among them.
        EXPECT_EQ(Seen(Txt(P1_TYPE_NAME)), types(1));
        PressRead();
        std::string report = Seen(ReadFile("info/65538.txt"));
        EXPECT_EQ(report.rfind(std::string("--- ") + l.device + "\n", 0), 0u) << report;
        EXPECT_NE(report.find(Line("Type", types(1))), std::string::npos) << report;
        for (const char* head : {l.input, l.measurement, l.output})
            EXPECT_NE(report.find(std::string("\n--- ") + head + "\n"), std::string::npos) << head << "\n" << report;
        for (int type = 0; type < 13; type++) {
            SetInt(P1_TYPE, type);
            UiTest_Commit(_vgP1, P1_TYPE);
            EXPECT_EQ(Seen(Txt(P1_TYPE_NAME)), types(type)) << "type " << type;
        }
        // The type name is drawn again in the language chosen next.
        SetInt(P1_TYPE, 1);
        UiTest_Commit(_vgP1, P1_TYPE);
    }
}

}  // namespace
}  // namespace fm
