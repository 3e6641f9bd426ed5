// The positioned controls, the slider handler and the text editor through the
// real engine image and GUI states, with recording stand-ins for drawing and a
// fixed-metric measurer (10 px per character, 10 px lines).

#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/SliderHandler.h"
#include "Managed/IMGUI/TextEditor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/EventBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace GUIControlTestTypes
{
// A 200 x 100 texture bound to a stand-in native object.
class WideTexture final : public DerozEngine::Texture
{
    DEROZ_MANAGED_CLASS()

public:
    // The 2:1 shape matters: on a square target, stretching, cropping and fitting each give a
    // different pair of rectangles, which a square texture would not.
    int32_t get_width() override { return 200; }
    int32_t get_height() override { return 100; }
};

// The static local runs its initializer once per process, so every SetUp may call this. It reads
// Texture::s_Class for the parent, so the engine image has to be registered first.
inline void Register()
{
    static const bool registered = []
    {
        RegisterManagedClass<WideTexture>(GetDerozEngineImage(), "DerozEngineTests", "WideTexture")
            .Parent(DerozEngine::Texture::s_Class);

        return true;
    }();
    (void)registered;
}
} // namespace GUIControlTestTypes

namespace
{
using namespace DerozEngine;
using GUIControlTestTypes::WideTexture;

// ---- Stand-ins ----

std::vector<InternalDrawTextureArguments> gTextureDraws;
// Holds copies of the rectangle and the text, so a record can be compared after the pass that made
// it has ended.
struct StyleDraw
{
    Rect position;
    std::u16string text;
    int32_t id;
};
std::vector<StyleDraw> gStyleDraws;
// The two indices are the selection range as passed to the draw call. For a composition they
// enclose the composed characters.
struct SelectionDraw
{
    std::u16string text;
    int32_t first;
    int32_t last;
    bool composition;
};
std::vector<SelectionDraw> gSelectionDraws;
int32_t gPlatform = 2;
std::u16string gComposition;

// Null and empty text both come out as an empty string, so a comparison with u"" accepts either
// one.
std::u16string Units(const System::String* text)
{
    return text != nullptr ? std::u16string(text->GetChars(), size_t(text->GetLength())) : std::u16string();
}

// The length is counted up to the first zero unit, so a literal with a zero inside it would be cut
// there.
System::String* Text(const char16_t* units)
{
    return System::String::New(units, int32_t(std::char_traits<char16_t>::length(units)));
}

// Copies the whole argument block, because the pointer belongs to the caller.
void RecordTextureDraw(InternalDrawTextureArguments* arguments)
{
    gTextureDraws.push_back(*arguments);
}

// The style and the flag are dropped; tests tell draws apart by text, position and identifier.
void RecordStyleDraw(GUIStyle*, Rect* position, GUIContent* content, int32_t id, bool)
{
    gStyleDraws.push_back({*position, Units(content->get_text()), id});
}

// Overlays the argument block that the draw call passes by address. Only three fields are read,
// but the others fix their offsets, so order and widths have to match the caller's block, with
// each flag taking a full 32 bits.
struct SelectionArguments
{
    intptr_t target;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

void RecordSelectionDraw(GUIContent* content, SelectionArguments* arguments)
{
    gSelectionDraws.push_back({Units(content->get_text()), arguments->firstPos, arguments->lastPos,
                               arguments->drawSelectionAsComposition != 0});
}

int32_t Platform()
{
    return gPlatform;
}

// Builds a new managed string from gComposition at each call, so a test starts a composition just
// by assigning to that variable.
System::String* Composition()
{
    return System::String::New(gComposition.data(), int32_t(gComposition.size()));
}

void IgnoreCompositionCursor(Vector2*)
{
}

// Time stands still at zero here. The slider tests drive their own clock through LocalClock
// instead.
float NoTime()
{
    return 0.0f;
}

// The fixed-metric layout: line l, column c at (x + 10 c, y + 10 l).
struct Lines
{
    // Index of each line's first character, parallel to lengths. A length leaves out the line feed
    // that ends the line.
    std::vector<int32_t> starts;
    std::vector<int32_t> lengths;
};

// The loop runs one step past the last character so that the end of the text closes the final
// line. Empty text therefore has one line of length 0, and "ab\nc" gives starts 0, 3 and lengths
// 2, 1. A carriage return counts as an ordinary character.
Lines LinesOf(GUIContent* content)
{
    const std::u16string text = Units(content->get_text());
    Lines lines;
    int32_t start = 0;
    for (int32_t index = 0; index <= int32_t(text.size()); ++index)
    {
        if (index == int32_t(text.size()) || text[size_t(index)] == u'\n')
        {
            lines.starts.push_back(start);
            lines.lengths.push_back(index - start);
            start = index + 1;
        }
    }
    return lines;
}

void CursorPixelPosition(GUIStyle*, Rect* rect, GUIContent* content, int32_t index, Vector2* value)
{
    const Lines lines = LinesOf(content);
    size_t line = 0;
    while (line + 1 < lines.starts.size() && index >= lines.starts[line + 1])
        ++line;
    *value = Vector2(rect->get_x() + 10.0f * float(index - lines.starts[line]), rect->get_y() + 10.0f * float(line));
}

// The reverse of CursorPixelPosition. The row is truncated, while the column is rounded to the
// nearest gap between characters: x 62 gives column 6 and x 101 gives column 10. Both are clamped,
// so a point outside the text lands on the closest line and no further than that line's end.
int32_t CursorStringIndex(GUIStyle*, Rect* rect, GUIContent* content, Vector2* point)
{
    const Lines lines = LinesOf(content);
    const int32_t line = std::clamp(int32_t((point->y - rect->get_y()) / 10.0f), 0, int32_t(lines.starts.size()) - 1);
    const int32_t column =
        std::clamp(int32_t(std::lround((point->x - rect->get_x()) / 10.0f)), 0, lines.lengths[size_t(line)]);
    return lines.starts[size_t(line)] + column;
}

float LineHeight(GUIStyle*)
{
    return 10.0f;
}

// The width is that of the longest line, and empty text still measures one line: 0 x 10.
void CalcSize(GUIStyle*, GUIContent* content, Vector2* value)
{
    const Lines lines = LinesOf(content);
    int32_t longest = 0;
    for (const int32_t length : lines.lengths)
        longest = std::max(longest, length);
    *value = Vector2(10.0f * float(longest), 10.0f * float(lines.starts.size()));
}

// The width argument is ignored because this layout never wraps; height grows only with line
// feeds.
float CalcHeight(GUIStyle*, GUIContent* content, float)
{
    return 10.0f * float(LinesOf(content).starts.size());
}

// The injected clock's reading. The paging test converts with 10000 ticks to the millisecond.
int64_t gTicks = 0;
int64_t Ticks()
{
    return gTicks;
}

void RegisterStandIns()
{
    static const bool registered = []
    {
        StandInInternalCall("DerozEngine.Graphics::DrawTexture", &RecordTextureDraw);
        StandInInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &RecordStyleDraw);
        StandInInternalCall("DerozEngine.GUIStyle::Internal_DrawWithTextSelection", &RecordSelectionDraw);
        StandInInternalCall("DerozEngine.Application::get_platform", &Platform);
        StandInInternalCall("DerozEngine.Input::get_compositionString", &Composition);
        StandInInternalCall("DerozEngine.Input::INTERNAL_set_compositionCursorPos", &IgnoreCompositionCursor);
        StandInInternalCall("DerozEngine.Time::get_realtimeSinceStartup", &NoTime);
        StandInInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                            &CursorPixelPosition);
        StandInInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", &CursorStringIndex);
        StandInInternalCall("DerozEngine.GUIStyle::Internal_GetLineHeight", &LineHeight);
        StandInInternalCall("DerozEngine.GUIStyle::Internal_CalcSize", &CalcSize);
        StandInInternalCall("DerozEngine.GUIStyle::Internal_CalcHeight", &CalcHeight);
        return true;
    }();
    (void)registered;
}

