/*
 * Checks the measuring, placing and drawing decisions of GUI styles against numbers worked out by
 * hand. The fixture builds a font whose glyphs have fixed sizes and points one shared style at it
 * by instance ID, so an expected width is the glyph count times ten plus padding, offset or image
 * size. A test changes that style step by step and measures texts handed over through a shared
 * content record, so later expectations build on earlier settings. The button test also drives
 * whole OnGUI calls through display state 0, and the selection tests at the end are pure rectangle
 * arithmetic without the fixture.
 */
#include <functional>
#include <memory>
#include <vector>

#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/TextRenderingModule.h"

namespace
{
// Styles measured in the fixed-metric font (glyphs 10 x 10, advance 10, line
// spacing 10 at size 10) through the text module.
class GUIStyleMeasureTest : public FontFixture
{
protected:
    void RegisterClasses() override
    {
        FontFixture::RegisterClasses();
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                               &Mesh::CleanupClass);
    }

    // The font is made after the text module and the GUI states exist, and the style refers to it
    // by instance ID rather than by pointer. Switching fonts in a test therefore means writing
    // another ID into the style.
    void SetUp() override
    {
        FontFixture::SetUp();
        Mesh::InitializeClass();
        TextRenderingModule::Create();
        CreateGUIStates();
        font = &MakeFont();
        MakeFixedMetricFont(*font);
        style.m_Font.m_InstanceID = font->GetInstanceID();
    }

    // Cached text meshes are flushed after the module is gone but before the base fixture and the
    // Mesh class are taken down, so no cached layout outlives the class of its meshes.
    void TearDown() override
    {
        DestroyGUIStates();
        TextRenderingModule::Destroy();
        TextRendering::CachedTextMesh::Flush();
        FontFixture::TearDown();
        Mesh::CleanupClass();
    }

    // The content holds the text's units for this call only.
    GUIContentData& Content(const char* text, const int32_t image = 0)
    {
        // The content keeps a bare pointer, so the converted string has to live on in m_Texts; the
        // unique_ptr keeps its address fixed while the vector grows. The same content member is
        // returned every time, so a second call overwrites what the first one returned.
        m_Texts.emplace_back(std::make_unique<UTF16String>(text));
        content.text.data = m_Texts.back()->data;
        content.text.length = m_Texts.back()->length;
        content.image = image;
        return content;
    }

    TextRenderingPrivate::Font* font = nullptr;
    GUIStyle style;
    GUIContentData content;

private:
    std::vector<std::unique_ptr<UTF16String>> m_Texts;
};

