// One program started alone in the suite folder, as the launcher and the
// scanner leave it for the configuration programs: the language database
// built, COM.txt, HW.txt and language.txt (English) written, and the
// program's automation script.
#pragma once
#include <string>

#include "chain_fixture.h"
#include "lang.h"

namespace e2e {

class ProgramAlone : public SuiteChain {
protected:
    void SetUp() override {
        SuiteChain::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat(Path("lang/Wenlo_lang.lng").c_str(),
                                                Path("lang/Wenlo_lang.dat").c_str()),
                  0);
    }

    // The files of the hand-over and the script, then the program; its pid.
    pid_t RunAlone(const std::string& program, const std::string& comTxt, const std::string& hwTxt,
                   const std::string& script) {
        WriteFile(Path("COM.txt"), comTxt);
        WriteFile(Path("HW.txt"), hwTxt);
        WriteFile(Path("language.txt"), "1");
        WriteFile(script_, script);
        return Run(program);
    }
};

}  // namespace e2e
