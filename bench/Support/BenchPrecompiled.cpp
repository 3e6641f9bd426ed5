// Translation unit that builds the precompiled benchmark headers.
#include "bench/Support/BenchPrecompiled.h"
