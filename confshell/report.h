// The settings report every configuration program writes after each read
// and write: info/<serial>.txt, rewritten, with the settings as the panel
// shows them, and info/this.txt naming the module of the last report.
//
// A section head is "--- %s\n" for the first section and "\n--- %s\n" for
// each further one, %s being the current text of the section's head control,
// so the heads follow the panel's language. A line is "%s : %s\n" (or
// "%s : %d\n" for integers), the key a fixed English word left-justified in
// 30 characters. Each program gives its lines as a table.
#pragma once

// What a line shows of its control.
enum ReportValue {
    RV_TEXT,    // the control's text (model, serial number, a caption)
    RV_NUMBER,  // a number with as many decimals as the control shows
    RV_INT,     // "%d"
    RV_ITEM,    // the label of the selected item of a ring or list
    RV_SWITCH,  // the switch's off text for 0, its on text for 1
    RV_ONOFF,   // "OFF" for 0, "ON" for 1
    RV_UNIT,    // "deg.C"/"deg.F" for the temperature types (codes 0..8, 10),
                // "com+"/"com-" for the others, by the unit ring's index 0/1;
                // control: the type ring or list, unitControl: the unit ring
    RV_FIXED,   // the fixed text of the line (no control)
};

struct ReportLine {
    int head;           // head control of a new section before this line; 0: same section
    const char* key;    // "HW Model" ...
    ReportValue kind;
    int control;        // the control shown (on the report's page)
    int unitControl;    // RV_UNIT: the unit ring
    const char* fixed;  // RV_FIXED: the text
};

struct ReportLiterals {
    int* page;               // the page of every control (&_vgP1)
    int serialControl;       // the serial-number text that names the file
    const ReportLine* lines;
    int count;
    // Texts taken from controls (heads, serial, texts, item labels) are cut
    // to this many characters (0: not cut).
    int textMax = 0;
};

// A ring, list or switch holding no module value (ConfFieldUnshown) reports
// an empty value, never the item it showed before.
// Writes info/this.txt and info/<serial>.txt ("info" is made when missing;
// the working folder never moves). The serial text names the file only when
// it is a number (an optional minus sign and digits; empty gives ".txt"), so
// the report stays inside info/. Returns 0; a report that cannot be written
// (also through a link in place of "info" or of the file) is skipped, with
// the log line of DataFileOpenOrLog.
int ConfWriteReport(const ReportLiterals& l);
