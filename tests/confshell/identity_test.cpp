// The device check before a read: the identity words the module gives
// against HW.txt. A module is known by its Mcode (model and firmware byte);
// another serial number of the same Mcode is read on and shown. A module that
// does not answer. Each word differs alone in a row of its own: the model
// byte and the firmware byte of word 0 count, words 1, 2 and 3 do not.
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

TEST_F(ConfTest, DeviceCheckByMcode) {
    const char* const kChanged = "Device has been changed.\n Please re-scan device.";
    struct Case {
        const char* name;
        const char* hw;        // HW.txt
        const char* failText;  // nullptr: the default popup
        bool answers;
        int mcode, serialHigh, serialLow;
        int result;
        const char* popup;    // nullptr: none
        const char* logTail;  // what the check logs after its first line
        const char* fw;       // firmware and serial text after the check
        const char* serial;
    };
    const Case cases[] = {
        {"same module", "8459 0 1 57920\n", nullptr, true, 0x210B, 1, 57920, 0, nullptr, "", "V11",
         "123456"},
        {"same model and firmware, other serial", "8459 0 1 57920\n", nullptr, true, 0x210B, 0, 777, 0,
         nullptr, "", "V11", "777"},
        {"other serial, high word", "8459 0 1 57920\n", nullptr, true, 0x210B, 2, 57920, 0, nullptr, "",
         "V11", "188992"},
        {"other serial, low word", "8459 0 1 57920\n", nullptr, true, 0x210B, 1, 57921, 0, nullptr, "",
         "V11", "123457"},
        {"word 1 differs", "8459 7 1 57920\n", nullptr, true, 0x210B, 1, 57920, 0, nullptr, "", "V11",
         "123456"},
        {"HW.txt differs above bit 15 only", "73995 0 1 57920\n", nullptr, true, 0x210B, 0, 555, 0, nullptr,
         "", "V11", "555"},
        {"other firmware", "8459 0 1 57920\n", nullptr, true, 0x210C, 1, 57920, -2, kChanged,
         "Device has been changed. Please re-scan device.\n\nMcode = 8459 \t aRxW[0] = 8460 \n\n", "", ""},
        {"other model", "8459 0 1 57920\n", nullptr, true, 0x230B, 1, 57920, -2, kChanged,
         "Device has been changed. Please re-scan device.\n\nMcode = 8459 \t aRxW[0] = 8971 \n\n", "", ""},
        {"older family, other serial", "3110 0 0 40123\n", nullptr, true, 0x0C26, 0, 40124, 0, nullptr, "",
         "V38", "40124"},
        {"silent", "8459 0 1 57920\n", nullptr, false, 0, 0, 0, -1, "Modbus read hardware information fail",
         "read fail\n", "", ""},
        {"silent, own text", "8459 0 1 57920\n", "Modbus read hardware information fail, Device maybe changed.",
         false, 0, 0, 0, -1, "Modbus read hardware information fail, Device maybe changed.", "read fail\n", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("HW.txt", c.hw);
        UiTest_ClearPopups();
        WriteFile("log.txt", "");
        _pgLog = std::fopen("log.txt", "a");
        ConfSetVal(_vgP1, SERIAL, "");
        ConfSetVal(_vgP1, MODEL, "");
        _vgFW = 0;
        gAnswers = c.answers;
        gWords[0] = static_cast<short>(c.mcode);
        gWords[1] = 0;
        gWords[2] = static_cast<short>(c.serialHigh);
        gWords[3] = static_cast<short>(c.serialLow);
        DeviceCheckTexts t = {"\tModbus read HW info\n", "read fail\n", {&_vgP1, READ},
                              {&_vgP1, MODEL}, {&_vgP1, SERIAL}};
        if (c.failText) t.readFailText = c.failText;
        EXPECT_EQ(ConfDeviceCheck(t, readHw), c.result);
        LogClose();
        EXPECT_EQ(ReadFile("log.txt"), std::string("\tModbus read HW info\n") + c.logTail);
        if (c.popup) {
            ASSERT_EQ(UiTest_Popups().size(), 1u);
            EXPECT_EQ(UiTest_Popups()[0].title, c.result == -1 ? "button Read From Device" : "");
            EXPECT_EQ(UiTest_Popups()[0].text, c.popup);
        } else {
            EXPECT_TRUE(UiTest_Popups().empty());
        }
        EXPECT_EQ(Text(_vgP1, MODEL), c.fw);
        EXPECT_EQ(Text(_vgP1, SERIAL), c.serial);
        if (c.result == 0) {
            EXPECT_EQ(_vgFW, c.mcode & 0xFF);
        }
    }
}
