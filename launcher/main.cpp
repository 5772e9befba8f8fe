// Wenlo: the suite's entry program.
#include "mG0.h"

int main() { return _main(); }
