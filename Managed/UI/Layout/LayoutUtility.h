#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Component;
class RectTransform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class ILayoutElement;

// The effective sizes of a rect transform from its layout elements: the
// highest priority with a non-negative wish wins, the larger value among
// equal priorities, the default without any wish. Axis 0 is horizontal.
class LayoutUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using Reader = float (*)(ILayoutElement* element);

    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    static float GetMinWidth(RectTransform* rect);
    // At least the minimum width.
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    static float GetLayoutProperty(RectTransform* rect, Reader property, float defaultValue);
    // 0 for a null or destroyed rect; the source is the winning element.
    static float GetLayoutProperty(RectTransform* rect, Reader property, float defaultValue, Component*& source);

    // The built-in readers, one per size.
    static float ReadMinWidth(ILayoutElement* element);
    static float ReadPreferredWidth(ILayoutElement* element);
    static float ReadFlexibleWidth(ILayoutElement* element);
    static float ReadMinHeight(ILayoutElement* element);
    static float ReadPreferredHeight(ILayoutElement* element);
    static float ReadFlexibleHeight(ILayoutElement* element);
};
} // namespace DerozEngine::UI
