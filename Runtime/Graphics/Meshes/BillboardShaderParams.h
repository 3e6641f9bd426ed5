#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class MeshVertexFormat;
struct BuiltinShaderParamValues;
struct Matrix4x4f;
struct ShaderKeywordSet;

// The camera-facing basis billboard shaders orient their quads with: the
// tangent and normal in the horizontal plane and the angle of the normal
// around the up axis, 0 <= angle < 2 pi.
struct BillboardBasis
{
    Vector3f tangent;
    Vector3f normal;
    float angle;
};

BillboardBasis CalculateBillboardBasis(const Matrix4x4f& viewMatrix);

// Writes "deroz_BillboardTangent", "deroz_BillboardNormal" and
// "deroz_BillboardCameraParams" (camera position, angle) and switches the
// keyword "BILLBOARD_FACE_CAMERA_POS".
void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params, bool faceCameraPosition,
                              const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

// Overrides the billboard values for a pass (a shadow-casting light) and
// restores them when it ends, if Set was called.
class BillboardParamsScope
{
public:
    BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params);
    ~BillboardParamsScope();
    BillboardParamsScope(const BillboardParamsScope&) = delete;
    BillboardParamsScope& operator=(const BillboardParamsScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet* m_Keywords;
    BuiltinShaderParamValues* m_Params;
    Vector4f m_SavedTangent;
    Vector4f m_SavedNormal;
    Vector4f m_SavedCameraParams;
    bool m_SavedKeyword;
    bool m_Changed;
};

// Position (float x3), texture coordinates 0 (float x2) and 1 (float x4) in
// one stream: offsets 0, 12 and 20.
constexpr uint32_t kBillboardChannelMask = 0x19;
constexpr uint32_t kBillboardVertexStride = 36;

// The keyword index and the billboard vertex format, valid between start-up
// and shutdown.
int GetBillboardFaceCameraPositionKeyword();
MeshVertexFormat* GetBillboardVertexFormat();

// Interns the 21 billboard property names and registers the start-up and
// shutdown callbacks below.
void RegisterBillboardPropertyNames();
// Take and drop the keyword index (the keyword registry must exist) and the
// vertex format.
void InitBillboardVertexFormat(void* userData);
void CleanupBillboardVertexFormat(void* userData);
// A billboard property name by its position in the registration order.
const char* GetBillboardPropertyName(int index);
