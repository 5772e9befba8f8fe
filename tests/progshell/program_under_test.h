// The configuration program that a test of this folder is built for
// (PROGRAM_<name>, one target per program): its header, the literals every
// such test needs (its name as in its help folders, its register names, its
// start, its module and the line as the scanner leaves it) and the fixture
// that starts it in-process against the simulator with the suite's own
// language database. What a behaviour needs of each program beyond these is
// a table in that behaviour's own test, under the same PROGRAM_<name>.
//
// The sources of one target are compiled together: a name a source keeps to
// itself carries that source's own prefix.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../support/program_fixture.h"
#include "sim.h"

#if defined(PROGRAM_brenta)
#include "brenta.h"
#elif defined(PROGRAM_calvo)
#include "calvo.h"
#elif defined(PROGRAM_dorvik)
#include "dorvik.h"
#elif defined(PROGRAM_felsk_r)
#include "felsk_r.h"
#elif defined(PROGRAM_felsk_m)
#include "felsk_m.h"
#else
#error "PROGRAM_<program> names the program of this test"
#endif

namespace programtest {

#if defined(PROGRAM_brenta)
#define PROGRAM_TOKEN Brenta
inline const char kProgram[] = "Brenta";
inline const char kParameterFile[] = "parameter_Brenta.dat";
inline int* const kMenuBar = &_vhgMenu20;
inline int* const kMainPanel = &_vhgG20;
inline void (*const kStartup)() = _fn_Startup;
inline const char kCom[] = "COM9\n2";
inline const int kModel = 0x21, kFirmware = 11, kSerial = 123456;
inline const int kPictureModels[3] = {kModel, kModel, kModel};  // the module of each language's pictures
inline const int kReportThis = 115, kReportFolder = 114;  // Last Report, Report Folder
#elif defined(PROGRAM_calvo)
#define PROGRAM_TOKEN Calvo
inline const char kProgram[] = "Calvo";
inline const char kParameterFile[] = "parameter_Calvo.dat";
inline int* const kMenuBar = &_vhgMenu;
inline int* const kMainPanel = &_vhgG32;
inline void (*const kStartup)() = _fn_Startup;
inline const char kCom[] = "COM9\n2";
inline const int kModel = 0x32, kFirmware = 3, kSerial = 123456;
inline const int kPictureModels[3] = {kModel, kModel, kModel};  // the module of each language's pictures
inline const int kReportThis = 166, kReportFolder = 165;  // Last Report, Report Folder
#elif defined(PROGRAM_dorvik)
#define PROGRAM_TOKEN Dorvik
inline const char kProgram[] = "Dorvik";
inline const char kParameterFile[] = "parameter_Dorvik.dat";
inline int* const kMenuBar = &_vhgMenu;
inline int* const kMainPanel = &_vhgG31;
inline void (*const kStartup)() = _fn_Startup;
inline const char kCom[] = "COM9\n2";
inline const int kModel = 0x31, kFirmware = 3, kSerial = 123456;
// The module of each language's pictures (English, Traditional, Simplified):
// the Pellin variant in Simplified Chinese.
inline const int kPictureModels[3] = {0x31, 0x31, 0x3F};
inline const int kReportThis = 147, kReportFolder = 146;  // Last Report, Report Folder
#elif defined(PROGRAM_felsk_r)
#define PROGRAM_TOKEN Felsk_R
inline const char kProgram[] = "Felsk_R";
inline const char kParameterFile[] = "parameter_Felsk_R.dat";
inline int* const kMenuBar = &_vhgMenu;
inline int* const kMainPanel = &_vhgG03;
inline void (*const kStartup)() = FelskRStartup;
inline const char kCom[] = "COM9\n0";
inline const int kModel = 0x05, kFirmware = 5, kSerial = 40123;
inline const int kPictureModels[3] = {kModel, kModel, kModel};  // the module of each language's pictures
inline const int kReportThis = 63, kReportFolder = 62;  // Last Report, Report Folder
#elif defined(PROGRAM_felsk_m)
#define PROGRAM_TOKEN Felsk_M
inline const char kProgram[] = "Felsk_M";
inline const char kParameterFile[] = "parameter_Felsk_M.dat";
inline int* const kMenuBar = &_vhgMenu;
inline int* const kMainPanel = &_vhgG02;
inline void (*const kStartup)() = _fn_Startup;
inline const char kCom[] = "COM9\n0";
inline const int kModel = 0x02, kFirmware = 4, kSerial = 65538;
inline const int kPictureModels[3] = {kModel, kModel, kModel};  // the module of each language's pictures
inline const int kReportThis = 85, kReportFolder = 84;  // Last Report, Report Folder
#endif

// A test fixture's name with the program's in front (BrentaShellTest ...):
// the five targets' tests differ in name.
#define PROGRAM_FIXTURE_CAT_(a, b) a##b
#define PROGRAM_FIXTURE_CAT(a, b) PROGRAM_FIXTURE_CAT_(a, b)
#define PROGRAM_FIXTURE(name) PROGRAM_FIXTURE_CAT(PROGRAM_TOKEN, name)

// The program's module at address 1 and 19200 bit/s (4800 for the Felsk
// family), with the family's default registers, answering without jitter.
inline SimModule Module(int model = kModel) {
    SimModule m = SimModule::ForModel(model, kFirmware);
    m.serial = kSerial;
    m.resetRegisters();
    m.jitter = 0;
    return m;
}

// The fixture's literals, with the working folder /tmp/<prefix>_XXXXXX.
inline testsupport::ProgramLiterals Literals(const char* folderPrefix) {
    return {folderPrefix, kParameterFile, nullptr, true,    kStartup, kMainPanel,
            kMenuBar,     P1_STATUS,      P1_READ, P1_WRITE};
}

// A text of the suite's language source (UTF-8) by its id and language 1
// (English), 2 (Traditional Chinese), 3 (Simplified Chinese).
inline std::string SourceText(int id, int language) {
    std::ifstream in(SOURCE_DIR "/data/lang/Wenlo_lang.src", std::ios::binary);
    const std::string head = "#" + std::to_string(id);
    const std::string key = "=" + std::to_string(language) + "\t";
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#') inEntry = line == head;
        else if (inEntry && line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    ADD_FAILURE() << "no text " << id << " in language " << language;
    return "";
}

// The program in a working folder of its own (/tmp/<prefix>_XXXXXX), with
// the suite's language database and help pages, on the line the scanner
// leaves (address 1, the family's speed).
class ProgramUnderTest : public testsupport::ProgramTest {
protected:
    explicit ProgramUnderTest(const char* folderPrefix) : ProgramTest(programtest::Literals(folderPrefix)) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        _vgID = 1;
        _vgBR = 2;
    }
};

}  // namespace programtest
