#pragma once

#include "Managed/UI/Graphics/Shadow.h"

namespace DerozEngine::UI
{
// A shadow in each diagonal direction: four copies behind the graphic.
class Outline : public Shadow
{
    DEROZ_MANAGED_CLASS()

public:
    void ModifyMesh(VertexHelper* vh) override;
    using BaseMeshEffect::ModifyMesh;
};
} // namespace DerozEngine::UI