// A skin made field by field (no engine object behind it): slots and settings.
GUISkin* MakeSkin()
{
    // Only the settings and the text, box and horizontal slider slots are filled. A test of a
    // control that uses another slot has to add it here.
    GUISkin* const skin = ManagedNew<GUISkin>();
    skin->m_Settings = GUISettings::New();
    skin->m_TextField = GUIStyle::New();
    skin->m_TextArea = GUIStyle::New();
    skin->m_Box = GUIStyle::New();
    skin->m_HorizontalSlider = GUIStyle::New();
    skin->m_HorizontalSliderThumb = GUIStyle::New();
    return skin;
}

class GUIControlTest : public GUIStateTest
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCallsOnce();
        RegisterStandIns();
        GUIControlTestTypes::Register();
        GUIStateTest::SetUp();
        Event::Internal_MakeMasterEventCurrent(0);
        gTextureDraws.clear();
        gStyleDraws.clear();
        gSelectionDraws.clear();
        gComposition.clear();
        gPlatform = 2;
        // This static survives from test to test. The value -1 clears the owner left by an earlier
        // touch field, whose identifier might otherwise match a field in this test.
        GUI::s_KeyboardOwnerField = -1;
        // The current skin is held in two statics, one in GUI and one in GUISkin. Both are set to
        // the same object here and both are cleared in TearDown.
        GUI::s_CurrentSkin = MakeSkin();
        GUISkin::s_Current = GUI::s_CurrentSkin;
        GUIUtility::set_systemCopyBuffer(nullptr);
    }

    // Undoes the static state while the base fixture is still up. The clock source is reset here
    // for all fixtures, so GUISliderTest installs its clock without needing a TearDown of its own.
    void TearDown() override
    {
        GUI::s_CurrentSkin = nullptr;
        GUISkin::s_Current = nullptr;
        LocalClock::SetTicksSource(nullptr);
        GUIStateTest::TearDown();
        ReleaseManagedEventRecords();
    }

    // One OnGUI call for one event of the given type at the mouse position.
    template <class Body>
    void Pass(const int32_t type, const Vector2f mouse, Body body, const int32_t modifiers = 0)
    {
        // Edits the shared event in place. Only type, mouse position and modifiers are written, so
        // clickCount, keyCode and character keep their values from earlier passes until a test
        // changes them.
        InputEvent& event = Current();
        event.type = type;
        event.mousePosition = mouse;
        event.modifiers = modifiers;
        // State and clip are opened in this order and closed in reverse around the body. Controls
        // called outside this bracket raise. The event is left as the body made it, so a test can
        // read kUsed from Current().type afterwards.
        State().BeginOnGUI(m_List);
        State().clip.Begin(Current());
        body();
        State().clip.End(Current());
        State().EndOnGUI();
    }

    // Fills in the key fields that Pass does not touch, then sends a key down with the mouse at
    // the origin. Key code and character arrive in the same event.
    template <class Body>
    void Key(const uint16_t keyCode, const char16_t character, const int32_t modifiers, Body body)
    {
        InputEvent& event = Current();
        event.keyCode = keyCode;
        event.character = character;
        Pass(InputEvent::kKeyDown, Vector2f(0.0f, 0.0f), body, modifiers);
    }

    // One list serves all passes of a test, so a control called in the same order gets the same
    // identifier again. Tests read entries[0] for the first control and entries[1] for the second.
    ControlIDList m_List;
};

