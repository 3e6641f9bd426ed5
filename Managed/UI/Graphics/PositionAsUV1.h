#pragma once

#include "Managed/UI/Graphics/BaseMeshEffect.h"

namespace DerozEngine::UI
{
// Copies each vertex's x and y into its second texture coordinate.
class PositionAsUV1 : public BaseMeshEffect
{
    DEROZ_MANAGED_CLASS()

public:
    void ModifyMesh(VertexHelper* vh) override;
    using BaseMeshEffect::ModifyMesh;
};
} // namespace DerozEngine::UI
