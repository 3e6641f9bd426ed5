#pragma once

#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/MeshModifiers.h"

namespace DerozEngine::UI
{
class Graphic;

// Base of the effects that change the mesh of the graphic on their object;
// enabling, disabling or animating an effect rebuilds that graphic.
class BaseMeshEffect : public EventSystems::UIBehaviour, public IMeshModifier
{
    DEROZ_MANAGED_CLASS()

public:
    // The graphic on the object, looked up again while none or destroyed.
    Graphic* get_graphic();

    // The legacy path: through a vertex helper made from the mesh, which is
    // disposed also when the modification raises.
    void ModifyMesh(Mesh* mesh) override;
    void ModifyMesh(VertexHelper* vh) override = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    // Registered fields, in declaration order.
    Graphic* m_Graphic;

protected:
    void SetGraphicVerticesDirty();
};
} // namespace DerozEngine::UI
