// Write To Device pressed while the speed field holds a code its ring does
// not offer: the field is left out of the write, so the registers end without
// the baud-rate register. The registers before it reach the module, the
// write ends with exception 20.0293, the status stays "Writing" and the
// settings report is not rewritten.
#include <sys/stat.h>

#include "brenta_fixture.h"

using namespace bt;

TEST_F(BrentaTest, WriteEndingWithoutTheBaudRegisterStaysWriting) {
    StartBrenta(Module(11));
    ASSERT_EQ(Status(), "Read Success");
    // As a read of a module holding speed code 4 leaves the ring.
    ASSERT_FALSE(ConfShowChoice(_vgP1, P1_BAUD, 4, false));
    ASSERT_TRUE(ConfFieldUnshown(_vgP1, P1_BAUD));
    SetInt(P1_DIR, 1);
    std::remove("info/123456.txt");
    std::remove("info/this.txt");
    OpenLog();
    UiTest_ClearPopups();
    const size_t from = sim->frameCount();
    PressWrite();
    const std::string log = CloseLog();

    EXPECT_EQ(Status(), "Writing");
    EXPECT_TRUE(PopupShown("Exception 20.0293", ""));
    EXPECT_NE(log.find("\t\xA1\xB4\xA1\xB4\xA1\xB4\tException 20.0293 occurred when Modbus write "
                       "parameters\n\n"),
              std::string::npos)
        << log;
    struct stat st;
    EXPECT_NE(stat("info/123456.txt", &st), 0) << "the report was rewritten";
    EXPECT_NE(stat("info/this.txt", &st), 0) << "this.txt was rewritten";
    // The registers before the end were written; the speed was not.
    EXPECT_EQ(sim->holding(8), 1);
    EXPECT_EQ(sim->baudCode(), 2);
    for (auto [fn, reg, value] : SingleWritesFrom(from, true)) EXPECT_NE(reg, 20) << fn << " " << value;
    EXPECT_EQ(ReadFile("Para_W_tmp.txt").find("0014\t"), std::string::npos);
}