// ---- Textures ----

TEST_F(GUIControlTest, TexturesScaleByModeAndDrawOnRepaintOnly)
{
    WideTexture* const texture = ManagedNew<WideTexture>();
    // Bound: the engine's cached pointer at 24 (DESIGN: wrapper layout).
    static int native = 0;
    *reinterpret_cast<void**>(reinterpret_cast<char*>(texture) + 24) = &native;
    const Rect target(10.0f, 20.0f, 100.0f, 100.0f);
    struct Case
    {
        int32_t mode;
        Rect screen;
        Rect source;
    };
    // Mode 0 stretches. Mode 1 crops: a square shows half of a 2:1 texture, so the source is 0.5
    // wide and starts at (1 - 0.5) / 2 = 0.25. Mode 2 fits: the height is 100 / 2 = 50, centred at
    // 20 + (100 - 50) / 2 = 45.
    const Case cases[] = {
        {0, Rect(10.0f, 20.0f, 100.0f, 100.0f), Rect(0.0f, 0.0f, 1.0f, 1.0f)},
        {1, Rect(10.0f, 20.0f, 100.0f, 100.0f), Rect(0.25f, 0.0f, 0.5f, 1.0f)},
        {2, Rect(10.0f, 45.0f, 100.0f, 50.0f), Rect(0.0f, 0.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        gTextureDraws.clear();
        Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f), [&] { GUI::DrawTexture(target, texture, c.mode); });
        // An assertion that stops the test, since the checks below index the first record.
        ASSERT_EQ(1u, gTextureDraws.size()) << c.mode;
        EXPECT_TRUE(Rect::op_Equality(c.screen, gTextureDraws[0].screenRect)) << c.mode;
        EXPECT_TRUE(Rect::op_Equality(c.source, gTextureDraws[0].sourceRect)) << c.mode;
        EXPECT_EQ(255, gTextureDraws[0].color.a);
    }

    // Other modes and other events draw nothing; a null texture warns.
    gTextureDraws.clear();
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f), [&] { GUI::DrawTexture(target, texture, 3); });
    Pass(InputEvent::kMouseDown, Vector2f(0.0f, 0.0f), [&] { GUI::DrawTexture(target, texture); });
    // Capture starts after the two silent cases, so the count below covers the null texture alone.
    LogCapture log;
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f), [&] { GUI::DrawTexture(target, nullptr); });
    EXPECT_TRUE(gTextureDraws.empty());
    EXPECT_EQ(1, Count(log, "null or destroyed"));

    // A region passes its coordinates as they are, repeats included.
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f),
         [&] { GUI::DrawTextureWithTexCoords(target, texture, Rect(0.0f, 0.0f, 3.0f, 2.0f)); });
    // Nothing was recorded since the list was last cleared, so the single entry is the region's
    // own draw.
    ASSERT_EQ(1u, gTextureDraws.size());
    EXPECT_TRUE(Rect::op_Equality(Rect(0.0f, 0.0f, 3.0f, 2.0f), gTextureDraws[0].sourceRect));

    // Outside OnGUI every control raises first.
    EXPECT_THROW(GUI::DrawTexture(target, texture), AotExceptionWrapper);
}

// ---- Groups ----

TEST_F(GUIControlTest, AGroupOfNoneNeitherDrawsNorUsesTheMouseAndMovesItsChildren)
{
    // The mouse at 15 lies inside the group that starts at 10, so it reads 15 - 10 = 5 in the
    // group's own coordinates.
    Pass(InputEvent::kMouseDown, Vector2f(15.0f, 15.0f),
         [&]
         {
             GUI::BeginGroup(Rect(10.0f, 10.0f, 50.0f, 50.0f));
             EXPECT_EQ(0, State().mouseUsed);
             EXPECT_FLOAT_EQ(5.0f, Event::get_current()->get_mousePosition().x);
             GUI::EndGroup();
             // The styled group comes second on purpose: it sets mouseUsed, and the check for 0
             // above would no longer mean anything after it.
             GUI::BeginGroup(Rect(10.0f, 10.0f, 50.0f, 50.0f), GUI::s_CurrentSkin->get_box());
             EXPECT_EQ(1, State().mouseUsed);
             GUI::EndGroup();
         });
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f),
         [&]
         {
             GUI::BeginGroup(Rect(10.0f, 10.0f, 50.0f, 50.0f));
             GUI::EndGroup();
         });
    EXPECT_TRUE(gStyleDraws.empty());
}

