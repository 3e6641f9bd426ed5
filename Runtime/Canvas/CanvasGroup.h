#pragma once

#include <cstdint>

#include "Runtime/Objects/Behaviours/Behaviour.h"

class Transform;

namespace UI
{

// Fades, disables or makes click-through a whole UI subtree: its alpha
// multiplies the alpha of everything drawn below it. The managed UI reads
// the two flags; the canvas combines the alphas when it batches.
class CanvasGroup : public Behaviour
{
public:
    static constexpr int32_t kClassID = 225;

    explicit CanvasGroup(MemoryLabel label);

    // Unless both mode bits 0 and 2 are set, the subtree is told.
    void PostLoadSetup(int mode) override;
    // The alpha is kept in 0..1.
    void CheckConsistency() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    // The comparison is made before clamping into 0..1; a NaN leaves the group as it is.
    void SetAlpha(float alpha);
    void SetInteractable(bool interactable);
    void SetBlocksRaycasts(bool blocksRaycasts);

    // Broadcasts "OnCanvasGroupChanged" below the game object when it is
    // active in the hierarchy.
    void NotifyChanged();

    static void RegisterClassInfo();
    // The hierarchy-change message handlers.
    static void InitializeClass();

protected:
    void AddToManager() override { NotifyChanged(); }
    void RemoveFromManager() override { NotifyChanged(); }

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};

// The product of the enabled groups' alphas from `from` up to `stop`
// (excluded; null walks to the root), times factor. The first group found
// on each game object counts; one that ignores parent groups ends the walk
// and its product is returned without the factor.
float GetCanvasGroupAlphaBetween(const Transform& from, const Transform* stop, float factor);

} // namespace UI
