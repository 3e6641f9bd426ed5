/*
 * Reads a game object's bounds from its first renderer, either as the cached world box or as the
 * local box carried into the object's own space, and falls through to a zero box when a step
 * fails.
 */
#include "Runtime/Graphics/Meshes/Renderers/RendererBounds.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// One non-zero axis is enough: (2, 0, 0) counts as a box.
bool HasExtent(const AABB& box)
{
    const Vector3f& extent = box.m_Extent;
    return extent.x != 0.0f || extent.y != 0.0f || extent.z != 0.0f;
}
} // namespace

bool GetRendererWorldBounds(Deroz::GameObject& gameObject, AABB& outBounds)
{
    Renderer* const renderer = gameObject.QueryComponent<Renderer>();
    if (renderer != nullptr)
    {
        renderer->GetTransformInfo(outBounds);
        if (HasExtent(outBounds))
            return true;
    }
    // Also overwrites a box rejected above, whose centre may not be zero.
    outBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}

AABB GetRendererWorldBounds(Deroz::GameObject& gameObject)
{
    AABB bounds;
    // The result can be ignored, because a failure has already stored the zero box.
    GetRendererWorldBounds(gameObject, bounds);
    return bounds;
}

bool GetRendererLocalBounds(Deroz::GameObject& gameObject, AABB& outBounds)
{
    Renderer* const renderer = gameObject.QueryComponent<Renderer>();
    if (renderer != nullptr)
    {
        const TransformInfo& info = renderer->GetTransformInfoRefreshed();
        if (HasExtent(info.localAABB))
        {
            Transform* const transform = gameObject.QueryComponent<Transform>();
            if (transform != nullptr)
            {
                Matrix4x4f toObject;
                // worldMatrix takes the local box to world space and the transform's inverse
                // brings it back to the object. When the two matrices cancel out, the product is
                // the identity and the box is unchanged; otherwise the difference is kept.
                MultiplyMatrices4x4(transform->GetWorldToLocalMatrix(), info.worldMatrix, toObject);
                outBounds = TransformAABB(info.localAABB, toObject);
                return true;
            }
        }
    }
    outBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}
