// The coloured status text of the current operation with the module, shown
// in each configuration program's status control on the first tab page.
#pragma once

// status state 0..8: configuration, reading, read success, read fail, writing,
// write success, write fail, transmission (read), transmission (write).
constexpr int STATUS_STATES = 9;

// Text of a state in a language (1 English, 2 Big5 bytes, 3 GB2312 bytes) and
// its text colour (0xRRGGBB). nullptr for a state outside 0..8 or a language
// outside 1..3 (colour then untouched).
const char* StatusText(int state, int language, int* colour);

// Shows the state's text in the language of language.txt (read at every call;
// missing or holding no number: English) in the control, after setting its
// text colour. A number that is no language (0, 4 ...) sets the colour and
// leaves the text as it is (returns 0). A state outside 0..8 changes nothing
// and returns -1; otherwise the result of setting the value.
int _fn_Status_TEXT(int state, int panel, int control);