TEST_F(GUIStyleMeasureTest, SizesAddPaddingAndFixedSizesWin)
{
    // The offsets are left, right, top and bottom: 3 + 4 = 7 is added to the width and 1 + 2 = 3
    // to the height. Four glyphs then give 47 x 13.
    style.m_Padding = RectOffset{3, 4, 1, 2};
    Vector2f size = CalcGUIStyleSize(style, Content("abcd"), Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(40.0f + 7.0f, size.x);
    EXPECT_FLOAT_EQ(10.0f + 3.0f, size.y);

    // No text and no image: one line high.
    size = CalcGUIStyleSize(style, Content(""), Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(7.0f, size.x);
    EXPECT_FLOAT_EQ(13.0f, size.y);

    // A fixed size replaces the whole result, padding included: 90, not 97. A fixed height also
    // decides the height for a given width, here 25 although the width is merely 10.
    style.m_FixedWidth = 90.0f;
    EXPECT_FLOAT_EQ(90.0f, CalcGUIStyleSize(style, Content("abcd"), Vector2f(0.0f, 0.0f)).x);
    style.m_FixedHeight = 25.0f;
    EXPECT_FLOAT_EQ(25.0f, CalcGUIStyleSize(style, Content("abcd"), Vector2f(0.0f, 0.0f)).y);
    EXPECT_FLOAT_EQ(25.0f, CalcGUIStyleHeight(style, Content("abcd"), 10.0f));
}

// Measuring remembers text sizes: each answer, asked twice, must be the one a
// flushed text module gives, after every change of the characters (in place,
// at the same address) or of a setting that moves the glyphs.
TEST_F(GUIStyleMeasureTest, RepeatedMeasuresFollowTheCharactersTheSettingsAndFlushes)
{
    UTF16String text("AVAV <b>x</b>");
    GUIContentData same;
    same.text.data = text.data;
    same.text.length = text.length;
    // This goes round Content() on purpose: the data pointer stays the same from call to call, so
    // a remembered size that was looked up by address alone would come back stale.
    const auto measure = [&] { return CalcGUIStyleSize(style, same, Vector2f(0.0f, 0.0f)); };
    TextRenderingPrivate::Font& other = MakeFont();
    MakeFixedMetricFont(other);
    // Without kerning values the pair AV is 20 wide in this font instead of 18, which is what
    // makes the two fonts measure differently.
    other.m_KerningValues.clear();

    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    // The changes pile up in this order, and every one has to alter the size left by the one
    // before. Index 4 is the space after AVAV, so the rewrite breaks the text into two lines. The
    // last padding takes 50 off the width.
    const Change changes[] = {
        {"another font", [&] { style.m_Font.m_InstanceID = other.GetInstanceID(); }},
        {"back to the kerning font", [&] { style.m_Font.m_InstanceID = font->GetInstanceID(); }},
        {"rich text off", [&] { style.m_RichText = false; }},
        {"characters rewritten in place", [&] { text.data[4] = '\n'; }},
        {"wrapped in a negative padding",
         [&] {
             style.m_WordWrap = true, style.m_Padding = RectOffset{-25, -25, 0, 0};
         }},
    };
    Vector2f before = measure();
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        change.apply();
        // The first measure follows the change directly, the second may be answered from memory,
        // and the third starts from an emptied cache and serves as the reference. A stale first
        // answer would equal the previous size and fail the difference check below.
        const Vector2f first = measure();
        const Vector2f again = measure();
        TextRendering::CachedTextMesh::Flush();
        const Vector2f fresh = measure();
        EXPECT_TRUE(first.x != before.x || first.y != before.y) << first.x << " x " << first.y;
        EXPECT_FLOAT_EQ(fresh.x, first.x);
        EXPECT_FLOAT_EQ(fresh.y, first.y);
        EXPECT_FLOAT_EQ(fresh.x, again.x);
        EXPECT_FLOAT_EQ(fresh.y, again.y);
        before = fresh;
    }

    // A font rebuilt in place flushes the layouts; the size measured before
    // it no longer holds.
    style = GUIStyle();
    style.m_Font.m_InstanceID = font->GetInstanceID();
    // Two glyphs of 10 less 2 of kerning give 18. The second measure reuses the content member,
    // which still points at the same AV, so the flush has to be what brings the new 20.
    EXPECT_FLOAT_EQ(18.0f, CalcGUIStyleSize(style, Content("AV"), Vector2f(0.0f, 0.0f)).x);
    font->m_KerningValues.clear();
    GetITextRendering()->FlushCachedTextMeshes();
    EXPECT_FLOAT_EQ(20.0f, CalcGUIStyleSize(style, content, Vector2f(0.0f, 0.0f)).x);
}

TEST_F(GUIStyleMeasureTest, LineHeightFollowsTheFontSize)
{
    EXPECT_FLOAT_EQ(10.0f, GetGUIStyleLineHeight(style));
    style.m_FontSize = 20;
    EXPECT_FLOAT_EQ(20.0f, GetGUIStyleLineHeight(style));
    // The font size is capped at 500, so asking for 900 gives a line height of 500 and not 900.
    style.m_FontSize = 900;
    EXPECT_FLOAT_EQ(500.0f, GetGUIStyleLineHeight(style));
}

TEST_F(GUIStyleMeasureTest, WrappedTextNarrowsToThirtyTwoAndGrowsInHeight)
{
    style.m_WordWrap = true;
    float low = 0.0f;
    float high = 0.0f;
    // Ten glyphs of 10 make the maximum of 100. With wrapping the minimum may drop to 32 or less
    // even though the text is a single word; without wrapping it equals the full width.
    CalcGUIStyleMinMaxWidth(style, Content("abcdefghij"), low, high);
    EXPECT_LE(low, 32.0f);
    EXPECT_FLOAT_EQ(100.0f, high);

    style.m_WordWrap = false;
    CalcGUIStyleMinMaxWidth(style, Content("abcdefghij"), low, high);
    EXPECT_FLOAT_EQ(100.0f, low);

    // Two words in a 60 wide rect wrap onto two lines.
    style.m_WordWrap = true;
    // Nine characters need 90 on one line. That does not fit in 60, so the height is two lines of
    // 10, while 200 leaves room for one line.
    EXPECT_FLOAT_EQ(20.0f, CalcGUIStyleHeight(style, Content("abcd efgh"), 60.0f));
    EXPECT_FLOAT_EQ(10.0f, CalcGUIStyleHeight(style, Content("abcd efgh"), 200.0f));
}

TEST_F(GUIStyleMeasureTest, ImagesFitTheConstraintsByPosition)
{
    Texture2D& image = MakePatterned(64, 32, TextureFormat::ARGB32);
    const int32_t id = image.GetInstanceID();
    // Position 2 shows the image alone, so the text adds nothing to the size. A constraint of 0
    // means no limit on that axis.
    style.m_ImagePosition = 2;
    Vector2f size = CalcGUIStyleSize(style, Content("text", id), Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(64.0f, size.x);
    EXPECT_FLOAT_EQ(32.0f, size.y);

    // Image left of the text, height limited: the image scales to 16 high.
    style.m_ImagePosition = 0;
    // Limiting the height to 16 halves the 64 x 32 image to 32 x 16. Widths add up beside each
    // other, 20 + 32, and the height is the larger of 16 and the text's 10.
    size = CalcGUIStyleSize(style, Content("ab", id), Vector2f(0.0f, 16.0f));
    EXPECT_FLOAT_EQ(20.0f + 32.0f, size.x);
    EXPECT_FLOAT_EQ(16.0f, size.y);

    // Image above: heights add.
    style.m_ImagePosition = 1;
    // Stacked, the width is the larger of 64 and 20, and the height is 32 + 10. As the text does
    // not wrap, the minimum and maximum widths below come out the same.
    size = CalcGUIStyleSize(style, Content("ab", id), Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(64.0f, size.x);
    EXPECT_FLOAT_EQ(42.0f, size.y);
    float low = 0.0f;
    float high = 0.0f;
    CalcGUIStyleMinMaxWidth(style, Content("ab", id), low, high);
    EXPECT_FLOAT_EQ(64.0f, low);
    EXPECT_FLOAT_EQ(64.0f, high);
}

TEST_F(GUIStyleMeasureTest, CursorPositionsAndCharacterCounts)
{
    style.m_Padding = RectOffset{5, 5, 0, 0};
    style.m_ContentOffset = Vector2f(1.0f, 2.0f);
    const Rectf rect(0.0f, 0.0f, 200.0f, 20.0f);
    // The position is the left padding 5, two glyphs of 10 and the content offset 1, so 26. The
    // next check feeds that x back in and must get index 2 again.
    const Vector2f third = GetGUIStyleCursorPixelPosition(style, rect, Content("abcd"), 2);
    EXPECT_FLOAT_EQ(5.0f + 20.0f + 1.0f, third.x);
    EXPECT_EQ(2, GetGUIStyleCursorStringIndex(style, rect, Content("abcd"), Vector2f(26.0f, 4.0f)));
    // 45 wide less 10 of padding: three characters and a half.
    const UTF16String text("abcdefgh");
    // 35 units are left for the text, and a glyph that fits only in part is not counted.
    EXPECT_EQ(3, GetGUIStyleCharactersFittingWidth(style, text, 45.0f));
}
} // namespace

namespace
{
TEST_F(GUIStyleMeasureTest, StatesNeedABackgroundAndADisabledGUIDrawsNormal)
{
    const int32_t texture = MakePatterned(4, 4, TextureFormat::ARGB32).GetInstanceID();
    style.m_Hover.m_TextColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f); // no background: never shown
    style.m_Active.m_Background.m_InstanceID = texture;
    style.m_Focused.m_Background.m_InstanceID = texture;
    style.m_OnNormal.m_Background.m_InstanceID = texture;
    style.m_OnHover.m_Background.m_InstanceID = texture;
    struct Case
    {
        bool hover, active, on, focus, enabled;
        const GUIStyleState* expected;
    };
    // Active needs the mouse over the control as well, so active without hover stays normal. Hover
    // alone falls back to normal because m_Hover has no background. A disabled GUI ignores hover,
    // active and focus but still tells on from off.
    const Case cases[] = {
        {true, false, false, false, true, &style.m_Normal},   {true, true, false, false, true, &style.m_Active},
        {false, true, false, false, true, &style.m_Normal},   {false, false, false, true, true, &style.m_Focused},
        {true, true, false, true, false, &style.m_Normal},    {true, false, true, false, true, &style.m_OnHover},
        {false, false, true, false, true, &style.m_OnNormal}, {true, false, true, false, false, &style.m_OnNormal},
    };
    // Addresses are compared, so the function has to return a reference to the style's own state
    // and not to a copy with equal values.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, &ChooseGUIStyleState(style, c.hover, c.active, c.on, c.focus, c.enabled))
            << c.hover << c.active << c.on << c.focus << c.enabled;
}

TEST_F(GUIStyleMeasureTest, ImageOnlyContentScalesIntoTheRectByAlignment)
{
    style.m_ImagePosition = 2;
    style.m_Alignment = 4; // middle centre
    // The 64 x 32 image is halved to 32 x 16 to fit the width, and the 16 units left over in
    // height are split evenly, which puts it at y = 8.
    GUIContentPlacement placement =
        PlaceGUIContent(style, Rectf(0.0f, 0.0f, 32.0f, 32.0f), Vector2f(64.0f, 32.0f), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(Rectf(0.0f, 8.0f, 32.0f, 16.0f), placement.image);
    EXPECT_FLOAT_EQ(0.0f, placement.text.width);

    style.m_Alignment = 8; // lower right, moved by the content offset
    style.m_ContentOffset = Vector2f(2.0f, 0.0f);
    // The scaled image fills the width, so right alignment leaves x at 0 and the offset moves it
    // to 2. Lower alignment puts it at 32 - 16 = 16.
    placement = PlaceGUIContent(style, Rectf(0.0f, 0.0f, 32.0f, 32.0f), Vector2f(64.0f, 32.0f), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(Rectf(2.0f, 16.0f, 32.0f, 16.0f), placement.image);

    // Image left of the text: the text follows one pixel after the image.
    style.m_ImagePosition = 0;
    style.m_Alignment = 0;
    style.m_ContentOffset = Vector2f(0.0f, 0.0f);
    // The text starts at 10 + 20 + 1 = 31. Its 10 units of height are centred in the 20 high row,
    // which gives y = 15 even with alignment 0.
    placement =
        PlaceGUIContent(style, Rectf(10.0f, 10.0f, 100.0f, 20.0f), Vector2f(20.0f, 20.0f), Vector2f(30.0f, 10.0f));
    EXPECT_EQ(Rectf(10.0f, 10.0f, 20.0f, 20.0f), placement.image);
    EXPECT_EQ(Rectf(31.0f, 15.0f, 30.0f, 10.0f), placement.text);
}

TEST_F(GUIStyleMeasureTest, ButtonsTakeTheMouseAndClickOnReleaseOrSpace)
{
    DisplayGUIState& state = *GetGUIState(0);
    ControlIDList list;
    InputEvent& event = state.GetCurrentEvent();
    const Rectf rect(10.0f, 10.0f, 100.0f, 20.0f);
    // Runs one complete OnGUI call for one event. The list is shared by the calls, so the button
    // gets the same identifier on press and on release; otherwise the release would not match the
    // hot control.
    const auto press = [&](const int32_t type, const Vector2f& at, const uint16_t character = 0)
    {
        event.type = type;
        event.mousePosition = at;
        event.character = character;
        state.BeginOnGUI(list);
        state.clip.Begin(event);
        const bool clicked = DoGUIButton(rect, Content("OK"), style);
        state.clip.End(event);
        state.EndOnGUI();
        return clicked;
    };
    state.changed = 0;
    EXPECT_FALSE(press(InputEvent::kMouseDown, Vector2f(20.0f, 15.0f)));
    EXPECT_EQ(InputEvent::kUsed, event.type);
    const int32_t hot = state.shared->hotControl;
    EXPECT_NE(0, hot);
    EXPECT_TRUE(press(InputEvent::kMouseUp, Vector2f(30.0f, 15.0f)));
    EXPECT_EQ(0, state.shared->hotControl);
    EXPECT_EQ(1, state.changed);

    // Released outside: not clicked.
    state.changed = 0;
    // The release at x = 300 lies beyond the button's right edge at 110, so it neither clicks nor
    // marks the GUI as changed.
    press(InputEvent::kMouseDown, Vector2f(20.0f, 15.0f));
    EXPECT_FALSE(press(InputEvent::kMouseUp, Vector2f(300.0f, 15.0f)));
    EXPECT_EQ(0, state.changed);

    // Space clicks the control with keyboard focus.
    state.keyboardControl = hot;
    // Character 32 is the space. The mouse is outside the button here, so the keyboard focus alone
    // decides; hot still holds the button's identifier because the list has not changed.
    EXPECT_TRUE(press(InputEvent::kKeyDown, Vector2f(0.0f, 0.0f), 32));
    state.keyboardControl = 0;
    EXPECT_FALSE(press(InputEvent::kKeyDown, Vector2f(0.0f, 0.0f), 32));

    // A toggle flips its value when clicked.
    event.type = InputEvent::kKeyDown;
    event.character = 32;
    // The toggle takes its identifier from the caller, so a made-up 77 works as long as the
    // keyboard focus holds the same number. It returns the new value, true for the false passed
    // in.
    state.keyboardControl = 77;
    EXPECT_TRUE(DoGUIToggle(rect, 77, false, Content("on"), style));
}
} // namespace

namespace
{
TEST(GUISelectionTest, SelectionsCoverTheirLinesAndTheCursorStaysInside)
{
    const Rectf p(10.0f, 20.0f, 100.0f, 60.0f);
    Rectf rects[3];
    // A selection reaches one pixel past its end position: 50 - 20 + 1 = 31.
    ASSERT_EQ(1, CalcGUISelectionRects(p, Vector2f(20.0f, 20.0f), Vector2f(50.0f, 20.0f), 10.0f, rects));
    EXPECT_EQ(Rectf(20.0f, 20.0f, 31.0f, 10.0f), rects[0]);

    // Over three lines: the first line's rest, the line between, the last line's start.
    ASSERT_EQ(3, CalcGUISelectionRects(p, Vector2f(40.0f, 20.0f), Vector2f(30.0f, 40.0f), 10.0f, rects));
    // The first line runs from 40 to the rect's right edge at 110, which is 70 wide without the
    // extra pixel. The last line runs from 10 to 30 and has it, giving 21.
    EXPECT_EQ(Rectf(40.0f, 20.0f, 70.0f, 10.0f), rects[0]);
    EXPECT_EQ(Rectf(10.0f, 30.0f, 100.0f, 10.0f), rects[1]);
    EXPECT_EQ(Rectf(10.0f, 40.0f, 21.0f, 10.0f), rects[2]);
    // Ending at a line's start adds no third rectangle.
    EXPECT_EQ(2, CalcGUISelectionRects(p, Vector2f(40.0f, 20.0f), Vector2f(10.0f, 40.0f), 10.0f, rects));

    // With the last argument true, a cursor at the right edge is pulled back by its own width to
    // 109; with false it stays at 110. A cursor inside the rect is not moved.
    EXPECT_EQ(Rectf(109.0f, 20.0f, 1.0f, 10.0f), CalcGUICursorRect(p, Vector2f(110.0f, 20.0f), 10.0f, true));
    EXPECT_EQ(Rectf(110.0f, 20.0f, 1.0f, 10.0f), CalcGUICursorRect(p, Vector2f(110.0f, 20.0f), 10.0f, false));
    EXPECT_EQ(Rectf(60.0f, 20.0f, 1.0f, 10.0f), CalcGUICursorRect(p, Vector2f(60.0f, 20.0f), 10.0f, true));
}

TEST(GUISelectionTest, ACompositionIsUnderlinedAtTheFootOfEachOfItsLines)
{
    const Rectf p(10.0f, 20.0f, 100.0f, 60.0f);
    Rectf lines[8];
    // One line of height 10: 1 px thick (0.3 is below 1) at 20 + 9.5 - 1.
    ASSERT_EQ(1, CalcGUICompositionUnderlineRects(p, Vector2f(20.0f, 20.0f), Vector2f(50.0f, 20.0f), 10.0f, lines, 8));
    EXPECT_EQ(Rectf(20.0f, 28.5f, 31.0f, 1.0f), lines[0]);

    // Three lines of height 40 (thickness 1.2): to the rect's end, all across, then to p2.
    ASSERT_EQ(3, CalcGUICompositionUnderlineRects(p, Vector2f(40.0f, 20.0f), Vector2f(30.0f, 100.0f), 40.0f, lines, 8));
    // The thickness is 0.03 of the line height but at least 1. The underline's lower edge sits at
    // 0.95 of the line height, 38 of 40 here and 9.5 of 10 above.
    const float thick = 0.03f * 40.0f;
    // Here the lines that run to the right edge also get the extra pixel, 110 - 40 + 1 = 71 and
    // 101, unlike the selection rectangles with 70 and 100.
    EXPECT_EQ(Rectf(40.0f, 20.0f + 38.0f - thick, 71.0f, thick), lines[0]);
    EXPECT_EQ(Rectf(10.0f, 60.0f + 38.0f - thick, 101.0f, thick), lines[1]);
    EXPECT_EQ(Rectf(10.0f, 100.0f + 38.0f - thick, 21.0f, thick), lines[2]);
    // The output bound holds: the last slot is the last line.
    EXPECT_EQ(2, CalcGUICompositionUnderlineRects(p, Vector2f(40.0f, 20.0f), Vector2f(30.0f, 100.0f), 40.0f, lines, 2));
}
} // namespace
