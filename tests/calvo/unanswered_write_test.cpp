// Write To Device with one register the module leaves unanswered three
// times: the shared cases (../support/unanswered_write.h) on Calvo.
#include "calvo_fixture.h"
#include "../support/unanswered_write.h"

namespace {

class CalvoUnansweredWrite : public testsupport::UnansweredWriteTest<cv::CalvoTest> {
protected:
    void StartForWrite() override { StartProgramRead(Module(), "COM9\n2"); }
    int ScanStartItem() const override { return MENU_SCAN_START; }
};

TEST_P(CalvoUnansweredWrite, KeepsReadAndWriteDimmed) { RunCase(); }

INSTANTIATE_TEST_SUITE_P(Registers, CalvoUnansweredWrite,
                         ::testing::ValuesIn(testsupport::UnansweredWritesOf("Calvo")),
                         testsupport::UnansweredWriteName);

}  // namespace
