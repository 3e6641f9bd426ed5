#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/Layout/LayoutGroup.h"

namespace DerozEngine::UI
{
// Places its children in cells of one size, line by line from a start
// corner. It never stretches (flexible -1): the width decides the columns,
// and its height follows from the width of the horizontal pass.
class GridLayoutGroup final : public LayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    // Field initialisers: 100 x 100 cells, a count of 2.
    void Construct();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value);
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value);
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value);
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value);
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value);
    int32_t get_constraintCount() { return m_ConstraintCount; }
    // Stores at least 1.
    void set_constraintCount(int32_t value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Sizes every cell; nothing is placed yet.
    void SetLayoutHorizontal() override;
    // Places every child on both axes.
    void SetLayoutVertical() override;

    // Registered fields, in declaration order.
    Corner m_StartCorner;
    Axis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    Constraint m_Constraint;
    int32_t m_ConstraintCount;

private:
    void SetCellsAlongAxis(int32_t axis);
    // The fixed count, at least 1 also when scene data stored less.
    int32_t ConstraintCount();
    // Lines needed for the children at the fixed count per line.
    int32_t LinesForConstraintCount();
    // How many cells of the axis fit into the size; unbounded when a cell and
    // its spacing take no room.
    int32_t CellsThatFit(float size, int32_t padding, float cell, float spacing);
};
} // namespace DerozEngine::UI
