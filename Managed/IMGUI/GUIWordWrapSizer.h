#pragma once

#include "Managed/IMGUI/GUILayoutEntry.h"

namespace DerozEngine
{
class GUIContent;

// The entry of word-wrapped content: its widths come from the content when
// no option fixed them, and its height from the width the layout gave it
// unless an option forced it.
class GUIWordWrapSizer final : public GUILayoutEntry
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: keeps a copy of content (null raises
    // NullReferenceException); the heights the options leave are forced.
    void Construct(GUIStyle* style, GUIContent* content, GUILayoutOptions* options);
    static GUIWordWrapSizer* New(GUIStyle* style, GUIContent* content, GUILayoutOptions* options);

    void CalcWidth() override;
    void CalcHeight() override;

    GUIContent* m_Content;
    float m_ForcedMinHeight;
    float m_ForcedMaxHeight;
};
} // namespace DerozEngine
