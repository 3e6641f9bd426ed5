#pragma once

#include "bench/Support/RatioReporter.h"

// Stops the program when the blend tree's weights and the plain loop's disagree.
void CheckBlendTreeAgreement();
void PrintBlendTreeFigures(const RatioReporter& reporter);
