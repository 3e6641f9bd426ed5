#pragma once

#include "Managed/Engine/IMGUI/GUIStyle.h"
#include "Managed/Engine/IMGUI/GUIUtility.h"
#include "Managed/Engine/Rect.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// One entry of an immediate-mode layout: its size limits, the rectangle it
// was given and the style it is drawn in.
class GUILayoutItem : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    GUIStyle* m_Style;
};

// A layout entry of word-wrapped content: its height follows the entry's
// width; forced heights (0: not forced) replace the measured one.
class GUIWrappedTextSizer final : public GUILayoutItem
{
    DEROZ_MANAGED_CLASS()

public:
    static GUIWrappedTextSizer* New(GUIContent* content, GUIStyle* style, float forcedMinHeight, float forcedMaxHeight);

    void CalcWidth() override;
    void CalcHeight() override;

    GUIContent* m_Content;
    float m_ForcedMinHeight;
    float m_ForcedMaxHeight;
};
} // namespace DerozEngine
