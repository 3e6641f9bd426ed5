/*
 * Checks how a view matrix becomes the billboard tangent, normal and angle, and how these reach
 * the shader parameters and the camera-position keyword. The geometry is tested through
 * CalculateBillboardBasis, the written values through SetBillboardShaderParams, and
 * BillboardParamsScope is shown to put both keyword and parameters back when it ends. The last
 * test covers the shared vertex format and the property names. The fixture starts the keyword
 * registry before the billboard code.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"

namespace
{
constexpr int kNormal = 115;
constexpr int kTangent = 116;
constexpr int kCameraParams = 117;
constexpr float kPi = 3.14159265f;

// The keyword registry and the billboard start-up around each test.
class BillboardShaderParamsTests : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        ShaderKeywordRegistry::Initialize();
        InitBillboardVertexFormat(nullptr);
    }
    void TearDown() override
    {
        // Reverse order of SetUp, so the registry is still there while the billboard state is
        // cleaned up.
        CleanupBillboardVertexFormat(nullptr);
        ShaderKeywordRegistry::Cleanup();
        MeshFixture::TearDown();
    }
};

void ExpectVector(const Vector4f& actual, const float x, const float y, const float z, const float w)
{
    EXPECT_NEAR(actual.x, x, 1e-6f);
    EXPECT_NEAR(actual.y, y, 1e-6f);
    EXPECT_NEAR(actual.z, z, 1e-6f);
    EXPECT_NEAR(actual.w, w, 1e-6f);
}
} // namespace

TEST_F(BillboardShaderParamsTests, IdentityViewAndCameraPosition)
{
    Matrix4x4f view;
    view.SetIdentity();
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues params;
    SetBillboardShaderParams(keywords, params, true, view, Vector3f(1, 2, 3));
    ExpectVector(params.GetVector(kTangent), -1, 0, 0, 0);
    ExpectVector(params.GetVector(kNormal), 0, 0, 1, 0);
    // The angle travels in w beside the camera position: the normal (0, 0, 1) is a quarter turn
    // from x, hence pi / 2.
    ExpectVector(params.GetVector(kCameraParams), 1, 2, 3, kPi / 2);
    const int keyword = ShaderKeywordRegistry::GetOrCreate("BILLBOARD_FACE_CAMERA_POS");
    EXPECT_EQ(GetBillboardFaceCameraPositionKeyword(), keyword);
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    // The same set is reused with the flag false, so the call has to clear a keyword that an
    // earlier one left on.
    SetBillboardShaderParams(keywords, params, false, view, Vector3f(1, 2, 3));
    EXPECT_FALSE(keywords.IsEnabled(keyword));
}

TEST_F(BillboardShaderParamsTests, BasisCasesAndAngleRange)
{
    struct Case
    {
        const char* name;
        // Rows 0 and 2 of the view matrix.
        Vector3f right;
        Vector3f forward;
        Vector3f tangent;
        Vector3f normal;
        float angle;
    };
    const float h = std::sqrt(0.5f);
    // Away from the vertical, the normal is the forward row flattened to y = 0 and normalised, and
    // the tangent is (-normal.z, 0, normal.x). In the tilted case (0.5, 0.5, 0.5) flattens to
    // (0.5, 0, 0.5) and becomes (h, 0, h), giving the tangent (-h, 0, h), the opposite of the
    // right row.
    const Case cases[] = {
        // Straight down (and up): the first row, unnormalised.
        {"down", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 3 * kPi / 2},
        {"up, scaled right", {2, 0, 0}, {0, -1, 0}, {2, 0, 0}, {0, 0, -1}, 3 * kPi / 2},
        {"facing x", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0},
        {"diagonal, tilted", {h, 0, -h}, {0.5f, 0.5f, 0.5f}, {-h, 0, h}, {h, 0, h}, kPi / 4},
    };
    for (const Case& test : cases)
    {
        Matrix4x4f view;
        view.SetIdentity();
        for (int column = 0; column < 3; ++column)
        {
            view.Get(0, column) = test.right[column];
            view.Get(2, column) = test.forward[column];
        }
        const BillboardBasis basis = CalculateBillboardBasis(view);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(basis.tangent[i], test.tangent[i], 1e-6f) << test.name;
            EXPECT_NEAR(basis.normal[i], test.normal[i], 1e-6f) << test.name;
        }
        EXPECT_NEAR(basis.angle, test.angle, 1e-6f) << test.name;
        // The angle runs from x towards z and stays in [0, 2 pi): the normal (0, 0, -1) reads 3 pi
        // / 2, not -pi / 2.
        EXPECT_GE(basis.angle, 0.0f);
        EXPECT_LT(basis.angle, 2 * kPi);
    }
}

TEST_F(BillboardShaderParamsTests, ScopeRestoresOnlyWhatItChanged)
{
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues params;
    params.GetVector(kTangent) = Vector4f(7, 7, 7, 7);
    Matrix4x4f view;
    view.SetIdentity();
    {
        BillboardParamsScope scope(keywords, params);
        // Values changed outside the scope stay when it was never set.
        params.GetVector(kNormal) = Vector4f(5, 5, 5, 5);
    }
    ExpectVector(params.GetVector(kNormal), 5, 5, 5, 5);
    {
        BillboardParamsScope scope(keywords, params);
        scope.Set(true, view, Vector3f(9, 9, 9));
        EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPositionKeyword()));
        ExpectVector(params.GetVector(kCameraParams), 9, 9, 9, kPi / 2);
    }
    // Ending the scope brings back the 7s and 5s written before it, and the zeros the camera slot
    // held until then.
    EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPositionKeyword()));
    ExpectVector(params.GetVector(kTangent), 7, 7, 7, 7);
    ExpectVector(params.GetVector(kNormal), 5, 5, 5, 5);
    ExpectVector(params.GetVector(kCameraParams), 0, 0, 0, 0);
}

TEST_F(BillboardShaderParamsTests, VertexFormatAndPropertyNames)
{
    MeshVertexFormat* const format = GetBillboardVertexFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(GetBillboardVertexFormat(), format);
    // Rebuilds the layout independently: the position fills bytes 0 to 11, the first texture
    // coordinate 12 to 19, and the second, widened to four components, starts at 20. An equal
    // layout must then yield the same format pointer.
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[kShaderChannelTexCoord1].dimension = 4;
    ChannelLayout layout{};
    EXPECT_EQ(BuildChannelLayoutFromMask(kBillboardChannelMask, formats, layout), kBillboardVertexStride);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord0].offset, 12);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord1].offset, 20);
    EXPECT_EQ(GetMeshVertexFormatManager().GetMeshVertexFormat(layout), format);

    EXPECT_STREQ(GetBillboardPropertyName(0), "deroz_BillboardTangent");
    EXPECT_STREQ(GetBillboardPropertyName(20), "deroz_BillboardImageTexCoords15");
    EXPECT_EQ(GetBillboardPropertyName(21), nullptr);
}
