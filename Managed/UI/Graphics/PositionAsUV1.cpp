/*
 * Reads each vertex back, overwrites uv1 with its x and y, and stores it under the same index,
 * leaving its other attributes unchanged.
 */
#include "Managed/UI/Graphics/PositionAsUV1.h"

#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/UI/Graphics/VertexHelper.h"

namespace DerozEngine::UI
{
void PositionAsUV1::ModifyMesh(VertexHelper* vh)
{
    UIVertex vert{};
    for (int32_t i = 0; i < NullCheck(vh)->get_currentVertCount(); ++i)
    {
        vh->PopulateUIVertex(vert, i);
        vert.uv1 = Vector2{vert.position.x, vert.position.y};
        vh->SetUIVertex(vert, i);
    }
}
} // namespace DerozEngine::UI
