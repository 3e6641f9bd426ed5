/*
 * Answers how large a rect wants to be by polling the layout elements on its game object. The axis
 * versions pick a width or height query, and each of those hands a small reader function to
 * GetLayoutProperty, which does the selection by priority and value. Nothing is cached, so each
 * query collects the components again and reflects what the elements report at that moment.
 */
#include "Managed/UI/Layout/LayoutUtility.h"

#include <climits>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/UIComponentQueries.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
float LayoutUtility::ReadMinWidth(ILayoutElement* element)
{
    return element->get_minWidth();
}

float LayoutUtility::ReadPreferredWidth(ILayoutElement* element)
{
    return element->get_preferredWidth();
}

float LayoutUtility::ReadFlexibleWidth(ILayoutElement* element)
{
    return element->get_flexibleWidth();
}

float LayoutUtility::ReadMinHeight(ILayoutElement* element)
{
    return element->get_minHeight();
}

float LayoutUtility::ReadPreferredHeight(ILayoutElement* element)
{
    return element->get_preferredHeight();
}

float LayoutUtility::ReadFlexibleHeight(ILayoutElement* element)
{
    return element->get_flexibleHeight();
}

float LayoutUtility::GetMinSize(RectTransform* rect, const int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, const int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, const int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ReadMinWidth, 0.0f);
}

// Two separate searches, so the minimum and the preferred width may come from different
// components. With a minimum of 100 and a preferred width of 80 the result is 100.
float LayoutUtility::GetPreferredWidth(RectTransform* rect)
{
    return Mathf::Max(GetLayoutProperty(rect, &ReadMinWidth, 0.0f), GetLayoutProperty(rect, &ReadPreferredWidth, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ReadFlexibleWidth, 0.0f);
}

float LayoutUtility::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ReadMinHeight, 0.0f);
}

float LayoutUtility::GetPreferredHeight(RectTransform* rect)
{
    return Mathf::Max(GetLayoutProperty(rect, &ReadMinHeight, 0.0f),
                      GetLayoutProperty(rect, &ReadPreferredHeight, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &ReadFlexibleHeight, 0.0f);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, const Reader property, const float defaultValue)
{
    Component* source = nullptr;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, const Reader property, const float defaultValue,
                                       Component*& source)
{
    // Cleared before the null check, so the caller's variable is defined on each return; it stays
    // null when the default is the answer.
    source = nullptr;
    // Returns before a list is taken from the pool, so there is nothing to release on this path.
    if (IsNone(rect))
        return 0.0f;
    float best = defaultValue;
    // The lowest possible value, so the first accepted wish with a higher priority replaces the
    // default even when it is smaller than the default.
    int32_t bestPriority = INT32_MIN;
    ComponentList* const components = ListPool<Component*>::Get();
    GetComponentsOfClass(rect, ILayoutElement::s_Class, components);
    for (int32_t index = 0; index < components->get_Count(); ++index)
    {
        Component* const component = components->get_Item(index);
        Behaviour* const behaviour = dynamic_cast<Behaviour*>(component);
        // Components that are not behaviours have no enabled state and always take part.
        if (behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
            continue;
        ILayoutElement* const element = dynamic_cast<ILayoutElement*>(component);
        const int32_t priority = NullCheck(element)->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        // Read only after the priority test, so elements that are already outranked are not asked
        // for a size.
        const float value = property(element);
        // Skipped before bestPriority changes, so an element without a wish does not block lower
        // ones: priority 1 answering -1 and priority 0 answering 50 give 50.
        if (value < 0.0f)
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = component;
        }
        else if (value > best)
        {
            best = value;
            source = component;
        }
    }
    ListPool<Component*>::Release(components);
    return best;
}
} // namespace DerozEngine::UI
