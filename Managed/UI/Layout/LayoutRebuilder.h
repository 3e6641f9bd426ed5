#pragma once

#include <cstdint>

#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Managed/UI/Layout/UIComponentQueries.h"

namespace DerozEngine
{
class RectTransform;
}

namespace DerozEngine::UI
{
template <class T>
class ObjectPool;

// Rebuilds the layout under one root in the canvas update's layout stage:
// the horizontal input and control passes, then the vertical ones. Two
// rebuilders of one root are equal (by the root's hash), so the layout queue
// holds one per root. Rebuilders come from a pool and return to it when the
// layout stage completes. Main thread only.
class LayoutRebuilder final : public System::Object, public ICanvasElement
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}

    // Queues the layout root above the rect: the highest ancestor reached
    // through enabled layout groups, else the rect itself when it has an
    // enabled controller.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // The whole layout under the root at once; nothing is queued.
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    static void ReapplyDrivenProperties(RectTransform* driven);
    static void StripDisabledBehavioursFromList(ComponentList* components);

    void Initialize(RectTransform* controller);
    void Clear();

    void Rebuild(CanvasUpdate executing) override;
    Transform* get_transform() override;
    bool IsDestroyed() override;
    void LayoutComplete() override;
    void GraphicUpdateComplete() override {}

    int32_t GetHashCode() override { return m_CachedHashFromTransform; }
    // Another rebuilder of the same root; a null argument raises.
    bool Equals(System::Object* obj) override;
    System::String* ToString() override;

    // The pool's release action.
    static void ClearRebuilder(LayoutRebuilder* rebuilder) { NullCheck(rebuilder)->Clear(); }

    // Registered fields, in declaration order.
    RectTransform* m_ToRebuild;
    int32_t m_CachedHashFromTransform;

    static ObjectPool<LayoutRebuilder>* s_Rebuilders;

private:
    using ComponentAction = void (*)(Component* component);

    // The pool, and the subscription to the driven-properties event; once.
    static ObjectPool<LayoutRebuilder>* Rebuilders();
    static bool ValidLayoutGroup(RectTransform* parent, ComponentList* components);
    static bool ValidController(RectTransform* layoutRoot, ComponentList* components);
    static void MarkLayoutRootForRebuild(RectTransform* controller);
    // Children first; a rect without an enabled layout element ends the descent.
    static void PerformLayoutCalculation(RectTransform* rect, ComponentAction action);
    // Parents first, self controllers before the others; a rect without an
    // enabled controller ends the descent.
    static void PerformLayoutControl(RectTransform* rect, ComponentAction action);
};
} // namespace DerozEngine::UI
