// The access level of the bench: 0 (technician) to 3, read from the key file
// "access.key" in the working folder (see common/ACCESS.md). The programs
// show the calibration page only from level 1.
#pragma once

constexpr const char* ACCESS_KEY_FILE = "access.key";
constexpr int ACCESS_LEVEL_MAX = 3;

// The level from the key file: its one line "level=N" with N 0..3 (blanks
// around it and a line end allowed). No file, a file that is not a regular
// file or cannot be read, or any other content gives 0.
int _fn_Key_check_Lock_1();
