#pragma once

#include <cmath>
#include <utility>

// Gauss-Jordan elimination with partial pivoting on the augmented rows
// [m | I] (n rows of 2n values, swapped by pointer): on success the right
// halves hold the inverse. The steps run in one fixed order, so an n x n
// matrix and the same matrix embedded in a larger one with a unit corner give
// the same bits. False for a singular matrix (a zero pivot).
template <int n>
bool GaussJordanEliminate(float* (&r)[n])
{
    for (int column = 0; column < n; ++column)
    {
        int pivotRow = column;
        for (int row = column + 1; row < n; ++row)
        {
            if (std::fabs(r[row][column]) > std::fabs(r[pivotRow][column]))
                pivotRow = row;
        }
        std::swap(r[column], r[pivotRow]);

        const float pivot = r[column][column];
        if (pivot == 0.0f)
            return false;

        const float inversePivot = 1.0f / pivot;
        for (int k = 0; k < 2 * n; ++k)
            r[column][k] *= inversePivot;
        for (int row = 0; row < n; ++row)
        {
            if (row == column)
                continue;
            const float factor = r[row][column];
            if (factor == 0.0f)
                continue;
            for (int k = 0; k < 2 * n; ++k)
                r[row][k] -= r[column][k] * factor;
        }
    }
    return true;
}
