#pragma once

#include <cstdint>

// Positions j (0 <= j < count - 2) whose three indices are all different.
int CountTrianglesInStrip(const uint16_t* indices, int count);
// Writes each such triangle, with the first two indices swapped at odd
// positions to keep the winding; out holds 3 x CountTrianglesInStrip entries.
void Destripify(const uint16_t* indices, int count, uint16_t* out);
