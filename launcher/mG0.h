// Wenlo, the launcher: the suite's entry program. It prepares the shared
// files of the working folder (welcome flag, language database, register
// dump, scan method, log header), starts the scanner Sondrel and ends.
//
// The program is this library and a tiny main that calls _main; tests link
// the library and run the launcher in a folder of their own.
#pragma once

// ---- panel file G0.uir (data/panels/G0.json): G0_WELCOME_PANEL
#include "G0_ids.h"

// The files the launcher prepares, relative to the working folder.
extern const char* const kWelcomeFile;     // "welcome.txt"
extern const char* const kDumpFile;        // "dump_EEPROM.txt"
extern const char* const kComMethodFile;   // "Get_COM_method.txt"
extern const char* const kLogFile;         // "log.txt"
extern const char* const kLangTextForm;    // "Wenlo_lang.lng" (in the folder "lang")
extern const char* const kLangRecordForm;  // "Wenlo_lang.dat"
extern const char* const kLangListing;     // "Wenlo_lang_dump.txt"

// The program entry: one pass from start to end. Always returns 0; a step
// that fails shows its popup and the launcher goes on.
int _main();

// The steps of _main, in their order.
// The working folder is the folder of the programs: the launcher steps into
// it, so the suite starts the same from a desktop icon, a file browser or
// another folder's shell. 0, or the SetDir error (it then stays where it is).
int _fn_Enter_Suite_Folder_G0();
int _fn_Welcome_G0();       // reads (or creates) the welcome flag; returns it
void _fn_Welcome_Panel_G0();  // loads and discards the welcome panel
// Loads the welcome panel (panel 1 of G0.uir) as a top-level panel, not
// shown: its handle, or LoadPanel's negative error.
int _fn_Load_Welcome_Panel_G0();
void _fn_Empty_Dump_G0();     // empties dump_EEPROM.txt
void _fn_Default_Com_Method_G0();  // "11" when no scan method is set
int _fn_Log_Header_G0();      // 0, or -1 when log.txt cannot be created
// SIGTERM, SIGINT or SIGHUP that came while the folder was prepared (every
// file above is complete): the line that names the signal is appended to
// log.txt and the launcher ends by that signal, without starting the
// scanner. Returns at once when no signal came.
void _fn_End_On_Signal_G0();
int _fn_Launch_Sondrel_G0();  // LaunchExecutable's result
