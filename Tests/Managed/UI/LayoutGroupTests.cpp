/*
 * Builds small trees of rects, runs the layout components over them and compares the resulting
 * sizes and insets with worked values. The fixture makes boxes and children with size wishes; a
 * case then calls Rebuild, which lays out one root at once, or PerformUpdate, which works off the
 * shared queue of marked roots. Queue counts mean something only once a PerformUpdate has emptied
 * the queue, as SetUp does before each test. The helpers near the end read attributes from class
 * metadata instead, for the check on menu paths, former field names and defaults.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/AspectRatioFitter.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

namespace
{
using DerozEngine::TextAnchor;
using DerozEngine::Vector2;
using DerozEngine::UI::AspectRatioFitter;
using DerozEngine::UI::ContentSizeFitter;
using DerozEngine::UI::GridLayoutGroup;
using DerozEngine::UI::HorizontalLayoutGroup;
using DerozEngine::UI::LayoutElement;
using DerozEngine::UI::LayoutRebuilder;
using DerozEngine::UI::VerticalLayoutGroup;

// Where a child ended up inside its group: insets from the group's left and
// top edges and the size.
struct Placement
{
    float left;
    // Grows downwards, opposite to the y of a rect's position.
    float top;
    float width;
    float height;
};

// The queue of marked roots belongs to one registry instance, not to the fixture, so a mark left
// by one step of a test still counts in the next until PerformUpdate runs.
class LayoutGroupTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        // The base builds the scene first; the update after it works off whatever that queued, so
        // a test that counts queued roots starts from 0.
        UIGraphicSceneTest::SetUp();
        PerformUpdate();
    }

    // A root rect of the size, its lower-left corner at the origin.
    Deroz::GameObject& MakeBox(const char* name, Deroz::GameObject* parent, const float width, const float height)
    {
        Deroz::GameObject& box = MakeUI(name, parent, {});
        SetRect(box, 0.0f, 0.0f, width, height);
        return box;
    }

    // A child with a layout element of the given wishes (-1: none).
    LayoutElement* AddChild(Deroz::GameObject& group, const char* name, const float min, const float preferred,
                            const float flexible = -1.0f)
    {
        // The 10 x 10 start differs from the sizes the groups are expected to hand out, so a
        // layout that never ran can't pass by chance.
        Deroz::GameObject& child = MakeBox(name, &group, 10.0f, 10.0f);
        LayoutElement* const element = Add<LayoutElement>(child);
        element->set_minWidth(min);
        element->set_preferredWidth(preferred);
        element->set_flexibleWidth(flexible);
        // Height gets the same wishes as width. A case about a row therefore also fixes its cross
        // axis: children with a preferred width of 100 prefer a height of 100 too.
        element->set_minHeight(min);
        element->set_preferredHeight(preferred);
        element->set_flexibleHeight(flexible);
        return element;
    }

    // Meaningful for children a group has placed, whose anchored position is measured from the
    // parent's upper left corner. For an untouched child the values only serve to compare before
    // with after.
    static Placement PlacementOf(DerozEngine::Component* component)
    {
        DerozEngine::RectTransform* const rect = RectWrapper(NativeObject(component));
        const Vector2 position = rect->get_anchoredPosition();
        const Vector2 pivot = rect->get_pivot();
        const float width = rect->get_rect().get_width();
        const float height = rect->get_rect().get_height();
        // The anchored position is that of the pivot, so the part of the rect before the pivot
        // comes off. With pivot 0.5, width 100 and x 200 the left inset is 200 - 50 = 150. Since y
        // points up, it is negated, and the part above the pivot, 1 - pivot.y, comes off.
        return Placement{position.x - pivot.x * width, -position.y - (1.0f - pivot.y) * height, width, height};
    }

    // Lays the root out right away, so a case can read placements in the next statement without
    // waiting for an update of the canvases.
    static void Rebuild(Deroz::GameObject& root) { LayoutRebuilder::ForceRebuildLayoutImmediate(RectWrapper(root)); }

    // Counts roots, not marks: several changes under one group add a single entry.
    static int32_t QueuedLayoutRoots()
    {
        return DerozEngine::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count();
    }
};

TEST_F(LayoutGroupTest, ARowSharesSpaceBetweenMinimumAndPreferredThenByFlexibility)
{
    struct RowCase
    {
        const char* name;
        float width;
        // With force expand a child without a flexible wish still takes a share of the surplus;
        // without it the surplus stays empty and the alignment decides where the children go.
        bool forceExpand;
        Placement first;
        Placement second;
    };
    // Two children of minimum 50 and preferred 100, aligned upper centre.
    const RowCase cases[] = {
        {"room for both preferred: aligned", 300.0f, false, {50, 0, 100, 100}, {150, 0, 100, 100}},
        {"halfway between the totals", 150.0f, false, {0, 0, 75, 100}, {75, 0, 75, 100}},
        {"force expand shares the surplus", 300.0f, true, {0, 0, 150, 100}, {150, 0, 150, 100}},
    };
    // The children want 100 at least and 200 at best. At width 300 the 100 left over is split by
    // the centring, so the first starts at 50. At width 150 the row is (150 - 100) / (200 - 100) =
    // 0.5 of the way, so each gets 50 + 0.5 * 50 = 75. With force expand each takes half of the
    // surplus: 100 + 50 = 150.
    for (const RowCase& c : cases)
    {
        Deroz::GameObject& row = MakeBox(c.name, nullptr, c.width, 100.0f);
        HorizontalLayoutGroup* const group = Add<HorizontalLayoutGroup>(row);
        // Shows up only in the first case, as the other two leave no free space to align in.
        group->set_childAlignment(TextAnchor::UpperCenter);
        group->set_childForceExpandWidth(c.forceExpand);
        LayoutElement* const first = AddChild(row, "first", 50.0f, 100.0f);
        LayoutElement* const second = AddChild(row, "second", 50.0f, 100.0f);
        Rebuild(row);

        // The totals come from the children alone, so they stay the same for every row width.
        EXPECT_EQ(100.0f, group->get_minWidth()) << c.name;
        EXPECT_EQ(200.0f, group->get_preferredWidth()) << c.name;
        for (const auto& [element, expected] : {std::pair{first, c.first}, std::pair{second, c.second}})
        {
            const Placement placed = PlacementOf(element);
            // Exact comparison is fine here: the fraction 0.5 and the whole sizes have exact float
            // values.
            EXPECT_EQ(expected.left, placed.left) << c.name;
            EXPECT_EQ(expected.width, placed.width) << c.name;
            EXPECT_EQ(expected.top, placed.top) << c.name;
            EXPECT_EQ(expected.height, placed.height) << c.name << ": the cross axis fills the height (force expand)";
        }
    }
}

TEST_F(LayoutGroupTest, AColumnStacksFromTheTopWithPaddingAndSpacing)
{
    Deroz::GameObject& column = MakeBox("column", nullptr, 200.0f, 300.0f);
    VerticalLayoutGroup* const group = Add<VerticalLayoutGroup>(column);
    // In the order left, right, top, bottom: 4 + 6 narrows the children, and 10 pushes the first
    // one down.
    group->set_padding(DerozEngine::RectOffset::New(4, 6, 10, 0));
    group->set_spacing(5.0f);
    // The column is 300 high and its content prefers 215. Without force expand the remaining 85
    // stays empty below, and the children keep their preferred height of 100.
    group->set_childForceExpandHeight(false);
    LayoutElement* const first = AddChild(column, "first", 50.0f, 100.0f);
    LayoutElement* const second = AddChild(column, "second", 50.0f, 100.0f);
    // The cross axis: not flexible, so the preferred width at most.
    AddChild(column, "narrow", 20.0f, 30.0f)->set_ignoreLayout(true);
    Rebuild(column);

    // The ignored child adds neither its height nor a second spacing. The preferred height follows
    // the same sum with 100 for each child: 10 + 100 + 5 + 100 = 215.
    EXPECT_EQ(10.0f + 50.0f + 5.0f + 50.0f, group->get_minHeight());
    EXPECT_EQ(215.0f, group->get_preferredHeight());
    EXPECT_EQ(110.0f, group->get_preferredWidth()) << "the widest child plus the horizontal padding";
    const Placement top = PlacementOf(first);
    const Placement below = PlacementOf(second);
    EXPECT_EQ(10.0f, top.top);
    EXPECT_EQ(100.0f, top.height);
    // Top padding, first child and one spacing: 10 + 100 + 5.
    EXPECT_EQ(115.0f, below.top);
    EXPECT_EQ(4.0f, top.left);
    // 200 - 4 - 6 = 190, beyond the preferred 100, because force expand stays on for the width by
    // default.
    EXPECT_EQ(190.0f, top.width) << "force expand width: the inner width";
}

TEST_F(LayoutGroupTest, IgnoredAndInactiveChildrenTakeNoPartUntilOneIgnorerSaysOtherwise)
{
    Deroz::GameObject& row = MakeBox("row", nullptr, 300.0f, 100.0f);
    HorizontalLayoutGroup* const group = Add<HorizontalLayoutGroup>(row);
    group->set_childForceExpandWidth(false);
    AddChild(row, "kept", 50.0f, 100.0f);
    LayoutElement* const ignored = AddChild(row, "ignored", 50.0f, 100.0f);
    ignored->set_ignoreLayout(true);
    LayoutElement* const hidden = AddChild(row, "hidden", 50.0f, 100.0f);
    // Deactivates the object itself, not just its layout element; an inactive child is left out
    // whatever its elements say.
    NativeObject(hidden).Deactivate(0);
    // Has to be read before the rebuild, as the comparison below shows that the pass left this
    // child alone.
    const Placement before = PlacementOf(ignored);
    Rebuild(row);

    EXPECT_EQ(1, group->get_rectChildren()->get_Count());
    // Only "kept" counts. Had one of the others been included, the sum would be 200.
    EXPECT_EQ(100.0f, group->get_preferredWidth());
    const Placement after = PlacementOf(ignored);
    EXPECT_EQ(before.width, after.width) << "an ignored child is not sized";
    EXPECT_EQ(before.left, after.left);

    // A second ignorer on the child that takes part brings it back.
    Add<LayoutElement>(NativeObject(ignored));
    Rebuild(row);
    // The first element still says ignore, but one element that does not is enough for the child
    // to take part. "hidden" stays out, so the count is 2 and not 3.
    EXPECT_EQ(2, group->get_rectChildren()->get_Count());
    // It follows "kept", which takes its preferred 100 from the left edge with no spacing.
    EXPECT_EQ(100.0f, PlacementOf(ignored).left);
}

TEST_F(LayoutGroupTest, PropertiesMarkTheLayoutOnlyWhenTheyChange)
{
    Deroz::GameObject& row = MakeBox("row", nullptr, 300.0f, 100.0f);
    HorizontalLayoutGroup* const group = Add<HorizontalLayoutGroup>(row);
    // Adding the group marks the layout, so that mark is worked off before the counting starts.
    PerformUpdate();
    // These three assign what a new group already holds: spacing 0, upper left alignment and its
    // own padding object. A setter that marked without comparing would raise the count to 1.
    group->set_spacing(0.0f);
    group->set_childAlignment(TextAnchor::UpperLeft);
    group->set_padding(group->get_padding());
    EXPECT_EQ(0, QueuedLayoutRoots());
    group->set_spacing(4.0f);
    EXPECT_EQ(1, QueuedLayoutRoots());
    // Empties the queue so that the next expected count again reflects one change alone.
    PerformUpdate();

    // Disabled: marking waits for the enable, which marks.
    group->set_enabled(false);
    // Works off anything the disabling itself may have queued; otherwise the 0 below would not
    // speak for the setter.
    PerformUpdate();
    group->set_childAlignment(TextAnchor::LowerRight);
    EXPECT_EQ(0, QueuedLayoutRoots());
    // The alignment set while disabled needs no mark of its own, since the mark made here leads to
    // a pass that reads the current values.
    group->set_enabled(true);
    EXPECT_EQ(1, QueuedLayoutRoots());
    PerformUpdate();

    // A new child, or a new size of the root group.
    MakeBox("added", &row, 10.0f, 10.0f);
    // Parenting the box and then sizing it are two changes under the same root, yet they leave one
    // entry.
    EXPECT_EQ(1, QueuedLayoutRoots());
    PerformUpdate();
    SetRect(row, 0.0f, 0.0f, 250.0f, 100.0f);
    EXPECT_EQ(1, QueuedLayoutRoots());
    PerformUpdate();
}

// Covers nested groups, an ignored child and a grid, so that the different ways of collecting and
// placing children all run within the measured pass.
TEST_F(LayoutGroupTest, ARepeatedLayoutPassAllocatesNoManagedMemory)
{
    Deroz::GameObject& column = MakeBox("column", nullptr, 300.0f, 400.0f);
    Add<VerticalLayoutGroup>(column);
    Deroz::GameObject& row = MakeBox("row", &column, 10.0f, 10.0f);
    Add<HorizontalLayoutGroup>(row);
    AddChild(row, "ignored", 10.0f, 20.0f)->set_ignoreLayout(true);
    AddChild(row, "kept", 10.0f, 20.0f);
    Deroz::GameObject& cells = MakeBox("cells", &column, 10.0f, 10.0f);
    Add<GridLayoutGroup>(cells);
    for (int index = 0; index < 4; ++index)
        AddChild(cells, "cell", -1.0f, -1.0f);
    // The first pass may create lists and pooled objects that later passes reuse. It runs before
    // the counter is read, so one-time costs stay out of the measurement.
    Rebuild(column);

    const uint64_t before = ManagedHeapAllocatedBytes();
    // The tree is unchanged, so this pass repeats the previous one. A single managed object
    // created on the way would make the difference nonzero.
    Rebuild(column);
    EXPECT_EQ(0u, ManagedHeapAllocatedBytes() - before);
}

struct GridCell
{
    // Index among the five children of the case, in the order they were added.
    int index;
    float left;
    float top;
};

struct GridCase
{
    const char* name;
    float width;
    float height;
    GridLayoutGroup::Constraint constraint;
    // Number of rows or columns for a fixed constraint. The flexible cases fit their lines to the
    // size of the box instead.
    int32_t count;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis startAxis;
    Vector2 spacing;
    float minWidth;
    float minHeight;
    // A selection of children that tells the fill orders apart; the others are not checked.
    std::vector<GridCell> cells;
};

// Cells keep the default size of 100 x 100. Width 250 has room for 2 columns, so five children
// need 3 rows, and child 4 lands in column 0, row 2: left 0, top 200. From the lower right corner
// the same cell is mirrored within the 2 x 3 block to left 100, top 0. Filled by columns, 3 cells
// go into each, so child 3 starts the second one at left 100, top 0.
TEST_F(LayoutGroupTest, AGridFillsLinesFromItsStartCorner)
{
    using Corner = GridLayoutGroup::Corner;
    using Constraint = GridLayoutGroup::Constraint;
    // The start axis is the direction in which neighbouring children follow each other: along a
    // row, or down a column.
    constexpr GridLayoutGroup::Axis kRows = GridLayoutGroup::Axis::Horizontal;
    constexpr GridLayoutGroup::Axis kColumns = GridLayoutGroup::Axis::Vertical;
    // clang-format off
    const GridCase cases[] = {
        {"flexible, width 250: 2 columns, 3 rows", 250.0f, 300.0f, Constraint::Flexible, 2, Corner::UpperLeft, kRows,
         {0.0f, 0.0f}, 100.0f, 300.0f, {{0, 0, 0}, {1, 100, 0}, {2, 0, 100}, {4, 0, 200}}},
        {"two fixed rows: 3 columns", 300.0f, 300.0f, Constraint::FixedRowCount, 2, Corner::UpperLeft, kRows,
         {0.0f, 0.0f}, 300.0f, 200.0f, {{0, 0, 0}, {2, 200, 0}, {3, 0, 100}, {4, 100, 100}}},
        {"lower right mirrors columns and rows", 250.0f, 300.0f, Constraint::Flexible, 2, Corner::LowerRight, kRows,
         {0.0f, 0.0f}, 100.0f, 300.0f, {{0, 100, 200}, {1, 0, 200}, {4, 100, 0}}},
        {"filled column by column", 250.0f, 300.0f, Constraint::Flexible, 2, Corner::UpperLeft, kColumns,
         {0.0f, 0.0f}, 100.0f, 300.0f, {{0, 0, 0}, {2, 0, 200}, {3, 100, 0}, {4, 100, 100}}},
        {"a cell with its spacing takes no room: one row", 250.0f, 300.0f, Constraint::Flexible, 2,
         Corner::UpperLeft, kRows, {-100.0f, 0.0f}, 100.0f, 100.0f, {{0, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
    };
    // clang-format on
    for (const GridCase& c : cases)
    {
        Deroz::GameObject& box = MakeBox(c.name, nullptr, c.width, c.height);
        GridLayoutGroup* const grid = Add<GridLayoutGroup>(box);
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.count);
        grid->set_startCorner(c.corner);
        grid->set_startAxis(c.startAxis);
        // In the last case a cell of 100 and a spacing of -100 advance by 0. Dividing the width by
        // that step would be a division by zero; instead the children share one row, each at left
        // 0.
        grid->set_spacing(c.spacing);
        std::vector<LayoutElement*> children;
        // The children have no wishes, since a grid gives them its cell size.
        for (int index = 0; index < 5; ++index)
            children.push_back(AddChild(box, "cell", -1.0f, -1.0f));
        Rebuild(box);

        // A flexible grid reports the width of one column, 100, as its minimum, as it can always
        // wrap further. With two fixed rows five children need 3 columns, so the minimum is 300.
        EXPECT_EQ(c.minWidth, grid->get_minWidth()) << c.name;
        EXPECT_EQ(c.minHeight, grid->get_minHeight()) << c.name;
        // -1 stands for no wish: the grid does not ask for a share of surplus width.
        EXPECT_EQ(-1.0f, grid->get_flexibleWidth()) << c.name;
        for (const GridCell& cell : c.cells)
        {
            const Placement placed = PlacementOf(children[cell.index]);
            EXPECT_EQ(cell.left, placed.left) << c.name << ", child " << cell.index;
            EXPECT_EQ(cell.top, placed.top) << c.name << ", child " << cell.index;
            EXPECT_EQ(100.0f, placed.width) << c.name;
        }
    }
}

TEST_F(LayoutGroupTest, ConstraintCountsOutsideTheChildrenKeepOneCellPerLine)
{
    Deroz::GameObject& box = MakeBox("grid", nullptr, 400.0f, 400.0f);
    GridLayoutGroup* const grid = Add<GridLayoutGroup>(box);
    for (const int32_t count : {0, -3})
    {
        // The setter raises anything below 1 to 1, so the getter never shows the rejected value.
        grid->set_constraintCount(count);
        EXPECT_EQ(1, grid->get_constraintCount()) << count;
    }

    // Scene data may still hold 0: one column, not a division by zero.
    grid->m_ConstraintCount = 0;
    // The constraint changes after the field was written directly, past the setter's limit, so the
    // pass below has to cope with the stored 0 itself.
    grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    LayoutElement* const first = AddChild(box, "first", -1.0f, -1.0f);
    LayoutElement* const second = AddChild(box, "second", -1.0f, -1.0f);
    Rebuild(box);
    EXPECT_EQ(0.0f, PlacementOf(first).top);
    // One cell per line puts the second child under the first, and two lines of 100 give the
    // minimum height of 200.
    EXPECT_EQ(100.0f, PlacementOf(second).top);
    EXPECT_EQ(0.0f, PlacementOf(second).left);
    EXPECT_EQ(200.0f, grid->get_minHeight());

    // Five thousand fixed rows for two children: the column count rounds to 0,
    // yet each line holds a cell.
    grid->set_constraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->set_constraintCount(5000);
    Rebuild(box);
    EXPECT_EQ(0.0f, PlacementOf(first).left);
    EXPECT_EQ(0.0f, PlacementOf(second).left);
    // With no more than one cell in a line, the second child goes to the next row rather than
    // beside the first.
    EXPECT_EQ(100.0f, PlacementOf(second).top);
}

TEST_F(LayoutGroupTest, AContentSizeFitterTakesTheMinimumOrPreferredSizeOfItsAxis)
{
    struct FitCase
    {
        ContentSizeFitter::FitMode fit;
        float width;
    };
    const FitCase cases[] = {
        {ContentSizeFitter::FitMode::MinSize, 40.0f},
        {ContentSizeFitter::FitMode::PreferredSize, 120.0f},
        {ContentSizeFitter::FitMode::Unconstrained, 10.0f},
    };
    // Each label starts at width 10. The minimum mode widens it to 40, the preferred mode to 120,
    // and the unconstrained mode leaves the 10 alone.
    for (const FitCase& c : cases)
    {
        Deroz::GameObject& label = MakeBox("label", nullptr, 10.0f, 30.0f);
        LayoutElement* const element = Add<LayoutElement>(label);
        element->set_minWidth(40.0f);
        element->set_preferredWidth(120.0f);
        // A height wish of 70 that must have no effect, as only the horizontal fit is set.
        element->set_preferredHeight(70.0f);
        ContentSizeFitter* const fitter = Add<ContentSizeFitter>(label);
        fitter->set_horizontalFit(c.fit);
        // No explicit mark is needed: adding the components and setting the fit queue the label,
        // which is its own root because it carries a controller.
        PerformUpdate();

        const DerozEngine::Rect rect = RectWrapper(label)->get_rect();
        EXPECT_EQ(c.width, rect.get_width()) << int(c.fit);
        EXPECT_EQ(30.0f, rect.get_height()) << "the vertical fit is unconstrained";
    }
}

// The row starts only 10 wide, so the result depends on the order of the pass: children report
// their wishes, the group adds them up, the fitter resizes the row, and only then does the group
// place the children in the new width.
TEST_F(LayoutGroupTest, AFitterOverAGroupTakesTheSizeOfTheChildrenLaidOutFirst)
{
    Deroz::GameObject& row = MakeBox("row", nullptr, 10.0f, 40.0f);
    HorizontalLayoutGroup* const group = Add<HorizontalLayoutGroup>(row);
    group->set_spacing(10.0f);
    group->set_padding(DerozEngine::RectOffset::New(5, 5, 0, 0));
    ContentSizeFitter* const fitter = Add<ContentSizeFitter>(row);
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->set_verticalFit(ContentSizeFitter::FitMode::MinSize);
    LayoutElement* const first = AddChild(row, "first", 20.0f, 60.0f);
    LayoutElement* const second = AddChild(row, "second", 30.0f, 80.0f);
    PerformUpdate();

    const DerozEngine::Rect rect = RectWrapper(row)->get_rect();
    EXPECT_EQ(5.0f + 60.0f + 10.0f + 80.0f + 5.0f, rect.get_width());
    // Across the row the wishes are not added; the larger of 20 and 30 counts.
    EXPECT_EQ(30.0f, rect.get_height()) << "the tallest minimum";
    EXPECT_EQ(5.0f, PlacementOf(first).left);
    EXPECT_EQ(60.0f, PlacementOf(first).width) << "a row exactly its preferred width: no flexible share";
    // Left padding, first child and spacing: 5 + 60 + 10.
    EXPECT_EQ(75.0f, PlacementOf(second).left);
}

TEST_F(LayoutGroupTest, AnAspectRatioFitterSizesItsRectAtOnce)
{
    struct AspectCase
    {
        const char* name;
        AspectRatioFitter::AspectMode mode;
        float ratio;
        bool parented;
        // Relative to the distance between the anchors: the full size when they coincide, the
        // difference from the parent when the rect is stretched over it.
        Vector2 sizeDelta;
    };
    using Mode = AspectRatioFitter::AspectMode;
    const AspectCase cases[] = {
        {"width 200 controls the height", Mode::WidthControlsHeight, 2.0f, false, {200.0f, 100.0f}},
        {"height 50 controls the width", Mode::HeightControlsWidth, 2.0f, false, {100.0f, 50.0f}},
        {"fit in a 400 x 200 parent", Mode::FitInParent, 1.0f, true, {-200.0f, 0.0f}},
        {"envelope a 400 x 200 parent", Mode::EnvelopeParent, 1.0f, true, {0.0f, 200.0f}},
        {"fit without a rect parent", Mode::FitInParent, 1.0f, false, {0.0f, 0.0f}},
    };
    // The ratio is width / height. Width 200 at ratio 2 gives height 100. Ratio 1 in a 400 x 200
    // parent fits as 200 x 200, a delta of 200 - 400 = -200 across; enveloping needs 400 x 400, a
    // delta of 400 - 200 = 200 in height. Without a rect parent there is nothing to fit into and
    // the delta is 0.
    for (const AspectCase& c : cases)
    {
        Deroz::GameObject& parent = MakeBox("parent", nullptr, 400.0f, 200.0f);
        Deroz::GameObject& picture = MakeBox("picture", c.parented ? &parent : nullptr, 200.0f, 50.0f);
        AspectRatioFitter* const fitter = Add<AspectRatioFitter>(picture);
        fitter->set_aspectRatio(c.ratio);
        fitter->set_aspectMode(c.mode);

        // Read with no update in between: the setters apply the size themselves instead of
        // queueing a layout pass.
        const Vector2 sizeDelta = RectWrapper(picture)->get_sizeDelta();
        EXPECT_EQ(c.sizeDelta.x, sizeDelta.x) << c.name;
        EXPECT_EQ(c.sizeDelta.y, sizeDelta.y) << c.name;
    }

    Deroz::GameObject& parent = MakeBox("parent", nullptr, 400.0f, 200.0f);
    Deroz::GameObject& picture = MakeBox("picture", &parent, 200.0f, 50.0f);
    AspectRatioFitter* const fitter = Add<AspectRatioFitter>(picture);
    fitter->set_aspectMode(Mode::EnvelopeParent);
    const DerozEngine::Rect covering = RectWrapper(picture)->get_rect();
    EXPECT_EQ(400.0f, covering.get_width());
    EXPECT_EQ(400.0f, covering.get_height());

    // A disabled fitter waits for its enable.
    fitter->set_enabled(false);
    fitter->set_aspectRatio(2.0f);
    // Still the size for ratio 1, although the ratio is already 2.
    EXPECT_EQ(400.0f, RectWrapper(picture)->get_rect().get_height());
    fitter->set_enabled(true);
    // Enveloping 400 x 200 at ratio 2 matches the parent exactly, so the height drops from 400 to
    // 200.
    EXPECT_EQ(400.0f, RectWrapper(picture)->get_rect().get_width());
    EXPECT_EQ(200.0f, RectWrapper(picture)->get_rect().get_height());
}

TEST_F(LayoutGroupTest, AnAspectRatioOfZeroOrBelowLeavesTheRectAsItIs)
{
    using Mode = AspectRatioFitter::AspectMode;
    for (const Mode mode :
         {Mode::WidthControlsHeight, Mode::HeightControlsWidth, Mode::FitInParent, Mode::EnvelopeParent})
    {
        for (const float ratio : {0.0f, -2.0f})
        {
            Deroz::GameObject& parent = MakeBox("parent", nullptr, 400.0f, 200.0f);
            Deroz::GameObject& picture = MakeBox("picture", &parent, 200.0f, 50.0f);
            AspectRatioFitter* const fitter = Add<AspectRatioFitter>(picture);
            fitter->set_aspectRatio(ratio);
            fitter->set_aspectMode(mode);
            // Set after the ratio and mode, so the check is that this size stands while the fitter
            // is active, not what the two setters did before.
            SetRect(picture, 0.0f, 0.0f, 200.0f, 50.0f);

            const DerozEngine::Rect rect = RectWrapper(picture)->get_rect();
            EXPECT_EQ(200.0f, rect.get_width()) << int(mode) << " at " << ratio;
            EXPECT_EQ(50.0f, rect.get_height()) << int(mode) << " at " << ratio;
        }
    }
}
// Goes through a fixed buffer, and the result ends at its first zero byte, so the texts compared
// here have to stay below 256 bytes.
std::string LayoutText(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The add-component menu path of the class; empty when it has none.
std::string MenuPathOf(const ManagedClass* klass)
{
    for (const ManagedAttribute& attribute : klass->attributes)
    {
        // The class is compared before the attribute is created, since the cast is valid for
        // exactly this attribute class.
        if (attribute.klass == DerozEngine::ComponentMenuAttribute::s_Class)
            return LayoutText(static_cast<DerozEngine::ComponentMenuAttribute*>(attribute.create())->m_MenuPath);
    }
    return "";
}

// The name given by the field's first matching attribute; empty when the class lists no such field
// or the field has no former name.
std::string FieldFormerName(const ManagedClass* klass, const char* fieldName)
{
    for (const ManagedField* const field : klass->fields)
    {
        for (const ManagedAttribute& attribute : field->attributes)
        {
            if (field->name == fieldName && attribute.klass == DerozEngine::FormerlySerializedAsAttribute::s_Class)
                return LayoutText(
                    static_cast<DerozEngine::FormerlySerializedAsAttribute*>(attribute.create())->m_oldName);
        }
    }
    return "";
}

TEST_F(LayoutGroupTest, LayoutComponentsKeepTheirMenuEntriesFormerNamesAndDefaults)
{
    EXPECT_EQ("Layout/Horizontal Layout Group", MenuPathOf(HorizontalLayoutGroup::s_Class));
    EXPECT_EQ("Layout/Vertical Layout Group", MenuPathOf(VerticalLayoutGroup::s_Class));
    EXPECT_EQ("Layout/Grid Layout Group", MenuPathOf(GridLayoutGroup::s_Class));
    EXPECT_EQ("Layout/Content Size Fitter", MenuPathOf(ContentSizeFitter::s_Class));
    EXPECT_EQ("Layout/Aspect Ratio Fitter", MenuPathOf(AspectRatioFitter::s_Class));
    EXPECT_EQ("", MenuPathOf(DerozEngine::UI::LayoutGroup::s_Class)) << "the abstract base is not offered";
    // Saved data may still hold the alignment under this earlier name, so the attribute has to
    // stay on the field.
    EXPECT_EQ("m_Alignment", FieldFormerName(DerozEngine::UI::LayoutGroup::s_Class, "m_ChildAlignment"));

    Deroz::GameObject& box = MakeBox("box", nullptr, 100.0f, 100.0f);
    VerticalLayoutGroup* const column = Add<VerticalLayoutGroup>(box);
    EXPECT_TRUE(column->get_childForceExpandWidth());
    EXPECT_TRUE(column->get_childForceExpandHeight());
    // The padding object exists from the start, so callers can read it without setting one first.
    EXPECT_EQ(0, column->get_padding()->get_horizontal());
    EXPECT_EQ(TextAnchor::UpperLeft, column->get_childAlignment());
    GridLayoutGroup* const grid = Add<GridLayoutGroup>(MakeBox("grid", nullptr, 100.0f, 100.0f));
    EXPECT_EQ(100.0f, grid->get_cellSize().x);
    EXPECT_EQ(100.0f, grid->get_cellSize().y);
    EXPECT_EQ(2, grid->get_constraintCount());
    EXPECT_EQ(1.0f, Add<AspectRatioFitter>(MakeBox("picture", nullptr, 10.0f, 10.0f))->get_aspectRatio());
}
} // namespace
