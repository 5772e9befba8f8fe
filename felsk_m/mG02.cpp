// Felsk_M, the configuration program of the older Felsk family, variant M.
#include "felsk_m.h"

int main() { return _main(); }
