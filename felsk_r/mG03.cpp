// Felsk_R, the configuration program of the older Felsk family, variant R.
#include "felsk_r.h"

int main() { return _main(); }
