/*
 * Sets up the size limits and stretch factors of one layout rectangle and can print them as a line
 * of text. Values are applied in layers: the caller's limits first, then the style's stretch
 * settings, then the options in array order, with later layers overriding earlier ones. The
 * rectangle itself stays at zero during construction.
 */
#include "Managed/IMGUI/GUILayoutEntry.h"

#include <cstdio>

#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
void GUILayoutEntry::Construct(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                               const float maximumHeight, GUIStyle* const style)
{
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    minWidth = minimumWidth;
    maxWidth = maximumWidth;
    minHeight = minimumHeight;
    maxHeight = maximumHeight;
    // A null style is replaced here by the empty one; the overload with options passes it on, and
    // set_style then throws NullReferenceException.
    set_style(style != nullptr ? style : GUIStyle::get_none());
}

void GUILayoutEntry::Construct(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                               const float maximumHeight, GUIStyle* const style, GUILayoutOptions* const options)
{
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    minWidth = minimumWidth;
    maxWidth = maximumWidth;
    minHeight = minimumHeight;
    maxHeight = maximumHeight;
    set_style(style);
    // Has to follow set_style, whose stretch settings would otherwise overwrite those chosen by
    // the options.
    ApplyOptions(options);
}

GUILayoutEntry* GUILayoutEntry::New(const float minimumWidth, const float maximumWidth, const float minimumHeight,
                                    const float maximumHeight, GUIStyle* const style, GUILayoutOptions* const options)
{
    GUILayoutEntry* const entry = ManagedNew<GUILayoutEntry>();
    entry->Construct(minimumWidth, maximumWidth, minimumHeight, maximumHeight, style, options);
    return entry;
}

void GUILayoutEntry::set_style(GUIStyle* const value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

RectOffset* GUILayoutEntry::get_margin()
{
    return m_Style->get_margin();
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* const style)
{
    if (style == nullptr)
        ThrowNullReferenceException();
    ApplyStretchSettings(style, style->GetLayoutSettings());
}

void GUILayoutEntry::ApplyOptions(GUILayoutOptions* const options)
{
    // No options leaves the entry as built, and the limit check at the end is skipped too.
    if (options == nullptr)
        return;
    for (int32_t index = 0; index < options->Length(); ++index)
    {
        const GUILayoutOption* const option = options->Data()[index];
        // Throws partway through: options ahead of the null element have already been applied.
        if (option == nullptr)
            ThrowNullReferenceException();
        switch (option->type)
        {
        case GUILayoutOption::fixedWidth:
            minWidth = maxWidth = option->GetFloat();
            stretchWidth = 0;
            break;
        case GUILayoutOption::fixedHeight:
            minHeight = maxHeight = option->GetFloat();
            stretchHeight = 0;
            break;
        case GUILayoutOption::minWidth:
            minWidth = option->GetFloat();
            // The newest option wins and drags the other limit along: with limits 50..80, a
            // minimum of 100 gives 100..100, while a maximum of 40 gives 40..40.
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case GUILayoutOption::maxWidth:
            maxWidth = option->GetFloat();
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutOption::minHeight:
            minHeight = option->GetFloat();
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutOption::maxHeight:
            maxHeight = option->GetFloat();
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutOption::stretchWidth:
            stretchWidth = option->GetInt();
            break;
        case GUILayoutOption::stretchHeight:
            stretchHeight = option->GetInt();
            break;
        default:
            break;
        }
    }
    // Catches limits that arrived reversed from the constructor: 40..20 becomes 40..40. A maximum
    // of 0 is exempt, so 30..0 stays as it is.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

void GUILayoutEntry::AppendText(char* const buffer, const size_t size)
{
    // "NULL" remains in place when there is no style or the style has no name.
    char name[128] = "NULL";
    if (m_Style != nullptr)
    {
        if (System::String* const styleName = m_Style->get_name())
            ManagedStringToUtf8(styleName, name, sizeof(name));
    }
    int written = 0;
    // Stops one short of the end, so the terminator fits even when the indent exceeds the buffer.
    for (int32_t level = 0; level < indent && written + 1 < static_cast<int>(size); ++level)
        buffer[written++] = ' ';
    // The rectangle is printed as edges, x pair first: one at (10, 20) sized 100 by 30 reads
    // (10,110,20,50). A " +" after a range marks a stretching axis. snprintf cuts text that does
    // not fit and still terminates it.
    std::snprintf(buffer + written, size - static_cast<size_t>(written), "%s %s (%g,%g,%g,%g) [%g..%g]%s [%g..%g]%s",
                  name, GetManagedClass()->name.c_str(), double(rect.m_XMin), double(rect.get_xMax()),
                  double(rect.m_YMin), double(rect.get_yMax()), double(minWidth), double(maxWidth),
                  stretchWidth != 0 ? " +" : "", double(minHeight), double(maxHeight), stretchHeight != 0 ? " +" : "");
}

System::String* GUILayoutEntry::ToString()
{
    char text[512];
    AppendText(text, sizeof(text));
    return System::String::NewUtf8(text);
}
} // namespace DerozEngine
