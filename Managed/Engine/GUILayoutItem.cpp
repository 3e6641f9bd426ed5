/*
 * Works out the size limits of a word-wrapped layout entry by measuring its content with its
 * style. Width comes first: CalcHeight measures against rect.m_Width, so the layout must have
 * assigned the rectangle before calling it.
 */
#include "Managed/Engine/GUILayoutItem.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine
{
GUIWrappedTextSizer* GUIWrappedTextSizer::New(GUIContent* content, GUIStyle* style, const float forcedMinHeight,
                                              const float forcedMaxHeight)
{
    GUIWrappedTextSizer* const sizer = ManagedNew<GUIWrappedTextSizer>();
    sizer->m_Content = content;
    sizer->m_Style = style;
    sizer->m_ForcedMinHeight = forcedMinHeight;
    sizer->m_ForcedMaxHeight = forcedMaxHeight;
    return sizer;
}

void GUIWrappedTextSizer::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    if (m_Style == nullptr)
        ThrowNullReferenceException();
    float styleMin = 0.0f;
    float styleMax = 0.0f;
    m_Style->CalcMinMaxWidth(m_Content, &styleMin, &styleMax);
    // Zero means not set, so a limit that already has a value is kept.
    if (minWidth == 0.0f)
        minWidth = styleMin;
    if (maxWidth == 0.0f)
        maxWidth = styleMax;
}

void GUIWrappedTextSizer::CalcHeight()
{
    if (m_ForcedMinHeight != 0.0f && m_ForcedMaxHeight != 0.0f)
        return;
    if (m_Style == nullptr)
        ThrowNullReferenceException();
    const float height = m_Style->CalcHeight(m_Content, rect.m_Width);
    // With a forced minimum of 20, no forced maximum and a measured height of 50, the limits
    // become 20 and 50.
    minHeight = m_ForcedMinHeight != 0.0f ? m_ForcedMinHeight : height;
    maxHeight = m_ForcedMaxHeight != 0.0f ? m_ForcedMaxHeight : height;
}
} // namespace DerozEngine