// ---- Text fields ----

// Each text-field case on both paths: desktop (platform 2) and the touch
// field (platform 8, on-screen keyboard).
class GUITextFieldTest : public GUIControlTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    void SetUp() override
    {
        GUIControlTest::SetUp();
        // Has to follow the base SetUp, which puts the platform back to 2.
        gPlatform = GetParam();
    }

    // Sends one event with the mouse inside kField and returns what the control hands back, which
    // is the text its caller would store.
    System::String* Field(const int32_t type, System::String* text, const int32_t maxLength = -1)
    {
        System::String* result = nullptr;
        Pass(type, Vector2f(5.0f, 5.0f), [&] { result = GUI::TextField(kField, text, maxLength); });
        return result;
    }

    static constexpr Rect kField{0.0f, 0.0f, 100.0f, 20.0f};
};

TEST_P(GUITextFieldTest, AMaximumLengthCutsTheTextInEveryEvent)
{
    EXPECT_EQ(u"abc", Units(Field(InputEvent::kRepaint, Text(u"abcdef"), 3)));
    EXPECT_EQ(u"abc", Units(Field(InputEvent::kLayout, Text(u"abcdef"), 3)));
    // The cut text is also what gets drawn, not only what is returned.
    ASSERT_FALSE(gStyleDraws.empty());
    EXPECT_EQ(u"abc", gStyleDraws[0].text);
}

TEST_P(GUITextFieldTest, ReturnAndTabAreLeftAloneUnlessAltInsertsTheLineFeed)
{
    // The first pass only serves to give the field its identifier, which is then used to focus it.
    Field(InputEvent::kRepaint, Text(u"ab"));
    const int32_t id = int32_t(m_List.entries[0].identifier);
    GUIUtility::set_keyboardControl(id);
    State().keyboardControl = id;

    System::String* text = nullptr;
    // Each call passes a fresh "ab", so no result depends on an earlier key. The type staying
    // kKeyDown shows that the field did not consume the event.
    Key(13, u'\n', 0, [&] { text = GUI::TextField(kField, Text(u"ab")); });
    EXPECT_EQ(u"ab", Units(text));
    EXPECT_EQ(InputEvent::kKeyDown, Current().type);
    Key(9, u'\t', 0, [&] { text = GUI::TextField(kField, Text(u"ab")); });
    EXPECT_EQ(InputEvent::kKeyDown, Current().type);
    EXPECT_EQ(u"ab", Units(text));

    // Modifier 4 is alt. It is the only difference from the first key above.
    Key(13, u'\n', 4, [&] { text = GUI::TextField(kField, Text(u"ab")); });
    if (GetParam() == 8)
    {
        // The touch field takes its text from the keyboard, never from keys.
        EXPECT_EQ(u"ab", Units(text));
        return;
    }
    EXPECT_EQ(InputEvent::kUsed, Current().type);
    // Focus selected all ("ab"): the line feed replaced it.
    EXPECT_EQ(u"\n", Units(text));
    // The changed flag is raised together with the edit.
    EXPECT_EQ(1, State().changed);
}

TEST_P(GUITextFieldTest, APasswordIsMaskedOnRepaintAndMouseDownOnly)
{
    // MaskedText decides by the type of the current event, so it has to be called within a pass.
    const auto masked = [&](const int32_t type)
    {
        System::String* shown = nullptr;
        Pass(type, Vector2f(0.0f, 0.0f), [&] { shown = GUI::MaskedText(Text(u"pass"), u'*'); });
        return Units(shown);
    };
    // The mask has one character for each character of the password. On a key down the real text
    // comes back, so an edit works on the password and not on the asterisks.
    EXPECT_EQ(u"****", masked(InputEvent::kRepaint));
    EXPECT_EQ(u"****", masked(InputEvent::kMouseDown));
    EXPECT_EQ(u"pass", masked(InputEvent::kKeyDown));
    EXPECT_EQ(u"pass", masked(InputEvent::kLayout));

    // The field draws the mask and hands the password back.
    System::String* result = nullptr;
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f), [&] { result = GUI::PasswordField(kField, Text(u"pass"), u'*'); });
    EXPECT_EQ(u"pass", Units(result));
    ASSERT_EQ(1u, gStyleDraws.size());
    EXPECT_EQ(u"****", gStyleDraws[0].text);
}

// Runs each GUITextFieldTest case twice, once per platform number.
INSTANTIATE_TEST_SUITE_P(DesktopAndTouch, GUITextFieldTest, ::testing::Values(2, 8));

