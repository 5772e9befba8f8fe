// Brenta, the configuration program of the Brenta family.
#include "brenta.h"

int main() { return _main(); }
