/*
 * Sizes a layout entry whose height depends on its width, so the calls have an order. Construct
 * applies the options, CalcWidth settles the width limits, the layout then sets rect, and
 * CalcHeight measures the content at that width. Zero stands for a limit that no option has set.
 */
#include "Managed/IMGUI/GUIWordWrapSizer.h"

#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine
{
void GUIWordWrapSizer::Construct(GUIStyle* const style, GUIContent* const content, GUILayoutOptions* const options)
{
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, style);
    m_Content = ManagedNew<GUIContent>();
    m_Content->Construct(content);
    ApplyOptions(options);
    // CalcHeight overwrites minHeight and maxHeight, so the option values are kept apart here,
    // once ApplyOptions has set them.
    m_ForcedMinHeight = minHeight;
    m_ForcedMaxHeight = maxHeight;
}

GUIWordWrapSizer* GUIWordWrapSizer::New(GUIStyle* const style, GUIContent* const content,
                                        GUILayoutOptions* const options)
{
    GUIWordWrapSizer* const sizer = ManagedNew<GUIWordWrapSizer>();
    sizer->Construct(style, content, options);
    return sizer;
}

void GUIWordWrapSizer::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float styleMin = 0.0f;
    float styleMax = 0.0f;
    m_Style->CalcMinMaxWidth(m_Content, &styleMin, &styleMax);
    // With minWidth 100 and maxWidth 0, only maxWidth is taken from the style.
    if (minWidth == 0.0f)
        minWidth = styleMin;
    if (maxWidth == 0.0f)
        maxWidth = styleMax;
}

void GUIWordWrapSizer::CalcHeight()
{
    if (m_ForcedMinHeight != 0.0f && m_ForcedMaxHeight != 0.0f)
        return;
    const float height = m_Style->CalcHeight(m_Content, rect.m_Width);
    minHeight = m_ForcedMinHeight != 0.0f ? m_ForcedMinHeight : height;
    maxHeight = m_ForcedMaxHeight != 0.0f ? m_ForcedMaxHeight : height;
}
} // namespace DerozEngine
