// Sondrel: the device scanner.
#include "mG1.h"

int main(int argc, char** argv) { return _main(argc, argv) < 0 ? 1 : 0; }
