// The device check before a read: the identity words the module gives
// against HW.txt, for the newer families (Mcode and serial number) and the
// older one (Mcode alone), and a module that does not answer.
#include "conf_fixture.h"
#include "ctrlset.h"

using namespace ct;

namespace {
short gWords[4];
bool gAnswers = true;
int readHw(short words[4]) {
    if (!gAnswers) return -1;
    for (int i = 0; i < 4; i++) words[i] = gWords[i];
    return 0;
}
}  // namespace

TEST_F(ConfTest, DeviceCheckByFamily) {
    struct Case {
        const char* name;
        bool mcodeOnly;
        const char* failText;  // nullptr: the default popup
        bool answers;
        int mcode, serialLow;
        int result;
        const char* popup;  // nullptr: none
        bool snLine;
    };
    const Case cases[] = {
        {"same module", false, nullptr, true, 0x210B, 57920, 0, nullptr, false},
        {"same model, other serial", false, nullptr, true, 0x210B, 1000, -2,
         "Device has been changed.\n Please re-scan device.", true},
        {"older: other serial is the same module", true, nullptr, true, 0x210B, 1000, 0, nullptr,
         false},
        {"older: other Mcode", true, nullptr, true, 0x0C26, 57920, -2,
         "Device has been changed.\n Please re-scan device.", false},
        {"silent", false, nullptr, false, 0, 0, -1, "Modbus read hardware information fail", false},
        {"silent, own text", true, "Modbus read hardware information fail, Device maybe changed.",
         false, 0, 0, -1, "Modbus read hardware information fail, Device maybe changed.", false},
    };
    WriteFile("HW.txt", "8459 0 1 57920\n");  // 0x210B, serial 1 x 65536 + 57920
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTest_ClearPopups();
        WriteFile("log.txt", "");
        _pgLog = std::fopen("log.txt", "a");
        ConfSetVal(_vgP1, SERIAL, "");
        _vgFW = 0;
        gAnswers = c.answers;
        gWords[0] = static_cast<short>(c.mcode);
        gWords[1] = 0;
        gWords[2] = 1;
        gWords[3] = static_cast<short>(c.serialLow);
        DeviceCheckTexts t = {"\tModbus read HW info\n", "read fail\n", {&_vgP1, READ},
                              {&_vgP1, MODEL}, {&_vgP1, SERIAL}};
        t.mcodeOnly = c.mcodeOnly;
        if (c.failText) t.readFailText = c.failText;
        EXPECT_EQ(ConfDeviceCheck(t, readHw), c.result);
        LogClose();
        const std::string log = ReadFile("log.txt");
        if (c.popup) {
            ASSERT_EQ(UiTest_Popups().size(), 1u);
            EXPECT_EQ(UiTest_Popups()[0].text, c.popup);
        } else {
            EXPECT_TRUE(UiTest_Popups().empty());
        }
        EXPECT_EQ(log.find("SN = ") != std::string::npos, c.snLine) << log;
        if (c.result == 0) {
            EXPECT_EQ(_vgFW, 0x0B);
            EXPECT_EQ(Text(_vgP1, MODEL), "V11");
            EXPECT_EQ(Text(_vgP1, SERIAL), std::to_string(65536 + c.serialLow));
        }
    }
}
