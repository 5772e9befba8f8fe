// Dorvik, the configuration program of the Dorvik family and the model Pellin.
#include "dorvik.h"

int main() { return _main(); }
