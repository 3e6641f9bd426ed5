/*
 * Holds the tuning values, constant-initialised so that static constructors can read them.
 */
#include "Runtime/Physics2D/Solver/SolverSettings.h"

namespace
{
constinit SolverTuning s_Tuning = kSolverDefaultTuning;
}

SolverTuning& GetSolverTuning()
{
    return s_Tuning;
}
