#pragma once

#include "bench/Support/RatioReporter.h"

// MusclesToRotation over the synthetic humanoid's bones, against the same rotations from
// libm's sinf and cosf half-angle tangents; and one avatar's retarget, IK and write passes.
// Stops when a rotation differs from the libm one by more than 2e-3.
void CheckHumanAgreement();
void PrintHumanFigures(const RatioReporter& reporter);