TEST_F(GUIControlTest, ATouchFieldClickedAfterAnotherMovesTheKeyboard)
{
    gPlatform = 8;
    const Rect first(0.0f, 0.0f, 100.0f, 20.0f);
    const Rect second(0.0f, 30.0f, 100.0f, 20.0f);
    // Both fields are called in every pass and in the same order, which keeps entries[0] and
    // entries[1] tied to them.
    const auto both = [&]
    {
        GUI::TextField(first, Text(u"one"));
        GUI::TextField(second, Text(u"two"));
    };
    Pass(InputEvent::kLayout, Vector2f(0.0f, 0.0f), both);
    Pass(InputEvent::kMouseDown, Vector2f(5.0f, 5.0f), both);
    const int32_t firstID = int32_t(m_List.entries[0].identifier);
    const int32_t secondID = int32_t(m_List.entries[1].identifier);
    // The state object is looked up by type and identifier, so this is the very editor that the
    // field works with and its state can be checked from outside.
    TextEditor* const firstEditor =
        static_cast<TextEditor*>(GUIUtility::GetStateObject(ManagedClassGetSystemType(TextEditor::s_Class), firstID));
    TextEditor* const secondEditor =
        static_cast<TextEditor*>(GUIUtility::GetStateObject(ManagedClassGetSystemType(TextEditor::s_Class), secondID));
    EXPECT_NE(nullptr, firstEditor->m_OnScreenKeyboard);
    EXPECT_EQ(firstID, GUI::s_KeyboardOwnerField);
    EXPECT_EQ(firstID, State().keyboardControl);

    // The point y 35 is inside the second field only, which spans 30 to 50. Within this one pass
    // the first editor gives up its keyboard and the second gets one, so there is a single owner
    // at the end.
    Pass(InputEvent::kMouseDown, Vector2f(5.0f, 35.0f), both);
    EXPECT_EQ(nullptr, firstEditor->m_OnScreenKeyboard);
    EXPECT_NE(nullptr, secondEditor->m_OnScreenKeyboard);
    EXPECT_EQ(secondID, GUI::s_KeyboardOwnerField);
    EXPECT_EQ(InputEvent::kUsed, Current().type);
}

TEST_F(GUIControlTest, ADoubleClickOnAnApostropheSelectsTheWordAndDragsByWords)
{
    const Rect field(0.0f, 0.0f, 200.0f, 20.0f);
    System::String* const text = Text(u"we don't go");
    Pass(InputEvent::kLayout, Vector2f(0.0f, 0.0f), [&] { GUI::TextField(field, text); });
    const int32_t id = int32_t(m_List.entries[0].identifier);
    auto* const editor =
        static_cast<TextEditor*>(GUIUtility::GetStateObject(ManagedClassGetSystemType(TextEditor::s_Class), id));

    // Index 6 is the apostrophe (10 px a character).
    Current().clickCount = 2;
    Pass(InputEvent::kMouseDown, Vector2f(62.0f, 5.0f), [&] { GUI::TextField(field, text); });
    // Pass leaves clickCount alone, so without this the later events would still carry a double
    // click.
    Current().clickCount = 1;
    EXPECT_EQ(InputEvent::kUsed, Current().type);
    EXPECT_EQ(id, State().keyboardControl);
    // In "we don't go" the word "don't" spans 3 to 8. The cursor takes the far end and the select
    // index stays at 3 as the anchor for the drag.
    EXPECT_EQ(8, editor->get_cursorIndex());
    EXPECT_EQ(3, editor->get_selectIndex());

    // Dragging on extends by whole words; the release ends it.
    Pass(InputEvent::kMouseDrag, Vector2f(101.0f, 5.0f), [&] { GUI::TextField(field, text); });
    // The mouse at 101 is index 10, in the middle of "go"; the selection runs on to that word's
    // end at 11.
    EXPECT_EQ(11, editor->get_cursorIndex());
    EXPECT_EQ(3, editor->get_selectIndex());
    Pass(InputEvent::kMouseUp, Vector2f(101.0f, 5.0f), [&] { GUI::TextField(field, text); });
    EXPECT_EQ(0, GUIUtility::get_hotControl());
    EXPECT_FALSE(editor->m_DragByWholeUnits);
}

// ---- Slider ----

class GUISliderTest : public GUIControlTest
{
protected:
    void SetUp() override
    {
        GUIControlTest::SetUp();
        track = GUIStyle::New();
        thumb = GUIStyle::New();
        // Left and right padding of 5 + 5 give the thumb its 10 px width when the slider's size is
        // 0.
        thumb->get_padding()->set_left(5);
        thumb->get_padding()->set_right(5);
        gTicks = 1000000000;
        LocalClock::SetTicksSource(&Ticks);
    }

    // The slider 0..10 (or the given range) at x 100, 110 px wide.
    float Slide(const int32_t type, const float mouseX, const float value, const float size = 0.0f,
                const float start = 0.0f, const float end = 10.0f)
    {
        float result = 0.0f;
        // The mouse is given relative to the track's left edge at 100. The identifier is fixed at
        // 77, so tests can compare it with the hot control directly.
        Pass(type, Vector2f(100.0f + mouseX, 5.0f),
             [&] { result = GUI::Slider(kTrack, value, size, start, end, track, thumb, true, 77); });
        return result;
    }

