/*
 * Derives an upright, camera-facing basis from a view matrix and writes it, with the camera
 * position and a keyword choice, into the built-in shader values. BillboardParamsScope wraps that
 * write so that a pass can replace the values and put the earlier ones back. The keyword index and
 * the cached vertex format are process-wide state: the init callback fetches the keyword and
 * clears the format, the first caller that asks for the format builds it, and the cleanup callback
 * resets both.
 */
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/VertexData.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace
{
// Entries of the built-in vector table.
constexpr int kBillboardNormalParam = 115;
constexpr int kBillboardTangentParam = 116;
constexpr int kBillboardCameraParamsParam = 117;
constexpr float kTwoPi = 6.2831855f;
// Compared with a squared length, so it corresponds to a horizontal part of 0.001 in the view
// axis.
constexpr float kVerticalViewEpsilon = 1e-6f;

// -1 means that no keyword has been fetched; the code that switches or reads the keyword tests for
// this and skips it.
int gFaceCameraPositionKeyword = -1;
MeshVertexFormat* gBillboardVertexFormat = nullptr;

// Interned at start-up, in this order; kept for the life of the process.
// Five names and sixteen image coordinates (21 in all).
constexpr int kBillboardPropertyCount = 21;
FastPropertyName gBillboardPropertyNames[kBillboardPropertyCount];
// The count fixes the array size, so adding or removing a name means changing the count too; an
// entry without an initialiser would reach Init as null.
const char* const kBillboardPropertyNames[kBillboardPropertyCount] = {
    "deroz_BillboardTangent",
    "deroz_BillboardNormal",
    "deroz_BillboardCameraParams",
    "deroz_BillboardInfo",
    "deroz_BillboardSize",
    "deroz_BillboardImageTexCoords0",
    "deroz_BillboardImageTexCoords1",
    "deroz_BillboardImageTexCoords2",
    "deroz_BillboardImageTexCoords3",
    "deroz_BillboardImageTexCoords4",
    "deroz_BillboardImageTexCoords5",
    "deroz_BillboardImageTexCoords6",
    "deroz_BillboardImageTexCoords7",
    "deroz_BillboardImageTexCoords8",
    "deroz_BillboardImageTexCoords9",
    "deroz_BillboardImageTexCoords10",
    "deroz_BillboardImageTexCoords11",
    "deroz_BillboardImageTexCoords12",
    "deroz_BillboardImageTexCoords13",
    "deroz_BillboardImageTexCoords14",
    "deroz_BillboardImageTexCoords15",
};

} // namespace

// The vertex format itself is made on first use: the format manager is
// created with the mesh class, which may come after this init pass.
void InitBillboardVertexFormat(void*)
{
    gFaceCameraPositionKeyword = ShaderKeywordRegistry::GetOrCreate("BILLBOARD_FACE_CAMERA_POS");
    gBillboardVertexFormat = nullptr;
}

void CleanupBillboardVertexFormat(void*)
{
    // The pointer is dropped without a delete, since the format was obtained from the format
    // manager.
    gBillboardVertexFormat = nullptr;
    gFaceCameraPositionKeyword = -1;
}

BillboardBasis CalculateBillboardBasis(const Matrix4x4f& viewMatrix)
{
    // The camera's z axis in world space: the view matrix's third row.
    const Vector3f forward(viewMatrix.Get(2, 0), viewMatrix.Get(2, 1), viewMatrix.Get(2, 2));
    BillboardBasis basis;
    // This is forward crossed with the up axis, so y is 0. An identity view has forward (0, 0, 1),
    // which gives tangent (-1, 0, 0), normal (0, 0, 1) and angle pi / 2.
    basis.tangent = Vector3f(-forward.z, 0.0f, forward.x);
    const float tangentLengthSquared = basis.tangent.x * basis.tangent.x + basis.tangent.z * basis.tangent.z;
    if (tangentLengthSquared <= kVerticalViewEpsilon)
    {
        // Looking straight up or down: the camera's x axis, as it is.
        basis.tangent = Vector3f(viewMatrix.Get(0, 0), viewMatrix.Get(0, 1), viewMatrix.Get(0, 2));
    }
    else
    {
        const float length = std::sqrt(tangentLengthSquared);
        basis.tangent = Vector3f(basis.tangent.x / length, 0.0f, basis.tangent.z / length);
    }
    const Vector3f normal(basis.tangent.z, 0.0f, -basis.tangent.x);
    const float normalLength = std::sqrt(normal.x * normal.x + normal.z * normal.z);
    // After the vertical-view branch the tangent can have a y part, which leaves this vector
    // shorter than 1, so it is normalised again. A zero vector is kept as it is to avoid dividing
    // by zero.
    basis.normal = normalLength > 0.0f ? Vector3f(normal.x / normalLength, 0.0f, normal.z / normalLength) : normal;
    // The same as atan2(normal.z, normal.x) when the tangent is horizontal, because normal.x is
    // tangent.z and normal.z is -tangent.x. Negative results are moved up one turn: -pi / 2
    // becomes 3 pi / 2.
    basis.angle = std::atan2(-basis.tangent.x, basis.tangent.z);
    if (basis.angle < 0.0f)
        basis.angle += kTwoPi;
    return basis;
}

