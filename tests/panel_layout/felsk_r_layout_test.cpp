// Felsk_R's panel file G03: nothing drawn over anything else but the
// program's own overlays, every text within its control, in all three
// languages and every calibration-point layout.
#include "Modbus.h"
#include "felsk_r.h"
#include "layout_run.h"
#include "sim.h"
#include "../support/program_fixture.h"

namespace {

// Felsk_R with the suite's own language database.
const testsupport::ProgramLiterals kFelskR = {
    "felsk_r_layout", "parameter_Felsk_R.dat", nullptr, true, FelskRStartup,
    &_vhgG03,         &_vhgMenu,               P1_STATUS, P1_READ, P1_WRITE,
};

class FelskRLayout : public testsupport::ProgramTest {
protected:
    FelskRLayout() : ProgramTest(kFelskR) {}
};

// Overlays Felsk_R makes on purpose.
const std::vector<layout::Allowed> kAllowed = {
};

TEST_F(FelskRLayout, NothingOverlapsAndEveryTextFits) {
    SimModule m = SimModule::ForModel(0x05, 5);
    m.serial = 40123;
    m.jitter = 0;
    StartProgram(m, "COM9\n0");
    // The point-mode ring writes to the module and reads it again; its
    // layouts are driven directly instead.
    layout::CheckProgram({"G03", &_vhgG03, &_vhgMenu, kAllowed, {{1, P2_NOP}},
                          [](const auto& sample, int language) {
                              const struct {
                                  int (*routine)();
                                  const char* name;
                              } layouts[] = {{_fn_2P_Cali_Mode_V05, "2P"},       {_fn_5P_Cali_Mode_V05, "5P"},
                                             {_fn_15P_Cali_Mode_V05, "15P"},     {_fn_20P_Cali_Mode_V05, "20P"},
                                             {_fn_25P_Cali_Mode_V05, "25P"},     {_fn_15P_Cali_Mode_V04, "15P_V04"},
                                             {_fn_20P_Cali_Mode_V04, "20P_V04"}};
                              for (const auto& l : layouts) {
                                  l.routine();
                                  sample(std::string("the ") + l.name + " layout");
                                  layout::Shot(_vhgG03, 2, 0, "G03_lang" + std::to_string(language) + "_" + l.name);
                              }
                          }});
}

}  // namespace
