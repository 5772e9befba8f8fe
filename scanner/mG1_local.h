// What Sondrel's files share among themselves (not part of its interface):
// location codes of its failures, its file names and limits, the log
// helpers, the walk over COM__Exist.txt of the timer scan and the port map
// look-up of the listings.
#pragma once
#include <cstdio>
#include <vector>

#include "mG1.h"

namespace g1 {

// Location codes shown in popup titles ("G1.c :: %d") and log lines.
enum : int {
    LOC_METHOD_GET = 1021,    // Get_COM_method.txt, listing by the stored method
    LOC_METHOD_710 = 1022,    // Get_COM_method.txt, helper's records
    LOC_HELPER_FILE = 1023,   // the helper's data file
    LOC_DUPLICATE = 1024,     // COM__Exist.txt in the duplicate check
    LOC_COM_TXT = 1031,       // COM.txt
    LOC_HW_TXT = 1041,        // HW.txt
    LOC_LAUNCH = 1042,        // configuration program start
    LOC_T235_OPEN = 1051,     // T235: open at 4800
    LOC_T802_OPEN = 1052,     // T802: open at the code under test
    LOC_T802_REOPEN = 1053,   // T802: reopen at 19200
    LOC_SETCOMTIME = 1054,    // SetComTime
};

// The files of the scanner.
inline constexpr const char* kComExist = "COM__Exist.txt";
inline constexpr const char* kMethodFile = "Get_COM_method.txt";
inline constexpr const char* kDevMng[5] = {
    "Dev_Mng_00_All_DEV.txt", "Dev_Mng_01_All_COM.txt", "Dev_Mng_02_COM_IS_Prolific.txt",
    "Dev_Mng_03_COM_NOT_Prolific.txt", "Dev_Mng_04_COM_Prolific_First.txt"};

inline constexpr int kMaxPorts = 256;   // port numbers 1..256, lines of COM__Exist.txt
inline constexpr double kScanTimeout = 0.2;   // Start-button scan
inline constexpr double kPageTimeout = 0.4;   // scan page

// A line in the log, skipped when the log is not open.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogMarks(ScanMark mark, int times);
// A numbered failure of the scanner: a popup titled "G1.c :: <location>",
// and its title and text in the log, each under three star marks.
void ReportG1Failure(int location, const char* text);

// The read stream of the running timer scan on COM__Exist.txt (_gpF1).
void CloseF1();
void OpenF1();
// Next port number of the running timer scan: 1 with *n set, 0 at the end
// (end of file, a line that is not a number, or past 256 lines). Numbers
// outside 1..256 are skipped.
int NextF1Port(int* n);

// Whether each "COMn" number has a device in the port map (index 0 unused).
// Numbers without a device cannot open; the listings skip them at once
// instead of asking the serial layer 256 times.
std::vector<bool> PresentPorts();
// One line of a device-information file, at most 255 bytes (the rest of a
// longer line is skipped). Returns false at the end of the file.
bool ReadDevLine(FILE* f, char line[256]);
// Get_COM_method.txt: the listing method, "%d" without newline. 0 or -1.
int WriteMethod(int method);
// The number in Get_COM_method.txt (20, the opening method, when it holds
// none); false, *method untouched, when the file cannot be opened.
bool ReadMethod(int* method);
// The settings ring's value (20, 10 or 11) of the listing a method number
// selects: tens digit 1 the helper's records, of them only the Prolific
// ones when the units digit is 1; any other number the opening method.
int MethodRingValue(int method);
// Shows the settings page with its ring at the listing method in force.
void ShowSettingsPage();

}  // namespace g1
