// What the configuration programs take from the shared library's status
// texts, language database, access level and report viewers (common/).
#pragma once
#include "access.h"
#include "info.h"
#include "lang.h"
#include "status.h"
