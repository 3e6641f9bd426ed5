#pragma once

// A 3 x 4 matrix (three rows of a linear part and a translation column),
// stored column by column: the element of row R, column C is m_Data[R + 3 x C].
struct Matrix3x4f
{
    float m_Data[12];

    float& Get(const int row, const int column) { return m_Data[row + 3 * column]; }
    float Get(const int row, const int column) const { return m_Data[row + 3 * column]; }

    // Serialized as "Matrix3x4f": e00, e01, ..., e23 row by row.
    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                transfer.Transfer(m_Data[row + 3 * column], kNames[row * 4 + column]);
            }
        }
    }
};
