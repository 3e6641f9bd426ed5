/*
 * Sets up a renderer whose matrix, bounds, layer and single material are given once through
 * Initialize. That call derives the transform type and world bounds up front, because no later
 * transform update recomputes them.
 */
#include "Runtime/Graphics/Cameras/IntermediateRenderer.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/TransformType.h"

namespace
{
constexpr float kTransformTypeTolerance = 1e-5f;

// A negative determinant means the matrix mirrors. Scale (-1, 1, 1) gives -1 and is reported as
// non-uniform with odd negative scale, whereas (-1, -1, 1) gives 1 and goes to ComputeScaleType.
int ComputeTransformType(const Matrix4x4f& m)
{
    const float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                              m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                              m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    if (determinant < 0.0f)
        return kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale;
    return ComputeScaleType(m, kTransformTypeTolerance);
}
} // namespace

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererKindIntermediate), m_Material(0),
      m_Properties(NewWithLabel<ShaderPropertySheet>(MemoryLabel::Renderer, MemoryLabel::Renderer)), m_Layer(0)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    // Pairs with SetVisibleFlag in Initialize.
    ClearVisibleFlag();
    if (m_Properties != nullptr)
        m_Properties->Release(MemoryLabel::Renderer);
}

void IntermediateRenderer::Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, const int32_t material,
                                      const int32_t layer, const uint8_t castShadows, const bool receiveShadows)
{
    m_Material = material;
    // The cast turns -1 into 4294967295, so negative layers become 0 just like 32. This keeps the
    // shift in GetLayerMask within 32 bits.
    m_Layer = static_cast<uint32_t>(layer) > 31 ? 0 : layer;
    SetCastShadows(castShadows);
    SetReceiveShadows(receiveShadows);

    m_TransformInfo.worldMatrix = worldMatrix;
    m_TransformInfo.transformType = ComputeTransformType(worldMatrix);
    m_TransformInfo.localAABB = localBounds;
    m_TransformInfo.worldAABB = TransformAABB(localBounds, worldMatrix);

    SetVisibleFlag();
    // UpdateTransformInfo does nothing: refreshing only clears both dirty flags.
    GetTransformInfoRefreshed();
}
