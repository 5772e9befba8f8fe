// The report viewers: the folder of the settings reports ("info" in the
// working folder) in the desktop's file browser, and the newest report (the
// one that info/this.txt names) in the desktop's text editor.
//
// Both act on the commit of their command (a click) and on no other event
// (the command getting or losing the focus); they use no other argument.
// They create "info" when it is missing and never change the working folder.
#pragma once

// Shows the folder "info". Nothing happens when it is not a folder and cannot
// be created.
int _evInfo(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The same code, under the name that Calvo, Dorvik, Felsk_R and Felsk_M bind.
int _evInfoFolder(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
// Opens "info/<serial>.txt", where <serial> is the first word of
// info/this.txt. Nothing happens when this.txt is missing or its word is not
// a serial-number text (an optional minus sign and 1 to 20 digits).
int _evInfoThis(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);

// Test hook: the function that starts a command line (default
// LaunchExecutable). nullptr restores the default.
void InfoSetLauncher(int (*launch)(const char* commandLine));
