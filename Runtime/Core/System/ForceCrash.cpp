/*
 * Flushes first because std::abort need not write out buffered output.
 */
#include "Runtime/Core/System/ForceCrash.h"

#include <cstdio>
#include <cstdlib>

void ForceCrash()
{
    std::fflush(nullptr);
    std::abort();
}
