#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine::EventSystems
{
// Base of every UI component: the engine's life-cycle and layout messages as
// overridable handlers (all empty here), and the activity test nearly every
// UI operation asks first.
class UIBehaviour : public MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled on a game object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}

    // Destroyed, or never created: equal to none under the engine's object
    // equality.
    bool IsDestroyed() { return DerozEngine::Object::op_Equality(this, nullptr); }
};
} // namespace DerozEngine::EventSystems
