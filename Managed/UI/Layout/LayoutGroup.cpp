/*
 * Gives layout groups their shared steps: gather the children that take part, store size totals
 * per axis, work out where the content starts and place each child. The horizontal calculation
 * must run first in a rebuild, because it refills the child list and drops the old driven-property
 * claims. Property changes and callbacks mark the layout through LayoutRebuilder.
 */
#include "Managed/UI/Layout/LayoutGroup.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/UIComponentQueries.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
namespace
{
// Anchors, anchored position and size delta.
constexpr int32_t kDrivenPlacement = 0x3F06;
} // namespace

void LayoutGroup::Construct()
{
    m_Padding = RectOffset::New();
    m_RectChildren = ManagedNew<RectList>();
    m_RectChildren->Construct();
}

void LayoutGroup::set_padding(RectOffset* value)
{
    if (SetPropertyUtility::SetClass(m_Padding, value))
        SetDirty();
}

void LayoutGroup::set_childAlignment(const TextAnchor value)
{
    if (SetPropertyUtility::SetStruct(m_ChildAlignment, value))
        SetDirty();
}

RectTransform* LayoutGroup::get_rectTransform()
{
    // Looked up on first use and again whenever the cached reference is none.
    if (IsNone(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    m_RectChildren->Clear();
    ComponentList* const ignorers = ListPool<Component*>::Get();
    RectTransform* const rect = get_rectTransform();
    for (int32_t index = 0; index < NullCheck(rect)->get_childCount(); ++index)
    {
        RectTransform* const child = dynamic_cast<RectTransform*>(rect->GetChild(index));
        // Children without a RectTransform and inactive children get no place and add nothing to
        // the totals.
        if (IsNone(child) || !child->get_gameObject()->get_activeInHierarchy())
            continue;

        GetComponentsOfClass(child, ILayoutIgnorer::s_Class, ignorers);
        if (ignorers->get_Count() == 0)
        {
            m_RectChildren->Add(child);
            continue;
        }
        // One ignorer that takes part is enough.
        for (int32_t ignorer = 0; ignorer < ignorers->get_Count(); ++ignorer)
        {
            if (!dynamic_cast<ILayoutIgnorer&>(*NullCheck(ignorers->get_Item(ignorer))).get_ignoreLayout())
            {
                m_RectChildren->Add(child);
                // Stops after the first vote to take part, so the child is added once. With
                // ignorers answering true and false it is added; with true and true it is left
                // out.
                break;
            }
        }
    }
    ListPool<Component*>::Release(ignorers);
    // Lets go of children that have left the list; SetChildAlongAxis claims the remaining ones
    // again as it places them.
    m_Tracker.Clear();
}

float LayoutGroup::GetTotalMinSize(const int32_t axis)
{
    return m_TotalMinSize.get_Item(axis);
}

float LayoutGroup::GetTotalPreferredSize(const int32_t axis)
{
    return m_TotalPreferredSize.get_Item(axis);
}

float LayoutGroup::GetTotalFlexibleSize(const int32_t axis)
{
    return m_TotalFlexibleSize.get_Item(axis);
}

void LayoutGroup::SetLayoutInputForAxis(const float totalMin, const float totalPreferred, const float totalFlexible,
                                        const int32_t axis)
{
    // Writes one axis only; the totals of the other axis stay as they were.
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

float LayoutGroup::GetStartOffset(const int32_t axis, const float requiredSpaceWithoutPadding)
{
    RectOffset* const padding = NullCheck(m_Padding);
    const float requiredSpace = requiredSpaceWithoutPadding +
                                static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const float availableSpace = NullCheck(get_rectTransform())->get_rect().get_size().get_Item(axis);
    const float surplusSpace = availableSpace - requiredSpace;
    const int32_t alignment = static_cast<int32_t>(m_ChildAlignment);
    // Column (remainder) and row (quotient) of the alignment become 0, 0.5 or 1. Value 5 gives 5 %
    // 3 = 2, so 1.0 horizontally, and 5 / 3 = 1, so 0.5 vertically.
    const float alignmentOnAxis = static_cast<float>(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    // With width 200, left padding 10, horizontal padding 20 and content 100, the surplus is 80; a
    // factor of 0.5 starts the content at 10 + 40 = 50. Content of 240 has a surplus of -60 and
    // starts at -20.
    return static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top()) + surplusSpace * alignmentOnAxis;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, const int32_t axis, const float pos, const float size)
{
    if (IsNone(rect))
        return;
    // The claim covers the same properties for either axis, so placing a child on one axis already
    // claims both.
    m_Tracker.Add(this, rect, kDrivenPlacement);
    // On axis 1 the position counts from the top edge, so a larger value lies further down.
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

bool LayoutGroup::get_isRootLayoutGroup()
{
    Transform* const parent = get_transform()->get_parent();
    if (parent == nullptr)
        return true;
    ComponentList* const groups = ListPool<Component*>::Get();
    GetComponentsOfClass(parent, ILayoutGroup::s_Class, groups);
    const bool root = groups->get_Count() == 0;
    ListPool<Component*>::Release(groups);
    return root;
}

void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    // Releases the children, then marks directly instead of through SetDirty, whose IsActive test
    // could swallow the request.
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    // A nested group is sized by the group on its parent, so only a root group answers a size
    // change with a new request.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup::OnTransformChildrenChanged()
{
    SetDirty();
}
} // namespace DerozEngine::UI