void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params,
                              const bool faceCameraPosition, const Matrix4x4f& viewMatrix,
                              const Vector3f& cameraPosition)
{
    const int keyword = GetBillboardFaceCameraPositionKeyword();
    if (keyword >= 0)
    {
        if (faceCameraPosition)
            keywords.Enable(keyword);
        else
            keywords.Disable(keyword);
    }
    const BillboardBasis basis = CalculateBillboardBasis(viewMatrix);
    params.GetVector(kBillboardTangentParam) = Vector4f(basis.tangent.x, basis.tangent.y, basis.tangent.z, 0.0f);
    params.GetVector(kBillboardNormalParam) = Vector4f(basis.normal.x, basis.normal.y, basis.normal.z, 0.0f);
    params.GetVector(kBillboardCameraParamsParam) =
        Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, basis.angle);
}

// The values are copied here and not in Set, so several Set calls still restore what was there
// before the scope. The keyword set and the parameters are held by pointer and must outlive it.
BillboardParamsScope::BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params)
    : m_Keywords(&keywords), m_Params(&params), m_SavedTangent(params.GetVector(kBillboardTangentParam)),
      m_SavedNormal(params.GetVector(kBillboardNormalParam)),
      m_SavedCameraParams(params.GetVector(kBillboardCameraParamsParam)),
      m_SavedKeyword(GetBillboardFaceCameraPositionKeyword() >= 0 &&
                     keywords.IsEnabled(GetBillboardFaceCameraPositionKeyword())),
      m_Changed(false)
{
}

BillboardParamsScope::~BillboardParamsScope()
{
    if (!m_Changed)
        return;
    const int keyword = GetBillboardFaceCameraPositionKeyword();
    if (keyword >= 0)
    {
        if (m_SavedKeyword)
            m_Keywords->Enable(keyword);
        else
            m_Keywords->Disable(keyword);
    }
    m_Params->GetVector(kBillboardTangentParam) = m_SavedTangent;
    m_Params->GetVector(kBillboardNormalParam) = m_SavedNormal;
    m_Params->GetVector(kBillboardCameraParamsParam) = m_SavedCameraParams;
}

void BillboardParamsScope::Set(const bool faceCameraPosition, const Matrix4x4f& viewMatrix,
                               const Vector3f& cameraPosition)
{
    SetBillboardShaderParams(*m_Keywords, *m_Params, faceCameraPosition, viewMatrix, cameraPosition);
    m_Changed = true;
}

int GetBillboardFaceCameraPositionKeyword()
{
    return gFaceCameraPositionKeyword;
}

MeshVertexFormat* GetBillboardVertexFormat()
{
    if (gBillboardVertexFormat == nullptr)
    {
        ChannelFormat formats[kShaderChannelCount];
        std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
        // The defaults are copied first so that this change stays local. With four floats here the
        // vertex takes 12 + 8 + 16 = 36 bytes, which must agree with kBillboardVertexStride.
        formats[kShaderChannelTexCoord1].dimension = 4;
        ChannelLayout layout{};
        BuildChannelLayoutFromMask(kBillboardChannelMask, formats, layout);
        gBillboardVertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
    }
    return gBillboardVertexFormat;
}

void RegisterBillboardPropertyNames()
{
    for (int i = 0; i < kBillboardPropertyCount; ++i)
        gBillboardPropertyNames[i].Init(kBillboardPropertyNames[i]);
    RegisterInitCleanupCallbacks(&InitBillboardVertexFormat, &CleanupBillboardVertexFormat, 0, nullptr);
}

// Gives null outside 0 .. 20. The strings are literals, so the caller must not free them.
const char* GetBillboardPropertyName(const int index)
{
    return index >= 0 && index < kBillboardPropertyCount ? kBillboardPropertyNames[index] : nullptr;
}
