// Calvo, the configuration program of the two-channel Calvo family.
#include "calvo.h"

int main() { return _main(); }
