#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "Runtime/Graphics/Lighting/LightProbes.h"

// Four probes at the corners (0,0,0), (1,0,0), (0,1,0), (0,0,1): cell 0 is the
// tetrahedron they span, cell 1 + k the outer cell over the hull face
// opposite probe k, extruded along rays from the centre through the probes.
// The cells' matrices are derived here from that geometry. Probe k's
// coefficients are sh[i] = 100 k + i.
namespace LightProbeTestSupport
{
struct DoubleVector
{
    double x, y, z;
};

inline DoubleVector ToDouble(const Vector3f& v)
{
    return DoubleVector{v.x, v.y, v.z};
}
inline DoubleVector Subtract(const DoubleVector& a, const DoubleVector& b)
{
    return DoubleVector{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline DoubleVector CrossD(const DoubleVector& a, const DoubleVector& b)
{
    return DoubleVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double DotD(const DoubleVector& a, const DoubleVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline DoubleVector Add(const DoubleVector& a, const DoubleVector& b)
{
    return DoubleVector{a.x + b.x, a.y + b.y, a.z + b.z};
}

inline void SetRow(Matrix3x4f& matrix, const int row, const DoubleVector& linear, const double constant,
                   const double scale)
{
    matrix.Get(row, 0) = float(linear.x / scale);
    matrix.Get(row, 1) = float(linear.y / scale);
    matrix.Get(row, 2) = float(linear.z / scale);
    matrix.Get(row, 3) = float(constant / scale);
}

// The inner cell's matrix: the inverse of the columns (V0 - V3, V1 - V3, V2 - V3).
inline Matrix3x4f InnerCellMatrix(const Vector3f* const v)
{
    const DoubleVector c0 = Subtract(ToDouble(v[0]), ToDouble(v[3]));
    const DoubleVector c1 = Subtract(ToDouble(v[1]), ToDouble(v[3]));
    const DoubleVector c2 = Subtract(ToDouble(v[2]), ToDouble(v[3]));
    const double determinant = DotD(c0, CrossD(c1, c2));
    // Rows of the inverse are the cross products of the other two columns.
    Matrix3x4f matrix{};
    SetRow(matrix, 0, CrossD(c1, c2), 0.0, determinant);
    SetRow(matrix, 1, CrossD(c2, c0), 0.0, determinant);
    SetRow(matrix, 2, CrossD(c0, c1), 0.0, determinant);
    return matrix;
}

// The outer cell's polynomial in t whose root puts p in the plane of the
// triangle Vk + t Rk: (p - Q0) . ((Q1 - Q0) x (Q2 - Q0)) = 0, made monic.
inline Matrix3x4f OuterCellMatrix(const Vector3f* const v, const Vector3f* const r)
{
    const DoubleVector v0 = ToDouble(v[0]), r0 = ToDouble(r[0]);
    const DoubleVector v10 = Subtract(ToDouble(v[1]), v0), v20 = Subtract(ToDouble(v[2]), v0);
    const DoubleVector r10 = Subtract(ToDouble(r[1]), r0), r20 = Subtract(ToDouble(r[2]), r0);
    const DoubleVector n0 = CrossD(v10, v20);
    const DoubleVector n1 = Add(CrossD(v10, r20), CrossD(r10, v20));
    const DoubleVector n2 = CrossD(r10, r20);
    const double cubic = -DotD(r0, n2);
    Matrix3x4f matrix{};
    SetRow(matrix, 0, n2, -DotD(v0, n2) - DotD(r0, n1), cubic);
    SetRow(matrix, 1, n1, -DotD(v0, n1) - DotD(r0, n0), cubic);
    SetRow(matrix, 2, n0, -DotD(v0, n0), cubic);
    return matrix;
}

inline void BuildCornerProbes(LightProbes& probes)
{
    LightProbeData& data = probes.GetData();
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector3f centre(0.25f, 0.25f, 0.25f);
    data.m_Positions.assign(corners, corners + 4);
    data.m_Tetrahedralization.m_HullRays.clear();
    for (const Vector3f& corner : corners)
        data.m_Tetrahedralization.m_HullRays.push_back(Normalize(corner - centre));

    dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    cells.clear();
    Tetrahedron inner{};
    for (int k = 0; k < 4; ++k)
    {
        inner.indices[k] = k;
        inner.neighbors[k] = 1 + k;
    }
    inner.matrix = InnerCellMatrix(corners);
    cells.push_back(inner);

    // Outer cell k: the face opposite probe k, wound so that the outside is
    // where (p - V0) . ((V2 - V0) x (V1 - V0)) >= 0.
    int faces[4][3];
    for (int k = 0; k < 4; ++k)
    {
        int face[3], count = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (i != k)
                face[count++] = i;
        }
        const Vector3f& a = corners[face[0]];
        if (Dot(Cross(corners[face[1]] - a, corners[face[2]] - a), corners[k] - a) < 0.0f)
            std::swap(face[1], face[2]);
        for (int i = 0; i < 3; ++i)
            faces[k][i] = face[i];
    }
    for (int k = 0; k < 4; ++k)
    {
        Tetrahedron outer{};
        Vector3f v[3], r[3];
        for (int i = 0; i < 3; ++i)
        {
            outer.indices[i] = faces[k][i];
            v[i] = corners[faces[k][i]];
            r[i] = data.m_Tetrahedralization.m_HullRays[faces[k][i]];
        }
        outer.indices[3] = -1;
        // Across the hull edge opposite vertex i lies the face that also
        // leaves out the probe at vertex i, i.e. the face opposite it.
        for (int i = 0; i < 3; ++i)
            outer.neighbors[i] = 1 + faces[k][i];
        outer.neighbors[3] = 0;
        outer.matrix = OuterCellMatrix(v, r);
        cells.push_back(outer);
    }

    dynamic_array<SphericalHarmonicsL2>& coefficients = probes.GetBakedCoefficients();
    coefficients.resize_initialized(4);
    for (int k = 0; k < 4; ++k)
    {
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            coefficients[k].sh[i] = float(100 * k + i);
    }
}
} // namespace LightProbeTestSupport
