#pragma once

#include "Managed/IMGUI/GUILayoutGroup.h"

namespace DerozEngine
{
// A layout group whose content may be larger than the group: the content
// keeps its own range (calc sizes), the group takes what its parent gives,
// and the scrollbars' fixed sizes and margins are reserved when needed.
class GUIScrollGroup final : public GUILayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: both directions scroll.
    void Construct();
    static GUIScrollGroup* New();

    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;

    float calcMinWidth;
    float calcMaxWidth;
    float calcMinHeight;
    float calcMaxHeight;
    float clientWidth;
    float clientHeight;
    bool allowHorizontalScroll;
    bool allowVerticalScroll;
    bool needsHorizontalScrollbar;
    GUIStyle* horizontalScrollbar;
    GUIStyle* verticalScrollbar;
};
} // namespace DerozEngine
