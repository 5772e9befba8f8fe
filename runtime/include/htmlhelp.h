// The help viewer: a non-modal window that shows the help pages shipped in
// rsc/<Name>/ beside the programs, with a contents list.
#pragma once

enum : int { HH_DISPLAY_TOPIC = 0, HH_DISPLAY_TOC = 1 };

// helpPath: "rsc\\Brenta_E.chm::topic.htm" (backslashes or slashes). Command 0
// shows the topic, 1 the contents page. A missing topic shows the contents page.
// Returns 0, or a negative value when the help folder does not exist.
int ShowHtmlHelp(const char* helpPath, int command, void* data);
