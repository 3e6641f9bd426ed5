#pragma once

#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
// Wrapper of a UI canvas group: fades, disables or makes click-through a subtree.
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter
{
    DEROZ_MANAGED_CLASS()

public:
    float get_alpha();
    // Kept in 0..1 by the engine.
    void set_alpha(float value);
    bool get_interactable();
    void set_interactable(bool value);
    bool get_blocksRaycasts();
    void set_blocksRaycasts(bool value);
    bool get_ignoreParentGroups();
    // A group that does not block raycasts lets pointers through.
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
};
} // namespace DerozEngine
