/*
 * Forwards each layout pass to the inherited helpers with axis 0 for horizontal or 1 for vertical;
 * only the horizontal input pass runs LayoutGroup's version first.
 */
#include "Managed/UI/Layout/VerticalLayoutGroup.h"

namespace DerozEngine::UI
{
void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}

void VerticalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}

void VerticalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}
} // namespace DerozEngine::UI
