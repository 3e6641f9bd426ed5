/*
 * Tests the 4x4 and 3x3 matrix types against composed products, known elements and each other's
 * inverses. Random transforms come from fixed seeds, through RandomVector and RandomRotation, and
 * are compared within a tolerance. Where a result must be identical, as for in-place inversion,
 * the tolerance is zero or the bits are compared. The tests also fix what each inverse leaves in
 * its output when the matrix is singular.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "RandomRotation.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"

namespace
{
// C++ does not fix the order in which the three arguments are evaluated, so compilers may assign
// the samples to different components. Tests must not depend on particular vectors.
Vector3f RandomVector(std::mt19937& rng, const float low, const float high)
{
    std::uniform_real_distribution<float> uniform(low, high);
    return Vector3f(uniform(rng), uniform(rng), uniform(rng));
}

// Returns a · b in a separate matrix, so neither operand is overwritten while it is being read.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}
} // namespace

TEST(Matrix4x4fTests, StorageIsColumnMajorWithTranslationAt12)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    // Get takes row then column, so (0, 3) is element 0 + 3 · 4 = 12.
    EXPECT_EQ(m.Get(0, 3), 1.0f);
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f)), Vector3f(2.0f, 3.0f, 4.0f));
}

TEST(Matrix4x4fTests, SetTRSEqualsTranslateTimesRotateTimesScaleAndTRInverseUndoesTR)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f p = RandomVector(rng, -10.0f, 10.0f);
        const Quaternionf q = RandomRotation(rng);
        // The lower bound keeps scales away from zero and positive.
        const Vector3f s = RandomVector(rng, 0.1f, 3.0f);

        Matrix4x4f t, r, scale, trs;
        t.SetTranslate(p);
        QuaternionToMatrix(q, r);
        scale.SetScale(s);
        trs.SetTRS(p, q, s);
        // The rightmost factor acts first: a point is scaled, then rotated, then moved.
        EXPECT_TRUE(CompareApproximately(trs, Product(Product(t, r), scale), 1e-5f));

        Matrix4x4f tr, trInverse;
        tr.SetTR(p, q);
        trInverse.SetTRInverse(p, q);
        Matrix4x4f identity;
        identity.SetIdentity();
        EXPECT_TRUE(CompareApproximately(Product(trInverse, tr), identity, 1e-5f));

        // Scale and Translate post-multiply.
        Matrix4x4f scaled = tr;
        scaled.Scale(s);
        EXPECT_TRUE(CompareApproximately(scaled, Product(tr, scale), 1e-5f));
        Matrix4x4f translated = tr;
        // The scale vector is reused merely as an arbitrary offset.
        translated.Translate(s);
        Matrix4x4f ts;
        ts.SetTranslate(s);
        EXPECT_TRUE(CompareApproximately(translated, Product(tr, ts), 1e-5f));

        Matrix4x4f affine;
        // The 3x4 product fits here because both operands have 0, 0, 0, 1 as their bottom row.
        MultiplyMatrices3x4(tr, trs, affine);
        EXPECT_TRUE(CompareApproximately(affine, Product(tr, trs), 1e-4f));
    }
}

TEST(Matrix4x4fTests, BothInversesAgreeOnRandomAffineMatricesAndAllowAliasing)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 500; ++i)
    {
        Matrix4x4f m;
        // Scales of at least 0.2 keep every matrix invertible, so a false return is a real
        // failure.
        m.SetTRS(RandomVector(rng, -10.0f, 10.0f), RandomRotation(rng), RandomVector(rng, 0.2f, 4.0f));

        Matrix4x4f full, general;
        ASSERT_TRUE(InvertMatrix4x4_Full(m.m_Data, full.m_Data));
        ASSERT_TRUE(InvertMatrix4x4_General3D(m.m_Data, general.m_Data));
        EXPECT_TRUE(CompareApproximately(full, general, 1e-4f));

        Matrix4x4f identity;
        identity.SetIdentity();
        EXPECT_TRUE(CompareApproximately(Product(m, full), identity, 1e-4f));

        // Source and destination are the same array. An inverse that wrote results before it had
        // read all its input would differ from the separate-output one, and the zero tolerance
        // would show it.
        Matrix4x4f aliased = m;
        ASSERT_TRUE(InvertMatrix4x4_Full(aliased.m_Data, aliased.m_Data));
        EXPECT_TRUE(CompareApproximately(aliased, full, 0.0f));
        aliased = m;
        ASSERT_TRUE(InvertMatrix4x4_General3D(aliased.m_Data, aliased.m_Data));
        EXPECT_TRUE(CompareApproximately(aliased, general, 0.0f));
    }
}

// A perspective matrix has a bottom row other than 0, 0, 0, 1, so this goes through the full
// inverse and not the 3D one.
TEST(Matrix4x4fTests, FullInverseOfProjectionMatrixUndoesIt)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data));
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_TRUE(CompareApproximately(Product(projection, inverse), identity, 1e-4f));
}

TEST(Matrix4x4fTests, SingularMatrixFailsGeneralWithZerosAndFullWithOutputUntouched)
{
    Matrix4x4f m;
    // A zero scale on Y makes the determinant zero.
    m.SetScale(Vector3f(1.0f, 0.0f, 2.0f));

    Matrix4x4f out;
    // Starting from identity shows that the zeros were really written on failure.
    out.SetIdentity();
    EXPECT_FALSE(InvertMatrix4x4_General3D(m.m_Data, out.m_Data));
    for (const float value : out.m_Data)
        EXPECT_EQ(value, 0.0f);

    Matrix4x4f untouched;
    untouched.SetTranslate(Vector3f(5.0f, 6.0f, 7.0f));
    const Matrix4x4f before = untouched;
    // On failure the two inverses differ: this one leaves the destination alone, so a caller still
    // holds its former contents and must check the result.
    EXPECT_FALSE(InvertMatrix4x4_Full(m.m_Data, untouched.m_Data));
    EXPECT_TRUE(CompareApproximately(untouched, before, 0.0f));
}

TEST(Matrix4x4fTests, DeterminantAndTranspose)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f), kOrderZXY),
             Vector3f(2.0f, 3.0f, 4.0f));
    // Rotation has determinant 1 and translation adds nothing, leaving the product of the scales,
    // 2 · 3 · 4.
    EXPECT_NEAR(m.GetDeterminant(), 24.0f, 1e-4f);

    Matrix4x4f t = m;
    t.Transpose();
    EXPECT_EQ(t.Get(0, 3), m.Get(3, 0));
    EXPECT_EQ(t.Get(2, 1), m.Get(1, 2));
    t.Transpose();
    EXPECT_TRUE(CompareApproximately(t, m, 0.0f));
}

TEST(Matrix4x4fTests, ProjectionElements)
{
    Matrix4x4f ortho;
    // Expected values follow from the extents: 2/4 = 0.5 across, 2/2 = 1 up, -2/10 = -0.2 for
    // depth and -(10.5 + 0.5)/10 = -1.1 for the depth offset.
    ortho.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.5f);
    EXPECT_EQ(ortho[0], 0.5f);
    EXPECT_EQ(ortho[5], 1.0f);
    EXPECT_EQ(ortho[10], -0.2f);
    EXPECT_EQ(ortho[14], -1.1f);
    EXPECT_EQ(ortho[15], 1.0f);

    Matrix4x4f perspective;
    // Half of 90 degrees has cotangent 1, divided by the aspect of 2 for X. Depth gives -(3 +
    // 1)/(3 - 1) = -2 and -2 · 3 · 1/(3 - 1) = -3. The -1 at index 11 makes w equal to -z.
    perspective.SetPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    EXPECT_NEAR(perspective[5], 1.0f, 1e-6f);
    EXPECT_NEAR(perspective[0], 0.5f, 1e-6f);
    EXPECT_EQ(perspective[10], -2.0f);
    EXPECT_EQ(perspective[11], -1.0f);
    EXPECT_EQ(perspective[14], -3.0f);
    EXPECT_EQ(perspective[15], 0.0f);

    Matrix4x4f frustum;
    frustum.SetFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_EQ(frustum[0], 1.0f);
    // Negative for these arguments, whereas SetPerspective gives a positive element 5, so the two
    // calls are not interchangeable.
    EXPECT_EQ(frustum[5], -1.0f);
    EXPECT_EQ(frustum[10], -2.0f);
    EXPECT_EQ(frustum[14], -3.0f);
    EXPECT_EQ(frustum[11], -1.0f);
}

TEST(Matrix4x4fTests, ComputeScaleTypeClassifiesColumnLengths)
{
    struct Case
    {
        Vector3f scale;
        TransformScaleType expected;
    };
    // Lengths lose the sign, so the mirrored scale still counts as uniform. Zero scale is classed
    // as non-uniform although its three lengths are equal.
    const Case cases[] = {
        {Vector3f(1.0f, 1.0f, 1.0f), kNoScaleTransform},
        {Vector3f(2.0f, 2.0f, 2.0f), kUniformScaleTransform},
        {Vector3f(-2.0f, 2.0f, 2.0f), kUniformScaleTransform},
        {Vector3f(1.0f, 1.0f, 1.5f), kNonUniformScaleTransform},
        {Vector3f(0.0f, 0.0f, 0.0f), kNonUniformScaleTransform},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(3.0f, 4.0f, 5.0f), EulerToQuaternion(Vector3f(0.5f, 1.0f, 1.5f), kOrderZXY), c.scale);
        EXPECT_EQ(ComputeScaleType(m, 0.00001f), c.expected) << c.scale.x << " " << c.scale.z;
    }
}

TEST(Matrix4x4fTests, TransformPointsHonourStrides)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(), Vector3f(2.0f, 2.0f, 2.0f));
    // The extra float makes the input stride larger than the output stride; treating the input as
    // tightly packed would pull the 9 into the second point.
    struct Padded
    {
        Vector3f p;
        float pad;
    };
    const Padded in[2] = {{Vector3f(1.0f, 2.0f, 3.0f), 9.0f}, {Vector3f(-1.0f, 0.0f, 1.0f), 9.0f}};
    Vector3f out[2];
    TransformPoints3x4(m, &in[0].p, sizeof(Padded), out, sizeof(Vector3f), 2);
    EXPECT_EQ(out[0], Vector3f(3.0f, 4.0f, 6.0f));
    EXPECT_EQ(out[1], Vector3f(-1.0f, 0.0f, 2.0f));
    // The 3x3 form leaves out the translation, so x is 2 rather than 3.
    TransformPoints3x3(m, &in[0].p, sizeof(Padded), out, sizeof(Vector3f), 2);
    EXPECT_EQ(out[0], Vector3f(2.0f, 4.0f, 6.0f));
}

TEST(Matrix3x3fTests, InvertAndInvertTranspose)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2.0f, 4.0f, 8.0f));
    // The off-diagonal entry makes the inverse asymmetric: it has -0.125 at (0, 1), which the
    // transposed version must hold at (1, 0). A purely diagonal matrix could not tell them apart.
    m.Get(0, 1) = 1.0f;
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += m.Get(row, k) * inverse.Get(k, column);
            EXPECT_NEAR(sum, row == column ? 1.0f : 0.0f, 1e-6f);
        }
    }
    Matrix3x3f invertTranspose = m;
    ASSERT_TRUE(invertTranspose.InvertTranspose());
    EXPECT_EQ(invertTranspose.Get(1, 0), inverse.Get(0, 1));

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(singular.Invert());
}

// The 3x3 inverse must give the bits of the 4x4 inverse of the matrix
// embedded with a unit w: re-parenting with the world pose kept reads it, and
// the scales it leaves are part of recorded runs.
TEST(Matrix3x3fTests, InvertGivesTheBitsOfTheFullInverseOfTheEmbeddedMatrix)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> entry(-3.0f, 3.0f);
    for (int i = 0; i < 2000; ++i)
    {
        Matrix3x3f m;
        // Even rounds use rotation times scale, as transforms do; odd rounds use arbitrary
        // entries, which may be badly conditioned.
        if (i % 2 == 0)
        {
            Matrix4x4f trs;
            trs.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), RandomRotation(rng), RandomVector(rng, 0.01f, 40.0f));
            m = Matrix3x3f(trs);
        }
        else
        {
            // One odd round in three then has an entry cleared; for i = 7 that is row 1, column 2.
            for (float& value : m.m_Data)
                value = entry(rng);
            // Zeros where pivots and factors meet them.
            if (i % 6 == 1)
                m.Get(i % 3, (i / 3) % 3) = 0.0f;
        }

        const Matrix4x4f embedded(m);
        Matrix4x4f full;
        Matrix3x3f inverse = m;
        const bool fullInverted = InvertMatrix4x4_Full(embedded.m_Data, full.m_Data);
        // Both must also agree on which matrices count as singular.
        ASSERT_EQ(inverse.Invert(), fullInverted);
        if (!fullInverted)
            continue;
        for (int row = 0; row < 3; ++row)
        {
            // Comparing bits is stricter than ==, which treats 0 and -0 as equal.
            for (int column = 0; column < 3; ++column)
                ASSERT_EQ(std::bit_cast<uint32_t>(inverse.Get(row, column)),
                          std::bit_cast<uint32_t>(full.Get(row, column)))
                    << "matrix " << i << " at " << row << "," << column;
        }
    }

    Matrix3x3f zeroColumn;
    zeroColumn.SetScale(Vector3f(1.0f, 2.0f, 3.0f));
    zeroColumn.Get(1, 1) = 0.0f;
    // Invert works in place, so a failed call must leave the matrix as it was.
    const Matrix3x3f before = zeroColumn;
    EXPECT_FALSE(zeroColumn.Invert());
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(zeroColumn.m_Data[index], before.m_Data[index]);
}
