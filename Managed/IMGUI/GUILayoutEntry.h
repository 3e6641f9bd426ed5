#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GUILayoutOption;
class RectOffset;

using GUILayoutOptions = System::ArrayOf<GUILayoutOption*>;

// One rectangle request of automatic layout: a size range, stretch weights,
// a style (never null once constructed) and the rectangle the layout run
// gives it.
class GUILayoutEntry : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors: a null style becomes the empty style; the form
    // with options keeps a null style, which raises NullReferenceException.
    void Construct(float minimumWidth, float maximumWidth, float minimumHeight, float maximumHeight, GUIStyle* style);
    void Construct(float minimumWidth, float maximumWidth, float minimumHeight, float maximumHeight, GUIStyle* style,
                   GUILayoutOptions* options);
    // The constructor with options for a style whose settings are read. No
    // option pass does anything without options.
    void Construct(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                   const float maximumHeight, GUIStyle* const style, GUILayoutOptions* const options,
                   const GUIStyleLayoutSettings& settings)
    {
        rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
        minWidth = minimumWidth;
        maxWidth = maximumWidth;
        minHeight = minimumHeight;
        maxHeight = maximumHeight;
        ApplyStretchSettings(style, settings);
        if (options != nullptr)
            ApplyOptions(options);
    }
    static GUILayoutEntry* New(float minimumWidth, float maximumWidth, float minimumHeight, float maximumHeight,
                               GUIStyle* style, GUILayoutOptions* options);

    GUIStyle* get_style() { return m_Style; }
    // Stores the style and applies its settings.
    void set_style(GUIStyle* value);

    virtual RectOffset* get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(const float x, const float width)
    {
        rect.m_XMin = x;
        rect.m_Width = width;
    }
    virtual void SetVertical(const float y, const float height)
    {
        rect.m_YMin = y;
        rect.m_Height = height;
    }
    virtual void ApplyStyleSettings(GUIStyle* style);
    virtual void ApplyOptions(GUILayoutOptions* options);
    System::String* ToString() override;

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    GUIStyle* m_Style;
    // The margin edges the sizing passes of a layout run read (left and right
    // on the width pass, top and bottom on the height pass), each pair stamped
    // with its run (0: none), for that run's placing passes. An entry with its
    // style's margin has all four read on the width pass.
    uint64_t m_PassRun[2] = {};
    int32_t m_RunMargin[4] = {};

    inline static Rect kDummyRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // Depth of the diagnostic text's indentation.
    inline static int32_t indent = 0;

protected:
    // The stretch flags of the style's settings; the style stored.
    void ApplyStretchSettings(GUIStyle* const style, const GUIStyleLayoutSettings& settings)
    {
        stretchWidth = settings.fixedWidth == 0.0f && settings.stretchWidth != 0 ? 1 : 0;
        stretchHeight = settings.fixedHeight == 0.0f && settings.stretchHeight != 0 ? 1 : 0;
        m_Style = style;
    }
    // The diagnostic line without the trailing group details.
    void AppendText(char* buffer, size_t size);
};
} // namespace DerozEngine
