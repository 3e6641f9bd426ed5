/*
 * Searches the hierarchy on behalf of masks and passes their changes on to the components below
 * them. The two notify methods walk down through a shared helper and pick their targets by
 * interface, while the other methods walk up to canvases, stencil masks or rectangular masks. A
 * stencil depth takes two steps: FindRootSortOverrideCanvas gives the level to stop at, and
 * GetStencilDepth counts up to it. Temporary lists are borrowed from ListPool and given back
 * before the method returns.
 */
#include "Managed/UI/Graphics/MaskUtilities.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/MaskInterfaces.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Layout/UIComponentQueries.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
namespace
{
// The components below the owner's object, without its own object's.
template <class Apply>
void ForEachComponentBelow(Component* owner, const Apply& apply)
{
    ComponentList* const components = ListPool<Component*>::Get();
    GameObject* const ownObject = NullCheck(owner)->get_gameObject();
    ownObject->GetComponentsInChildren<Component>(false, components);
    for (int32_t index = 0; index < components->get_Count(); ++index)
    {
        Component* const component = components->get_Item(index);
        // The graphic on the mask's own object needs no notice from here: Mask::OnEnable and
        // Mask::OnDisable dirty it directly.
        if (component == nullptr || SameObject(component->get_gameObject(), ownObject))
            continue;
        apply(component);
    }
    ListPool<Component*>::Release(components);
}
} // namespace

void MaskUtilities::NotifyStencilStateChanged(Component* mask)
{
    ForEachComponentBelow(mask,
                          [](Component* component)
                          {
                              // The cast gives null for a component that is not maskable, which is
                              // then passed over.
                              if (IMaskable* const maskable = dynamic_cast<IMaskable*>(component))
                                  maskable->RecalculateMasking();
                          });
}

void MaskUtilities::Notify2DMaskStateChanged(Component* mask)
{
    ForEachComponentBelow(mask,
                          [](Component* component)
                          {
                              if (IClippable* const clippable = dynamic_cast<IClippable*>(component))
                                  clippable->RecalculateClipping();
                          });
}

Transform* MaskUtilities::FindRootSortOverrideCanvas(Transform* start)
{
    ListPool<Canvas*>::ListType* const canvases = ListPool<Canvas*>::Get();
    NullCheck(start)->get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    Canvas* found = nullptr;
    for (int32_t index = 0; index < canvases->get_Count(); ++index)
    {
        // found keeps the last canvas looked at. With canvases A, B and C going upward, the loop
        // stops at B if B is the first to override sorting; if none does, it ends on C, the
        // outermost.
        found = canvases->get_Item(index);
        if (found->get_overrideSorting())
            break;
    }
    ListPool<Canvas*>::Release(canvases);
    return found != nullptr ? found->get_transform() : nullptr;
}

int32_t MaskUtilities::GetStencilDepth(Transform* transform, Transform* stopAfter)
{
    int32_t depth = 0;
    // A transform that is itself the stop level has no level above it that counts.
    if (SameObject(transform, stopAfter))
        return depth;

    ListPool<Mask*>::ListType* const masks = ListPool<Mask*>::Get();
    // Starts at the parent, so a mask does not count itself: an outermost mask gets depth 0.
    for (Transform* t = NullCheck(transform)->get_parent(); !IsNone(t); t = t->get_parent())
    {
        t->GetComponents<Mask>(masks);
        for (int32_t index = 0; index < masks->get_Count(); ++index)
        {
            Mask* const mask = masks->get_Item(index);
            if (mask == nullptr || !mask->IsActive())
                continue;
            Graphic* const graphic = mask->get_graphic();
            if (!IsNone(graphic) && graphic->IsActive())
            {
                ++depth;
                // A level adds one at most, however many masks sit on its object.
                break;
            }
        }
        // Tested after counting, so a mask on the stop level's own object is included. With a null
        // stopAfter the climb goes on to the root.
        if (SameObject(t, stopAfter))
            break;
    }
    ListPool<Mask*>::Release(masks);
    return depth;
}

RectMask2D* MaskUtilities::GetRectMaskForClippable(IClippable* transform)
{
    ListPool<RectMask2D*>::ListType* const masks = ListPool<RectMask2D*>::Get();
    NullCheck(NullCheck(transform)->get_rectTransform())
        ->get_gameObject()
        ->GetComponentsInParent<RectMask2D>(false, masks);
    // Only an enabled mask clips: a disabled one would leave its targets
    // clipped to its last rectangle, and hide the enabled masks above.
    RectMask2D* nearest = nullptr;
    for (int32_t index = 0; index < masks->get_Count() && nearest == nullptr; ++index)
    {
        RectMask2D* const mask = masks->get_Item(index);
        if (mask->get_isActiveAndEnabled())
            nearest = mask;
    }
    ListPool<RectMask2D*>::Release(masks);
    return nearest;
}

void MaskUtilities::GetRectMasksForClip(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* masks)
{
    // The list belongs to the caller and must not be null; its old contents are dropped first.
    NullCheck(masks)->Clear();
    NullCheck(clipper)->get_gameObject()->GetComponentsInParent<RectMask2D>(false, masks);
}
} // namespace DerozEngine::UI