    static constexpr Rect kTrack{100.0f, 0.0f, 110.0f, 20.0f};
    GUIStyle* track = nullptr;
    GUIStyle* thumb = nullptr;
};

TEST_F(GUISliderTest, AClickOnTheTrackJumpsAndDragsAndTheThumbSitsByValue)
{
    SliderHandler handler{kTrack, 3.0f, 0.0f, 0.0f, 10.0f, track, thumb, true, 77};
    // The 110 px track less the 10 px thumb leaves 100 px for a range of 10, so 10 px per unit.
    // Value 3 therefore puts the thumb at 100 + 3 x 10 = 130.
    EXPECT_FLOAT_EQ(10.0f, handler.PixelsPerUnit());
    EXPECT_TRUE(Rect::op_Equality(Rect(130.0f, 0.0f, 10.0f, 20.0f), handler.ThumbRect()));
    // A 10 px thumb is grabbed within 12 px around its centre.
    EXPECT_TRUE(Rect::op_Equality(Rect(129.0f, 0.0f, 12.0f, 20.0f), handler.ThumbHitRect()));

    // With size 0 a click on the track jumps instead of paging, bringing the thumb's centre under
    // the mouse: (75 - 5) / 10 = 7. The drag to 95 gives 9, and at 200 the result 19.5 is held at
    // the end value 10.
    EXPECT_FLOAT_EQ(7.0f, Slide(InputEvent::kMouseDown, 75.0f, 3.0f));
    EXPECT_EQ(77, GUIUtility::get_hotControl());
    EXPECT_FLOAT_EQ(9.0f, Slide(InputEvent::kMouseDrag, 95.0f, 7.0f));
    EXPECT_FLOAT_EQ(10.0f, Slide(InputEvent::kMouseDrag, 200.0f, 9.0f));
    EXPECT_FLOAT_EQ(10.0f, Slide(InputEvent::kMouseUp, 200.0f, 10.0f));
    EXPECT_EQ(0, GUIUtility::get_hotControl());

    // On the thumb the value stays and the drag starts from it.
    EXPECT_FLOAT_EQ(3.0f, Slide(InputEvent::kMouseDown, 29.5f, 3.0f));
    // The mouse moved 10 px since the grab, which is one unit: 3 + 1 = 4.
    EXPECT_FLOAT_EQ(4.0f, Slide(InputEvent::kMouseDrag, 39.5f, 3.0f));
    Slide(InputEvent::kMouseUp, 39.5f, 4.0f);

    // Without a style the slider is inert.
    float result = 0.0f;
    // This is the same point that made the styled slider jump to 7, so an unchanged 3 shows the
    // click had no effect.
    Pass(InputEvent::kMouseDown, Vector2f(175.0f, 5.0f),
         [&] { result = GUI::Slider(kTrack, 3.0f, 0.0f, 0.0f, 10.0f, nullptr, thumb, true, 77); });
    EXPECT_FLOAT_EQ(3.0f, result);
    EXPECT_EQ(0, GUIUtility::get_hotControl());
}

TEST_F(GUISliderTest, PagingRepeatsAfter250MsThenEvery30MsWhileHeld)
{
    // Size 2: the thumb covers 0 .. 30 px at value 0; down at 90 pages by 1.8.
    float value = Slide(InputEvent::kMouseDown, 90.0f, 0.0f, 2.0f);
    // One page is 0.9 of the size: 0.9 x 2 = 1.8. The first page is made by the mouse down itself.
    EXPECT_FLOAT_EQ(1.8f, value);
    // Side 1 stands for a press beyond the thumb, towards the track's right end.
    EXPECT_EQ(1, GUI::get_pageSide());

    struct Step
    {
        int64_t elapsedMs;
        float expected;
    };
    // Times after the mouse down; each repaint reads the injected clock.
    const Step steps[] = {{100, 1.8f}, {249, 1.8f}, {250, 3.6f}, {270, 3.6f}, {280, 5.4f}, {310, 7.2f}};
    // The page at 250 sets the next one to 280, and that one the next to 310, so 270 changes
    // nothing. With the first click that makes four pages: 4 x 1.8 = 7.2.
    for (const Step& step : steps)
    {
        gTicks = 1000000000 + step.elapsedMs * 10000;
        // The result is fed back in as the next value, because the caller and not the slider keeps
        // it.
        value = Slide(InputEvent::kRepaint, 90.0f, value, 2.0f);
        EXPECT_FLOAT_EQ(step.expected, value) << step.elapsedMs;
    }
    // The thumb (now 7.2 x 10 = 72 .. 92 px) has reached the mouse: paging ends.
    gTicks += 1000000;
    // The clock has moved on by 100 ms, more than the 30 ms interval, so the value holds because
    // paging is over and not because a step was not yet due.
    EXPECT_FLOAT_EQ(7.2f, Slide(InputEvent::kRepaint, 90.0f, value, 2.0f));
    EXPECT_EQ(0, GUIUtility::get_hotControl());

    // Reversed (10 .. 0): paging to the right of the thumb lowers the value.
    const float reversed = Slide(InputEvent::kMouseDown, 100.0f, 8.0f, 2.0f, 10.0f, 0.0f);
    // The range runs down from 10, so 8 lies two units from the left end and the mouse at 100 px
    // is to its right. One page gives 8 - 1.8 = 6.2.
    EXPECT_FLOAT_EQ(6.2f, reversed);
}

