// Translation unit that builds the precompiled test headers.
#include "Support/TestPrecompiled.h"
