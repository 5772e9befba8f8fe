// (to be written)
#include "program_under_test.h"