// ---- Text editor ----

class TextEditorTest : public GUIControlTest
{
protected:
    // Makes an editor that belongs to no control, so its operations can be run directly without
    // events. The 200 x 100 area holds 20 characters by 10 lines in the fixed metric.
    TextEditor* Editor(const char16_t* text, const bool multiline = false)
    {
        TextEditor* const editor = TextEditor::New();
        editor->multiline = multiline;
        editor->style = GUIStyle::New();
        editor->set_text(Text(text));
        editor->set_position(Rect(0.0f, 0.0f, 200.0f, 100.0f));
        return editor;
    }
};

TEST_F(TextEditorTest, WordBoundariesFollowTheCharacterClasses)
{
    TextEditor* const editor = Editor(u"ab  cd");
    // The words start at 0 and 4. Moving to the next start skips the word and both spaces, while
    // WordEndForward stops at 2, before them.
    EXPECT_EQ(4, editor->NextWordStart(0));
    // Despite its name this gives the start of the previous word: from 4 it goes back over the
    // spaces and "ab" to 0.
    EXPECT_EQ(0, editor->PreviousWordEnd(4));
    EXPECT_EQ(2, editor->WordEndForward(0));
    EXPECT_EQ(4, editor->WordStartBackward(6));
    editor->set_text(Text(u"a\tb"));
    EXPECT_EQ(2, editor->NextWordStart(1));
    editor->set_text(Text(u"a.b"));
    // The full stop is a boundary of its own, so going back from 3 passes only "b" and stops at 2.
    EXPECT_EQ(2, editor->PreviousWordEnd(3));
    // A text opening with a non-word character: the start is 1, not 0.
    editor->set_text(Text(u".."));
    EXPECT_EQ(1, editor->WordStartBackward(2));

    // A double click on the apostrophe selects the whole contraction.
    editor->set_text(Text(u"we don't"));
    editor->set_cursorIndex(6);
    editor->SelectWordAtCursor();
    EXPECT_EQ(8, editor->get_cursorIndex());
    EXPECT_EQ(3, editor->get_selectIndex());
}

TEST_F(TextEditorTest, EditsReportWhetherTheyChangedTheText)
{
    TextEditor* const editor = Editor(u"ab");
    // Cursor and select index are set together so that nothing is selected; with a selection,
    // Backspace would have something to delete even at the start of the text.
    editor->set_cursorIndex(0);
    editor->set_selectIndex(0);
    EXPECT_FALSE(editor->RunOperation(int32_t(TextEditor::EditOperation::Backspace)));
    editor->set_cursorIndex(2);
    editor->set_selectIndex(2);
    EXPECT_FALSE(editor->RunOperation(int32_t(TextEditor::EditOperation::Delete)));
    EXPECT_EQ(u"ab", Units(editor->get_text()));
    EXPECT_TRUE(editor->RunOperation(int32_t(TextEditor::EditOperation::Backspace)));
    EXPECT_EQ(u"a", Units(editor->get_text()));

    // Paste: nothing from an empty clipboard; line breaks flattened on one line.
    GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_FALSE(editor->Paste());
    GUIUtility::set_systemCopyBuffer(Text(u"x\r\ny\nz\r"));
    EXPECT_TRUE(editor->Paste());
    // The text is pasted after the "a". The pair \r\n turns into one space, not two, and a lone \n
    // or \r into one each.
    EXPECT_EQ(u"ax y z ", Units(editor->get_text()));
    // The clipboard still holds the same text, and a multiline editor takes it with its line
    // breaks unchanged.
    TextEditor* const area = Editor(u"", true);
    EXPECT_TRUE(area->Paste());
    EXPECT_EQ(u"x\r\ny\nz\r", Units(area->get_text()));

    // Copy and cut from a password field leave the password off the clipboard.
    editor->isPasswordField = true;
    editor->SelectAll();
    EXPECT_TRUE(editor->Cut());
    // The clipboard held the pasted lines until now, so an empty result shows that Cut overwrote
    // them with nothing. The text itself is still removed, which is why Cut reports a change.
    EXPECT_EQ(u"", Units(GUIUtility::get_systemCopyBuffer()));
    EXPECT_EQ(u"", Units(editor->get_text()));

    // Indices never leave the text; an unknown operation changes nothing.
    editor->set_text(Text(u"abc"));
    editor->set_cursorIndex(99);
    EXPECT_EQ(3, editor->get_cursorIndex());
    LogCapture log;
    EXPECT_FALSE(editor->RunOperation(8));
    EXPECT_FALSE(editor->RunOperation(46));
    // Each of the two unknown numbers logs its own message.
    EXPECT_EQ(2, Count(log, "no operation"));
}

