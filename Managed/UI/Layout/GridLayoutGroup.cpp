#include "Managed/UI/Layout/GridLayoutGroup.h"

#include <limits>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/UI/SetPropertyUtility.h"

namespace DerozEngine::UI
{
namespace
{
constexpr int32_t kDrivenCell = 0x3F06;
} // namespace

void GridLayoutGroup::Construct()
{
    LayoutGroup::Construct();
    m_CellSize = Vector2(100.0f, 100.0f);
    m_ConstraintCount = 2;
}

void GridLayoutGroup::set_startCorner(const Corner value)
{
    if (SetPropertyUtility::SetStruct(m_StartCorner, value))
        SetDirty();
}

void GridLayoutGroup::set_startAxis(const Axis value)
{
    if (SetPropertyUtility::SetStruct(m_StartAxis, value))
        SetDirty();
}

void GridLayoutGroup::set_cellSize(const Vector2 value)
{
    if (SetPropertyUtility::SetStruct(m_CellSize, value))
        SetDirty();
}

void GridLayoutGroup::set_spacing(const Vector2 value)
{
    if (SetPropertyUtility::SetStruct(m_Spacing, value))
        SetDirty();
}

void GridLayoutGroup::set_constraint(const Constraint value)
{
    if (SetPropertyUtility::SetStruct(m_Constraint, value))
        SetDirty();
}

void GridLayoutGroup::set_constraintCount(const int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_ConstraintCount, Mathf::Max(1, value)))
        SetDirty();
}

int32_t GridLayoutGroup::ConstraintCount()
{
    return Mathf::Max(1, m_ConstraintCount);
}

int32_t GridLayoutGroup::LinesForConstraintCount()
{
    return Mathf::CeilToInt(static_cast<float>(m_RectChildren->get_Count()) / static_cast<float>(ConstraintCount()) -
                            0.001f);
}

int32_t GridLayoutGroup::CellsThatFit(const float size, const int32_t padding, const float cell, const float spacing)
{
    if (cell + spacing <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    return Mathf::Max(1, Mathf::FloorToInt((size - static_cast<float>(padding) + spacing + 0.001f) / (cell + spacing)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();

    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = ConstraintCount();
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = LinesForConstraintCount();
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(Mathf::Sqrt(static_cast<float>(m_RectChildren->get_Count())));
    }

    const float padding = static_cast<float>(NullCheck(m_Padding)->get_horizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    int32_t minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = LinesForConstraintCount();
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = ConstraintCount();
    else
    {
        const float width = NullCheck(get_rectTransform())->get_rect().get_width();
        const int32_t cellCountX =
            Mathf::Max(1, Mathf::FloorToInt((width - static_cast<float>(NullCheck(m_Padding)->get_horizontal()) +
                                             m_Spacing.x + 0.001f) /
                                            (m_CellSize.x + m_Spacing.x)));
        minRows = Mathf::CeilToInt(static_cast<float>(m_RectChildren->get_Count()) / static_cast<float>(cellCountX));
    }

    const float minSpace = static_cast<float>(NullCheck(m_Padding)->get_vertical()) +
                           (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(const int32_t axis)
{
    const int32_t count = m_RectChildren->get_Count();
    if (axis == 0)
    {
        for (int32_t index = 0; index < count; ++index)
        {
            RectTransform* const child = m_RectChildren->get_Item(index);
            m_Tracker.Add(this, child, kDrivenCell);
            NullCheck(child)->set_anchorMin(Vector2::get_up());
            child->set_anchorMax(Vector2::get_up());
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }

    const Rect rect = NullCheck(get_rectTransform())->get_rect();
    RectOffset* const padding = NullCheck(m_Padding);
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = ConstraintCount();
        cellCountY = LinesForConstraintCount();
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = ConstraintCount();
        cellCountX = LinesForConstraintCount();
    }
    else
    {
        cellCountX = CellsThatFit(rect.get_width(), padding->get_horizontal(), m_CellSize.x, m_Spacing.x);
        cellCountY = CellsThatFit(rect.get_height(), padding->get_vertical(), m_CellSize.y, m_Spacing.y);
    }

    // A fixed count far above the children rounds the other count down to 0:
    // a line still holds one cell.
    const float countFloat = static_cast<float>(count);
    int32_t cellsPerMainAxis = 0;
    int32_t actualCellCountX = 0;
    int32_t actualCellCountY = 0;
    if (m_StartAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = Mathf::Max(1, cellCountX);
        actualCellCountX = Mathf::Clamp(cellCountX, 1, count);
        actualCellCountY =
            Mathf::Clamp(cellCountY, 1, Mathf::CeilToInt(countFloat / static_cast<float>(cellsPerMainAxis)));
    }
    else
    {
        cellsPerMainAxis = Mathf::Max(1, cellCountY);
        actualCellCountY = Mathf::Clamp(cellCountY, 1, count);
        actualCellCountX =
            Mathf::Clamp(cellCountX, 1, Mathf::CeilToInt(countFloat / static_cast<float>(cellsPerMainAxis)));
    }

    const Vector2 requiredSpace(
        static_cast<float>(actualCellCountX) * m_CellSize.x + static_cast<float>(actualCellCountX - 1) * m_Spacing.x,
        static_cast<float>(actualCellCountY) * m_CellSize.y + static_cast<float>(actualCellCountY - 1) * m_Spacing.y);
    const Vector2 startOffset(GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y));

    const int32_t corner = static_cast<int32_t>(m_StartCorner);
    for (int32_t index = 0; index < count; ++index)
    {
        int32_t positionX = 0;
        int32_t positionY = 0;
        if (m_StartAxis == Axis::Horizontal)
        {
            positionX = index % cellsPerMainAxis;
            positionY = index / cellsPerMainAxis;
        }
        else
        {
            positionX = index / cellsPerMainAxis;
            positionY = index % cellsPerMainAxis;
        }
        if (corner % 2 == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (corner / 2 == 1)
            positionY = actualCellCountY - 1 - positionY;

        RectTransform* const child = m_RectChildren->get_Item(index);
        SetChildAlongAxis(child, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY),
                          m_CellSize.y);
    }
}
} // namespace DerozEngine::UI
