// Prolific6: the port-listing helper the scanner starts. It lists the serial
// ports of the machine (the port map, with their descriptions and whether the
// adapter carries the Prolific chip) and writes d220_All_COM_list.dat into the
// working folder, in one step, so the scanner never reads half a file.
#include <cstdio>

#include "devinfo.h"

int main() {
    std::vector<SerialDeviceInfo> devices = ListSerialDevices();
    if (WriteComListFile(kComListFile, devices) != 0) {
        std::fprintf(stderr, "Prolific6: cannot write %s\n", kComListFile);
        return 1;
    }
    return 0;
}