TEST_F(TextEditorTest, TheScrollOffsetKeepsTheCursorInView)
{
    TextEditor* const editor = Editor(u"abcdefghij");
    editor->set_position(Rect(0.0f, 0.0f, 50.0f, 20.0f));
    editor->set_cursorIndex(10);
    editor->UpdateScrollOffset();
    // The cursor after ten characters is at 100 px and the view is 50 px wide, so the offset is
    // 100 - 50 = 50.
    EXPECT_FLOAT_EQ(50.0f, editor->scrollOffset.x);
    EXPECT_FLOAT_EQ(0.0f, editor->scrollOffset.y);
    editor->set_cursorIndex(0);
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(0.0f, editor->scrollOffset.x);
    // Without a move the offset stays where it is.
    editor->scrollOffset.x = 20.0f;
    // An offset of 20 hides the cursor at 0, yet it is kept, because only a cursor move makes the
    // editor scroll. Losing focus then resets it.
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(20.0f, editor->scrollOffset.x);
    editor->OnLostFocus();
    EXPECT_FLOAT_EQ(0.0f, editor->scrollOffset.x);

    // Five lines in a 20 px area: the last line's foot at the area's foot.
    TextEditor* const area = Editor(u"a\nb\nc\nd\ne", true);
    area->set_position(Rect(0.0f, 0.0f, 50.0f, 20.0f));
    area->set_cursorIndex(8);
    area->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(30.0f, area->scrollOffset.y);
}

TEST_F(TextEditorTest, VerticalMovesCollapseToTheFarEndFirst)
{
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f),
         [&]
         {
             TextEditor* const editor = Editor(u"abcd\nefgh\nijkl", true);
             // Selection 2 .. 7: up collapses to 7 (line 1, column 2), then to line 0.
             editor->set_cursorIndex(2);
             editor->set_selectIndex(7);
             editor->RunOperation(int32_t(TextEditor::EditOperation::MoveUp));
             EXPECT_EQ(2, editor->get_cursorIndex());
             EXPECT_EQ(2, editor->get_selectIndex());
             // Down collapses to 2 (line 0), then moves a line down.
             editor->set_cursorIndex(12);
             editor->set_selectIndex(2);
             editor->RunOperation(int32_t(TextEditor::EditOperation::MoveDown));
             EXPECT_EQ(7, editor->get_cursorIndex());
             EXPECT_EQ(7, editor->get_selectIndex());
         });
}

TEST_F(TextEditorTest, KeysRunTheirOperationsAndFocusSelectsAllOnce)
{
    System::String* text = Text(u"hello world");
    const Rect field(0.0f, 0.0f, 200.0f, 20.0f);
    Pass(InputEvent::kLayout, Vector2f(0.0f, 0.0f), [&] { GUI::TextField(field, text); });
    const int32_t id = int32_t(m_List.entries[0].identifier);
    // Focus is set directly, without a click, so the next pass is the first in which the field
    // finds itself focused and selects all.
    State().keyboardControl = id;
    TextEditor* const editor =
        static_cast<TextEditor*>(GUIUtility::GetStateObject(ManagedClassGetSystemType(TextEditor::s_Class), id));
    Pass(InputEvent::kLayout, Vector2f(0.0f, 0.0f), [&] { GUI::TextField(field, text); });
    EXPECT_EQ(0, editor->get_cursorIndex());
    EXPECT_EQ(11, editor->get_selectIndex());
    // Not again while the focus stays.
    editor->set_selectIndex(0);
    Pass(InputEvent::kLayout, Vector2f(0.0f, 0.0f), [&] { GUI::TextField(field, text); });
    EXPECT_EQ(0, editor->get_selectIndex());

    // Control + right: the word's end (set B); shift + left: a selection.
    Key(275, 0, 2 | 64, [&] { text = GUI::TextField(field, text); });
    EXPECT_EQ(5, editor->get_cursorIndex());
    Key(276, 0, 1 | 64, [&] { text = GUI::TextField(field, text); });
    // Shift moves only the cursor, from 5 to 4, and leaves the select index behind; the "o" is now
    // selected and the next key deletes it.
    EXPECT_EQ(4, editor->get_cursorIndex());
    EXPECT_EQ(5, editor->get_selectIndex());
    // Caps lock does not change which operation a key runs.
    Key(8, 0, 64 | 32, [&] { text = GUI::TextField(field, text); });
    EXPECT_EQ(u"hell world", Units(text));
    EXPECT_EQ(InputEvent::kUsed, Current().type);

    // While composing, the drawn text holds the composition at the cursor.
    gComposition = u"XY";
    // The result is not stored: the composition goes into the drawn text only. "XY" is inserted at
    // cursor 4, so the marked range is 4 to 4 + 2 = 6.
    Pass(InputEvent::kRepaint, Vector2f(0.0f, 0.0f), [&] { GUI::TextField(field, text); });
    ASSERT_EQ(1u, gSelectionDraws.size());
    EXPECT_EQ(u"hellXY world", gSelectionDraws[0].text);
    EXPECT_EQ(4, gSelectionDraws[0].first);
    EXPECT_EQ(6, gSelectionDraws[0].last);
    EXPECT_TRUE(gSelectionDraws[0].composition);
}
} // namespace
