/*
 * Stands in for the native side of the immediate mode GUI so that node editor drawing can run
 * without an engine. RegisterFakeGuiCalls binds the managed names of internal calls to small
 * functions that read input from one FakeGuiDevice and record output into it. A test sets the
 * event, mouse or keys through GetFakeGuiDevice, runs GUI code, and then inspects the draws with
 * DrawsOf and the line geometry with DrawnStrips. Styles, rect offsets and non-current events have
 * records of their own beside the device. NodeGraphGuiTest installs the calls once per process,
 * and before a test it resets the device and makes a new skin.
 */
#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"

#include "Game/NodeGraph/ScaledGuiRegions.h"
#include <cstring>
#include <map>
#include <memory>

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"

using DerozEngine::Rect;
using DerozEngine::Vector2;

namespace
{
// Input and recorded output of the fake GUI. NodeGraphGuiTest::SetUp replaces its contents, so a
// test starts without clips, draws or strips.
FakeGuiDevice s_Device;
// The position of a name is its property id. SetUp leaves this list alone, so ids that code has
// kept in statics stay valid from one test to the next.
std::vector<std::string> s_PropertyNames;

// Events other than the current one (the text editor's key map) keep
// their own fields.
struct FakeEvent
{
    DerozEngine::EventType type = DerozEngine::EventType::Layout;
    DerozEngine::KeyCode keyCode{};
    DerozEngine::EventModifiers modifiers = DerozEngine::EventModifiers::None;
    char16_t character = 0;
};
// Keyed by the address of the managed event. Looking up an unknown event creates a record with the
// defaults of FakeEvent.
std::map<const DerozEngine::Event*, FakeEvent> s_Events;

// Decides where an event's fields live: in the device for the current event, which lets a test
// drive it, and in s_Events for others.
bool IsCurrent(const DerozEngine::Event* event)
{
    return event == DerozEngine::Event::get_current();
}

void FakeEventInit(DerozEngine::Event* self, int32_t)
{
    // Assigns a new record, so an event made at an address that was used before does not inherit
    // old fields.
    s_Events[self] = FakeEvent{};
}

DerozEngine::EventType FakeEventType(DerozEngine::Event* self)
{
    return IsCurrent(self) ? s_Device.eventType : s_Events[self].type;
}

// The control id plays no part: a control sees the plain event type, whichever control is hot.
DerozEngine::EventType FakeTypeForControl(DerozEngine::Event* self, int32_t)
{
    return FakeEventType(self);
}

void FakeSetEventType(DerozEngine::Event* self, const DerozEngine::EventType type)
{
    if (IsCurrent(self))
        s_Device.eventType = type;
    else
        s_Events[self].type = type;
}

void FakeSetKeyCode(DerozEngine::Event* self, const DerozEngine::KeyCode keyCode)
{
    s_Events[self].keyCode = keyCode;
}

void FakeSetModifiers(DerozEngine::Event* self, const DerozEngine::EventModifiers modifiers)
{
    if (IsCurrent(self))
        s_Device.modifiers = modifiers;
    else
        s_Events[self].modifiers = modifiers;
}

void FakeSetCharacter(DerozEngine::Event* self, const char16_t character)
{
    s_Events[self].character = character;
}

// Hands the rect back unchanged, so the padding or border of a style does not move content in
// recorded rects.
void FakeRemoveOffset(DerozEngine::RectOffset*, Rect* rect, Rect* result)
{
    *result = *rect;
}

// In the innermost clip's coordinates, as the clip stack gives it.
void FakeMousePosition(DerozEngine::Event*, Vector2* position)
{
    *position = s_Device.mousePosition;
    // The clip positions are subtracted one by one. With the mouse at (100, 100) and clips at (10,
    // 20) and (5, 5), the result is (85, 75).
    for (const Rect& clip : s_Device.clips)
        *position = *position - clip.get_position();
}

int32_t FakeButton(DerozEngine::Event*)
{
    return s_Device.button;
}

char16_t FakeCharacter(DerozEngine::Event* self)
{
    return IsCurrent(self) ? s_Device.character : s_Events[self].character;
}

DerozEngine::KeyCode FakeKeyCode(DerozEngine::Event* self)
{
    return IsCurrent(self) ? s_Device.keyCode : s_Events[self].keyCode;
}

DerozEngine::EventModifiers FakeModifiers(DerozEngine::Event* self)
{
    return IsCurrent(self) ? s_Device.modifiers : s_Events[self].modifiers;
}

// The Linux player: no on-screen keyboard.
int32_t FakePlatform()
{
    return 13;
}

// No character is filtered out for lack of a glyph, so typed text reaches the text field.
bool FakeHasCharacter(DerozEngine::Font*, char16_t)
{
    return true;
}

// Styles have no font of their own here; MakeCurrentSkin puts one into the skin.
DerozEngine::Font* FakeStyleFont(DerozEngine::GUIStyle*)
{
    return nullptr;
}

// After this the device reports Used, so code running later in the same pass no longer sees the
// original event. The count lets a test check that an event was consumed. The event argument is
// not looked at, since the current one is meant.
void FakeUse(DerozEngine::Event*)
{
    ++s_Device.usedEvents;
    s_Device.eventType = DerozEngine::EventType::Used;
}

// Reports one open GUI pass at all times, so tests can call GUI code directly, without an outer
// GUI loop.
int32_t FakeGuiDepth()
{
    return 1;
}

// Gives the innermost clip as it was pushed, in the coordinates of the clip around it.
// FakeTopmostRect below gives the same clip in screen coordinates.
void FakeTopRect(Rect* rect)
{
    *rect = s_Device.clips.empty() ? DerozGame::ScaledGuiRegions::kUnclippedRect : s_Device.clips.back();
}

// The innermost clip in screen coordinates.
void FakeTopmostRect(Rect* rect)
{
    if (s_Device.clips.empty())
    {
        *rect = DerozGame::ScaledGuiRegions::kUnclippedRect;
        return;
    }
    *rect = s_Device.clips.back();
    // Sums the positions of the open clips and keeps the size of the innermost one. Clips at (10,
    // 20) and (5, 5) give the position (15, 25). The rect is not cut down to the outer clips.
    Vector2 position(0.0f, 0.0f);
    for (const Rect& clip : s_Device.clips)
        position = position + clip.get_position();
    rect->set_position(position);
}

// Keeps the rect alone. The two offset vectors and the flag are dropped, so scrolling inside a
// clip is not modelled.
void FakePush(Rect* rect, Vector2*, Vector2*, bool)
{
    s_Device.clips.push_back(*rect);
}

void FakePop()
{
    // A failed ASSERT returns from the function, which keeps pop_back from running on an empty
    // vector, where it would be undefined.
    ASSERT_FALSE(s_Device.clips.empty()) << "clip popped from an empty stack";
    s_Device.clips.pop_back();
}

// Local to screen through the open clips' positions.
void FakeUnclip(Vector2* position)
{
    // The inverse of FakeMousePosition: with clips at (10, 20) and (5, 5), the local point (85,
    // 75) becomes (100, 100) again. The matrix of the device is not applied.
    for (const Rect& clip : s_Device.clips)
        *position = *position + clip.get_position();
}

void FakeGetMatrix(DerozEngine::Matrix4x4* matrix)
{
    *matrix = s_Device.matrix;
}

void FakeSetMatrix(DerozEngine::Matrix4x4* matrix)
{
    s_Device.matrix = *matrix;
}

// Any name succeeds and gets a new shader object. The names are recorded in the order of lookup,
// so a repeated lookup shows up as a repeated entry.
DerozEngine::Shader* FakeFindShader(System::String* name)
{
    s_Device.shadersFound.push_back(NodeGraphTest::TextForTests(name));
    return static_cast<DerozEngine::Shader*>(NodeGraphTest::MakeSceneObjectForTests(DerozEngine::Shader::s_Class));
}

// Binding makes the material count as a live engine object; the shader is not remembered.
void FakeCreateMaterial(DerozEngine::Material* self, DerozEngine::Shader*)
{
    NodeGraphTest::BindForTests(self);
}

// The same text gives the same id, and a new text is appended. The first name gets 0, the second
// 1. The setters below turn the id back into the name through the same list.
int32_t FakePropertyToID(System::String* name)
{
    const std::string text = NodeGraphTest::TextForTests(name);
    for (size_t index = 0; index < s_PropertyNames.size(); ++index)
    {
        if (s_PropertyNames[index] == text)
            return static_cast<int32_t>(index);
    }
    s_PropertyNames.push_back(text);
    return static_cast<int32_t>(s_PropertyNames.size() - 1);
}

void FakeSetTexture(DerozEngine::Material*, const int32_t id, DerozEngine::Texture* texture)
{
    // The checked at() throws for an id that FakePropertyToID did not hand out. Textures set under
    // other names are ignored.
    if (s_PropertyNames.at(static_cast<size_t>(id)) == DerozEngine::Material::kMainTexturePropertyName)
        s_Device.mainTexture = texture;
}

void FakeSetColor(DerozEngine::Material*, const int32_t id, DerozEngine::Color* color)
{
    if (s_PropertyNames.at(static_cast<size_t>(id)) == DerozEngine::Material::kMainColorPropertyName)
        s_Device.materialColor = *color;
}

void FakeSetFloat(DerozEngine::Material*, const int32_t id, const float value)
{
    // Stored by name and not by material: two materials that set the same property share one
    // entry, and the later value wins.
    s_Device.materialFloats[s_PropertyNames.at(static_cast<size_t>(id))] = value;
}

// True tells the caller that the pass is usable, so it goes on to draw. The count shows how often
// a pass was set.
bool FakeSetPass(DerozEngine::Material*, int32_t)
{
    ++s_Device.passesSet;
    return true;
}

void FakeBegin(const int32_t mode)
{
    // An EXPECT and not an ASSERT, so a nested Begin is reported and the new strip is still
    // recorded. A strip is opened even if no vertex follows; DrawnStrips leaves such strips out.
    EXPECT_FALSE(s_Device.inPrimitive) << "GL.Begin inside a primitive";
    s_Device.inPrimitive = true;
    s_Device.strips.push_back(RecordedStrip{mode, {}, {}, {}});
}

void FakeEnd()
{
    EXPECT_TRUE(s_Device.inPrimitive) << "GL.End outside a primitive";
    s_Device.inPrimitive = false;
}

// The current texture coordinate and colour, as in immediate mode drawing: they are set once and
// apply to the vertices that follow until they are changed. They are not part of the device, so
// its reset does not touch them.
DerozEngine::Vector2 s_TexCoord{0.0f, 0.0f};
DerozEngine::Color s_VertexColor{};

void FakeColor(DerozEngine::Color* color)
{
    s_VertexColor = *color;
}

void FakeTexCoord(const float x, const float y)
{
    s_TexCoord = Vector2(x, y);
}

void FakeVertex(DerozEngine::Vector3* position)
{
    // Returning here matters, because strips.back() on an empty list would be undefined.
    ASSERT_TRUE(s_Device.inPrimitive) << "vertex outside a primitive";
    RecordedStrip& strip = s_Device.strips.back();
    // The three lists grow together, so the entry at one index in each of them describes one
    // vertex.
    strip.vertices.push_back(*position);
    strip.texCoords.push_back(s_TexCoord);
    strip.colors.push_back(s_VertexColor);
}

// Style records by managed style: their states and the values set.
struct FakeStyleState
{
    // Opaque black until managed code sets another colour.
    DerozEngine::Color textColor{0.0f, 0.0f, 0.0f, 1.0f};
    DerozEngine::Texture2D* background = nullptr;
};
struct FakeStyle
{
    // Indexed by the state number that managed code passes to GetStyleStatePtr; a valid index is 0
    // to 7.
    FakeStyleState states[8];
    // The first index is the kind of offset passed to GetRectOffsetPtr, the second the edge in the
    // order left, right, top, bottom. Row 1 holds the margins, as FakeGetLayoutSettings reads it.
    int32_t offsets[4][4] = {};
    int32_t alignment = 0;
    int32_t fontStyle = 0;
    int32_t fontSize = 0;
    bool richText = false;
    bool stretchWidth = false;
    Vector2 contentOffset{0.0f, 0.0f};
    int32_t imagePosition = 0;
    int32_t clipping = 0;
    bool wordWrap = false;
    bool stretchHeight = false;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
};
// Records live on the heap and are not removed, because managed states and offsets hold raw
// pointers into them.
std::map<const DerozEngine::GUIStyle*, std::unique_ptr<FakeStyle>> s_Styles;

// Creates the record on first use, so a style that did not pass through Init still works and
// starts with the defaults of FakeStyle.
FakeStyle& StyleOf(const DerozEngine::GUIStyle* style)
{
    std::unique_ptr<FakeStyle>& record = s_Styles[style];
    if (record == nullptr)
        record = std::make_unique<FakeStyle>();
    return *record;
}

// The state's native pointer must be one that FakeStyleStatePtr returned, since the cast is
// unchecked.
FakeStyleState& StateOf(DerozEngine::GUIStyleState* state)
{
    return *static_cast<FakeStyleState*>(state->GetNativePointer());
}

void FakeStyleInit(DerozEngine::GUIStyle* self)
{
    // Called for its side effect: the lookup creates the record.
    StyleOf(self);
}

void FakeStyleInitCopy(DerozEngine::GUIStyle* self, DerozEngine::GUIStyle* other)
{
    // Copies the values into the existing record instead of replacing it, so pointers already
    // taken from self stay valid. Looking up both styles in one statement works because creating
    // one record does not move the other. Background textures are shared, not duplicated.
    StyleOf(self) = StyleOf(other);
}

// The record stays in s_Styles, so a state or offset that outlives its style does not point at
// freed memory.
void FakeStyleCleanup(DerozEngine::GUIStyle*)
{
}

// Returns the address of a state inside the style's record. Writes through the managed state
// therefore change the style itself. The index is not checked.
intptr_t FakeStyleStatePtr(DerozEngine::GUIStyle* self, const int32_t index)
{
    return reinterpret_cast<intptr_t>(&StyleOf(self).states[index]);
}

// The address of one row of four edges, the same layout as an offset made by FakeOffsetInit, so
// OffsetEdge can read both kinds. Valid indexes are 0 to 3.
intptr_t FakeRectOffsetPtr(DerozEngine::GUIStyle* self, const int32_t index)
{
    return reinterpret_cast<intptr_t>(StyleOf(self).offsets[index]);
}

// Gathers in one call what the layout code needs. Flags are passed as 0 or 1 because the settings
// hold them as integers.
void FakeGetLayoutSettings(DerozEngine::GUIStyle* self, DerozEngine::GUIStyleLayoutSettings* settings)
{
    const FakeStyle& style = StyleOf(self);
    settings->fixedWidth = style.fixedWidth;
    settings->fixedHeight = style.fixedHeight;
    settings->stretchWidth = style.stretchWidth ? 1 : 0;
    settings->stretchHeight = style.stretchHeight ? 1 : 0;
    settings->marginLeft = style.offsets[1][0];
    settings->marginRight = style.offsets[1][1];
    settings->marginTop = style.offsets[1][2];
    settings->marginBottom = style.offsets[1][3];
    settings->wordWrap = style.wordWrap ? 1 : 0;
    settings->imagePosition = style.imagePosition;
}

// A rect offset made by managed code owns four edges here; the record's
// address goes where the engine puts it (before the source style).
std::vector<std::unique_ptr<int32_t[]>> s_OwnedOffsets;

void FakeOffsetInit(DerozEngine::RectOffset* self)
{
    // make_unique zeroes the array, so a new offset has four edges of 0. Growing the vector moves
    // the owners but not the arrays, so stored addresses stay valid.
    s_OwnedOffsets.push_back(std::make_unique<int32_t[]>(4));
    void* const record = s_OwnedOffsets.back().get();
    // Writes the address into the managed object itself. OffsetEdge gets it back through
    // GetNativePointer, so the byte position must match where RectOffset keeps that field. The
    // memcpy avoids writing through a pointer of the wrong type.
    std::memcpy(reinterpret_cast<uint8_t*>(self) + 16, &record, sizeof(record));
}

// Nothing is freed; s_OwnedOffsets keeps the edges until the process ends.
void FakeOffsetCleanup(DerozEngine::RectOffset*)
{
}

// Edges are numbered 0 left, 1 right, 2 top and 3 bottom. The getters, the setters and the rows of
// FakeStyle depend on this order.
int32_t OffsetEdge(DerozEngine::RectOffset* self, const int edge)
{
    return static_cast<int32_t*>(self->GetNativePointer())[edge];
}
int32_t FakeGetOffsetLeft(DerozEngine::RectOffset* self)
{
    return OffsetEdge(self, 0);
}
int32_t FakeGetOffsetRight(DerozEngine::RectOffset* self)
{
    return OffsetEdge(self, 1);
}
int32_t FakeGetOffsetTop(DerozEngine::RectOffset* self)
{
    return OffsetEdge(self, 2);
}
int32_t FakeGetOffsetBottom(DerozEngine::RectOffset* self)
{
    return OffsetEdge(self, 3);
}
// The sum of both sides: left 3 and right 4 give 7.
int32_t FakeGetOffsetHorizontal(DerozEngine::RectOffset* self)
{
    return OffsetEdge(self, 0) + OffsetEdge(self, 1);
}
int32_t FakeGetOffsetVertical(DerozEngine::RectOffset* self)
{
    return OffsetEdge(self, 2) + OffsetEdge(self, 3);
}
void FakeGetOffsetEdges(DerozEngine::RectOffset* self, DerozEngine::RectOffsetEdges* edges)
{
    *edges = DerozEngine::RectOffsetEdges{OffsetEdge(self, 0), OffsetEdge(self, 1), OffsetEdge(self, 2),
                                          OffsetEdge(self, 3)};
}

// The setters write straight into the record, so setting an edge on an offset that came from a
// style changes that style's row.
void FakeSetOffsetLeft(DerozEngine::RectOffset* self, const int32_t value)
{
    static_cast<int32_t*>(self->GetNativePointer())[0] = value;
}
void FakeSetOffsetRight(DerozEngine::RectOffset* self, const int32_t value)
{
    static_cast<int32_t*>(self->GetNativePointer())[1] = value;
}
void FakeSetOffsetTop(DerozEngine::RectOffset* self, const int32_t value)
{
    static_cast<int32_t*>(self->GetNativePointer())[2] = value;
}
void FakeSetOffsetBottom(DerozEngine::RectOffset* self, const int32_t value)
{
    static_cast<int32_t*>(self->GetNativePointer())[3] = value;
}

DerozEngine::Texture2D* FakeGetBackground(DerozEngine::GUIStyleState* state)
{
    return StateOf(state).background;
}

void FakeSetBackground(DerozEngine::GUIStyleState* state, DerozEngine::Texture2D* texture)
{
    StateOf(state).background = texture;
}

void FakeGetTextColor(DerozEngine::GUIStyleState* state, DerozEngine::Color* color)
{
    *color = StateOf(state).textColor;
}

void FakeSetTextColor(DerozEngine::GUIStyleState* state, DerozEngine::Color* color)
{
    StateOf(state).textColor = *color;
}

int32_t FakeGetAlignment(DerozEngine::GUIStyle* self)
{
    return StyleOf(self).alignment;
}
void FakeSetAlignment(DerozEngine::GUIStyle* self, const int32_t value)
{
    StyleOf(self).alignment = value;
}
int32_t FakeGetFontStyle(DerozEngine::GUIStyle* self)
{
    return StyleOf(self).fontStyle;
}
void FakeSetFontStyle(DerozEngine::GUIStyle* self, const int32_t value)
{
    StyleOf(self).fontStyle = value;
}
int32_t FakeGetFontSize(DerozEngine::GUIStyle* self)
{
    return StyleOf(self).fontSize;
}
void FakeSetFontSize(DerozEngine::GUIStyle* self, const int32_t value)
{
    StyleOf(self).fontSize = value;
}
bool FakeGetRichText(DerozEngine::GUIStyle* self)
{
    return StyleOf(self).richText;
}
void FakeSetRichText(DerozEngine::GUIStyle* self, const bool value)
{
    StyleOf(self).richText = value;
}
// One instantiation per field of FakeStyle serves as its getter. The auto return type yields a
// copy with the type of the field, and that type becomes part of the registered signature.
template <auto Member>
auto FakeGetStyleValue(DerozEngine::GUIStyle* self)
{
    return StyleOf(self).*Member;
}
// The value type cannot be deduced when the function's address is taken, so registration names it,
// for example bool for stretchHeight.
template <auto Member, class T>
void FakeSetStyleValue(DerozEngine::GUIStyle* self, const T value)
{
    StyleOf(self).*Member = value;
}

void FakeSetStretchWidth(DerozEngine::GUIStyle* self, const bool value)
{
    StyleOf(self).stretchWidth = value;
}
void FakeGetContentOffset(DerozEngine::GUIStyle* self, Vector2* value)
{
    *value = StyleOf(self).contentOffset;
}
void FakeSetContentOffset(DerozEngine::GUIStyle* self, Vector2* value)
{
    StyleOf(self).contentOffset = *value;
}

// Text is measured as a fixed width per UTF-16 unit, so "abcd" is four character widths. Missing
// content or text measures 0. This makes expected rects computable by hand in tests.
float TextWidth(DerozEngine::GUIContent* content)
{
    const System::String* const text = content != nullptr ? content->get_text() : nullptr;
    return text != nullptr ? NodeGraphGuiTest::kCharacterWidth * static_cast<float>(text->GetLength()) : 0.0f;
}

// One line whatever the width, so text does not wrap in the fake, even with wordWrap set.
float FakeCalcHeight(DerozEngine::GUIStyle*, DerozEngine::GUIContent*, float)
{
    return NodeGraphGuiTest::kLineHeight;
}

void FakeCalcSize(DerozEngine::GUIStyle*, DerozEngine::GUIContent* content, Vector2* size)
{
    *size = Vector2(TextWidth(content), NodeGraphGuiTest::kLineHeight);
}

void FakeCalcSizeWithConstraints(DerozEngine::GUIStyle*, DerozEngine::GUIContent* content, Vector2*, Vector2* size)
{
    *size = Vector2(TextWidth(content), NodeGraphGuiTest::kLineHeight);
}

// Minimum and maximum are the same, so layout has no room to shrink or stretch the text on account
// of its content.
void FakeCalcMinMaxWidth(DerozEngine::GUIStyle*, DerozEngine::GUIContent* content, float* minWidth, float* maxWidth)
{
    *minWidth = TextWidth(content);
    *maxWidth = TextWidth(content);
}

// The cursor after index characters of one line.
void FakeCursorPixelPosition(DerozEngine::GUIStyle*, Rect* rect, DerozEngine::GUIContent*, const int32_t index,
                             Vector2* position)
{
    *position = Vector2(rect->get_x() + NodeGraphGuiTest::kCharacterWidth * static_cast<float>(index), rect->get_y());
}

float FakeLineHeight(DerozEngine::GUIStyle*)
{
    return NodeGraphGuiTest::kLineHeight;
}

// Bound to both the getter and the setter of the clip offset. It leaves the vector untouched, so
// the getter's caller keeps whatever it passed in.
void FakeClipOffset(DerozEngine::GUIStyle*, Vector2*)
{
}

// Turns missing content into an empty string, so a draw without text can be recorded like one with
// text.
std::string ContentText(DerozEngine::GUIContent* content)
{
    return content != nullptr && content->get_text() != nullptr ? NodeGraphTest::TextForTests(content->get_text())
                                                                : std::string();
}

void FakeStyleDraw(DerozEngine::GUIStyle* style, Rect* rect, DerozEngine::GUIContent* content, int32_t, bool)
{
    // Recorded for whatever event is running, unlike labels below. The style pointer is kept so
    // that a test can tell which style was used.
    s_Device.guiDraws.push_back(RecordedGuiDraw{"style", *rect, ContentText(content), style, nullptr});
}

// The native label draws on repaint only.
void FakeDoLabel(Rect* rect, DerozEngine::GUIContent* content, DerozEngine::GUIStyle* style)
{
    if (s_Device.eventType == DerozEngine::EventType::Repaint)
        s_Device.guiDraws.push_back(RecordedGuiDraw{"label", *rect, ContentText(content), style, nullptr});
}

// Keeps the screen rect and the texture; the other draw arguments are dropped.
void FakeDrawTexture(DerozEngine::InternalDrawTextureArguments* arguments)
{
    s_Device.guiDraws.push_back(RecordedGuiDraw{"texture", arguments->screenRect, "", nullptr, arguments->texture});
}

// Serves both the blend and the blit material.
DerozEngine::Material* FakeNoMaterial()
{
    return nullptr;
}

void FakeGuiColor(DerozEngine::Color* color)
{
    *color = DerozEngine::Color::get_white();
}

bool FakeGetChanged()
{
    return s_Device.changed;
}

void FakeSetChanged(const bool value)
{
    s_Device.changed = value;
}

// The hint and focus type are ignored and ids simply count up. A control therefore has the same id
// in two passes only if nextControlID is set back between them, which a test needs for keyboard
// focus to stay on a control.
int32_t FakeControlID(int32_t, int32_t)
{
    return ++s_Device.nextControlID;
}

// Shares the counter with FakeControlID, so ids stay unique across both ways of asking.
int32_t FakeControlIDAt(int32_t, int32_t, Rect*)
{
    return ++s_Device.nextControlID;
}

System::String* FakeCompositionString()
{
    return System::String::NewUtf8("");
}

int32_t s_HotControl = 0;
int32_t FakeGetHotControl()
{
    return s_HotControl;
}

void FakeSetHotControl(const int32_t value)
{
    s_HotControl = value;
}

// Keyboard focus is held in the device, so a test can give focus to an id before a pass and read
// it afterwards. The reset in SetUp clears it.
int32_t FakeGetKeyboardControl()
{
    return s_Device.keyboardControl;
}

void FakeSetKeyboardControl(const int32_t value)
{
    s_Device.keyboardControl = value;
}

// Shared by setters whose value the tests do not look at.
void FakeSetFlag(bool)
{
}

void FakeSetDefaultFont(DerozEngine::Font*)
{
}

int32_t FakeScreenWidth()
{
    return s_Device.screenWidth;
}

int32_t FakeScreenHeight()
{
    return s_Device.screenHeight;
}

// One pixel per point, so the screen size in the device is also the size in GUI units.
float FakePixelsPerPoint()
{
    return 1.0f;
}

bool FakeIsPlaying()
{
    return true;
}

// Translation, rotation and scale, as the engine composes them.
void FakeTRS(DerozEngine::Vector3* position, DerozEngine::Quaternion* rotation, DerozEngine::Vector3* scale,
             DerozEngine::Matrix4x4* result)
{
    // The standard conversion of a quaternion to a matrix, which expects unit length. The identity
    // (0, 0, 0, 1) makes the products vanish and leaves ones on the diagonal.
    const DerozEngine::Quaternion& q = *rotation;
    const float rotationMatrix[3][3] = {
        {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.z * q.w), 2 * (q.x * q.z + q.y * q.w)},
        {2 * (q.x * q.y + q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.x * q.w)},
        {2 * (q.x * q.z - q.y * q.w), 2 * (q.y * q.z + q.x * q.w), 1 - 2 * (q.x * q.x + q.y * q.y)},
    };
    const float scales[3] = {scale->x, scale->y, scale->z};
    const float translation[3] = {position->x, position->y, position->z};
    // Treats the sixteen matrix fields as one array starting at m00, which needs them to lie one
    // after another, column by column.
    float* const m = &result->m00;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float value = 0.0f;
            // Scaling whole columns applies the scale first, then the rotation, then the
            // translation. With scale 2, no rotation and translation (10, 0, 0), the point (3, 0,
            // 0) becomes (16, 0, 0).
            if (row < 3 && column < 3)
                value = rotationMatrix[row][column] * scales[column];
            else if (row < 3)
                value = translation[row];
            else
                value = column == 3 ? 1.0f : 0.0f;
            // Column-major order: the translation in column 3 lands at indexes 12, 13 and 14, and
            // the 1 of the last row at 15.
            m[row + 4 * column] = value;
        }
    }
}

// Binds styles, style states, rect offsets and the matrix composition. The names must match the
// managed declarations letter for letter, and the fake must have the signature managed code calls
// it with. Structs such as colours and vectors go through pointers, while numbers and flags go by
// value.
void RegisterFakeStyleCalls()
{
    RegisterInternalCall("DerozEngine.Matrix4x4::INTERNAL_CALL_TRS", &FakeTRS);
    RegisterInternalCall("DerozEngine.GUIStyle::Init", &FakeStyleInit);
    RegisterInternalCall("DerozEngine.GUIStyle::InitCopy", &FakeStyleInitCopy);
    RegisterInternalCall("DerozEngine.GUIStyle::Cleanup", &FakeStyleCleanup);
    RegisterInternalCall("DerozEngine.GUIStyle::GetStyleStatePtr", &FakeStyleStatePtr);
    RegisterInternalCall("DerozEngine.GUIStyle::GetRectOffsetPtr", &FakeRectOffsetPtr);
    RegisterInternalCall("DerozEngine.GUIStyle::Internal_GetLayoutSettings", &FakeGetLayoutSettings);
    RegisterInternalCall("DerozEngine.RectOffset::Init", &FakeOffsetInit);
    RegisterInternalCall("DerozEngine.RectOffset::Cleanup", &FakeOffsetCleanup);
    RegisterInternalCall("DerozEngine.RectOffset::set_left", &FakeSetOffsetLeft);
    RegisterInternalCall("DerozEngine.RectOffset::get_left", &FakeGetOffsetLeft);
    RegisterInternalCall("DerozEngine.RectOffset::get_right", &FakeGetOffsetRight);
    RegisterInternalCall("DerozEngine.RectOffset::get_top", &FakeGetOffsetTop);
    RegisterInternalCall("DerozEngine.RectOffset::get_bottom", &FakeGetOffsetBottom);
    RegisterInternalCall("DerozEngine.RectOffset::get_horizontal", &FakeGetOffsetHorizontal);
    RegisterInternalCall("DerozEngine.RectOffset::get_vertical", &FakeGetOffsetVertical);
    RegisterInternalCall("DerozEngine.RectOffset::Internal_GetEdges", &FakeGetOffsetEdges);
    RegisterInternalCall("DerozEngine.RectOffset::set_right", &FakeSetOffsetRight);
    RegisterInternalCall("DerozEngine.RectOffset::set_top", &FakeSetOffsetTop);
    RegisterInternalCall("DerozEngine.RectOffset::set_bottom", &FakeSetOffsetBottom);
    RegisterInternalCall("DerozEngine.GUIStyleState::GetBackgroundInternal", &FakeGetBackground);
    RegisterInternalCall("DerozEngine.GUIStyleState::SetBackgroundInternal", &FakeSetBackground);
    RegisterInternalCall("DerozEngine.GUIStyleState::INTERNAL_get_textColor", &FakeGetTextColor);
    RegisterInternalCall("DerozEngine.GUIStyleState::INTERNAL_set_textColor", &FakeSetTextColor);
    RegisterInternalCall("DerozEngine.GUIStyle::get_alignment", &FakeGetAlignment);
    RegisterInternalCall("DerozEngine.GUIStyle::set_alignment", &FakeSetAlignment);
    RegisterInternalCall("DerozEngine.GUIStyle::get_fontStyle", &FakeGetFontStyle);
    RegisterInternalCall("DerozEngine.GUIStyle::set_fontStyle", &FakeSetFontStyle);
    RegisterInternalCall("DerozEngine.GUIStyle::get_fontSize", &FakeGetFontSize);
    RegisterInternalCall("DerozEngine.GUIStyle::set_fontSize", &FakeSetFontSize);
    RegisterInternalCall("DerozEngine.GUIStyle::get_richText", &FakeGetRichText);
    RegisterInternalCall("DerozEngine.GUIStyle::set_richText", &FakeSetRichText);
    RegisterInternalCall("DerozEngine.GUIStyle::set_stretchWidth", &FakeSetStretchWidth);
    // The template versions name the field directly, which ties the managed name and the member
    // together in this line.
    RegisterInternalCall("DerozEngine.GUIStyle::get_stretchWidth", &FakeGetStyleValue<&FakeStyle::stretchWidth>);
    RegisterInternalCall("DerozEngine.GUIStyle::get_stretchHeight", &FakeGetStyleValue<&FakeStyle::stretchHeight>);
    RegisterInternalCall("DerozEngine.GUIStyle::set_stretchHeight",
                         &FakeSetStyleValue<&FakeStyle::stretchHeight, bool>);
    RegisterInternalCall("DerozEngine.GUIStyle::get_fixedWidth", &FakeGetStyleValue<&FakeStyle::fixedWidth>);
    RegisterInternalCall("DerozEngine.GUIStyle::set_fixedWidth", &FakeSetStyleValue<&FakeStyle::fixedWidth, float>);
    RegisterInternalCall("DerozEngine.GUIStyle::get_fixedHeight", &FakeGetStyleValue<&FakeStyle::fixedHeight>);
    RegisterInternalCall("DerozEngine.GUIStyle::set_fixedHeight", &FakeSetStyleValue<&FakeStyle::fixedHeight, float>);
    RegisterInternalCall("DerozEngine.GUIStyle::get_wordWrap", &FakeGetStyleValue<&FakeStyle::wordWrap>);
    RegisterInternalCall("DerozEngine.GUIStyle::get_imagePosition", &FakeGetStyleValue<&FakeStyle::imagePosition>);
    RegisterInternalCall("DerozEngine.GUIStyle::get_clipping", &FakeGetStyleValue<&FakeStyle::clipping>);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_get_contentOffset", &FakeGetContentOffset);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_set_contentOffset", &FakeSetContentOffset);
    RegisterInternalCall("DerozEngine.GUIStyle::Internal_CalcHeight", &FakeCalcHeight);
    RegisterInternalCall("DerozEngine.GUIStyle::Internal_CalcSize", &FakeCalcSize);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints",
                         &FakeCalcSizeWithConstraints);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                         &FakeCursorPixelPosition);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_get_Internal_clipOffset", &FakeClipOffset);
    RegisterInternalCall("DerozEngine.GUIStyle::Internal_GetLineHeight", &FakeLineHeight);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", &FakeClipOffset);
    RegisterInternalCall("DerozEngine.GUIStyle::Internal_CalcMinMaxWidth", &FakeCalcMinMaxWidth);
    RegisterInternalCall("DerozEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &FakeStyleDraw);
    RegisterInternalCall("DerozEngine.GUIStyle::SetDefaultFont", &FakeSetDefaultFont);
}

// Binds the calls for labels, textures, control ids, focus and the screen.
void RegisterFakeControlCalls()
{
    RegisterInternalCall("DerozEngine.GUI::INTERNAL_CALL_DoLabel", &FakeDoLabel);
    RegisterInternalCall("DerozEngine.Graphics::DrawTexture", &FakeDrawTexture);
    RegisterInternalCall("DerozEngine.GUI::get_blendMaterial", &FakeNoMaterial);
    RegisterInternalCall("DerozEngine.GUI::get_blitMaterial", &FakeNoMaterial);
    RegisterInternalCall("DerozEngine.GUI::INTERNAL_get_color", &FakeGuiColor);
    RegisterInternalCall("DerozEngine.GUI::get_changed", &FakeGetChanged);
    RegisterInternalCall("DerozEngine.GUI::set_changed", &FakeSetChanged);
    RegisterInternalCall("DerozEngine.GUIUtility::GetControlID", &FakeControlID);
    RegisterInternalCall("DerozEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", &FakeControlIDAt);
    RegisterInternalCall("DerozEngine.GUIUtility::get_keyboardControl", &FakeGetKeyboardControl);
    RegisterInternalCall("DerozEngine.GUIUtility::Internal_GetHotControl", &FakeGetHotControl);
    RegisterInternalCall("DerozEngine.Input::get_compositionString", &FakeCompositionString);
    RegisterInternalCall("DerozEngine.GUIUtility::Internal_SetHotControl", &FakeSetHotControl);
    RegisterInternalCall("DerozEngine.GUIUtility::set_keyboardControl", &FakeSetKeyboardControl);
    RegisterInternalCall("DerozEngine.GUIUtility::set_mouseUsed", &FakeSetFlag);
    RegisterInternalCall("DerozEngine.GUIUtility::set_textFieldInput", &FakeSetFlag);
    RegisterInternalCall("DerozEngine.Screen::get_width", &FakeScreenWidth);
    RegisterInternalCall("DerozEngine.Screen::get_height", &FakeScreenHeight);
    RegisterInternalCall("DerozEngine.Application::get_isPlaying", &FakeIsPlaying);
    RegisterInternalCall("DerozEngine.GUIUtility::Internal_GetPixelsPerPoint", &FakePixelsPerPoint);
}

// The single entry point for installation: it runs the two groups above and then adds events,
// clips, shaders, materials and line drawing.
void RegisterFakeGuiCalls()
{
    RegisterFakeStyleCalls();
    RegisterFakeControlCalls();
    RegisterInternalCall("DerozEngine.Event::Init", &FakeEventInit);
    RegisterInternalCall("DerozEngine.Event::get_type", &FakeEventType);
    // The fake device filters nothing: the unfiltered type is the type.
    RegisterInternalCall("DerozEngine.Event::get_rawType", &FakeEventType);
    RegisterInternalCall("DerozEngine.Event::set_type", &FakeSetEventType);
    RegisterInternalCall("DerozEngine.Event::GetTypeForControl", &FakeTypeForControl);
    RegisterInternalCall("DerozEngine.Event::set_keyCode", &FakeSetKeyCode);
    RegisterInternalCall("DerozEngine.Event::set_modifiers", &FakeSetModifiers);
    RegisterInternalCall("DerozEngine.Event::set_character", &FakeSetCharacter);
    RegisterInternalCall("DerozEngine.RectOffset::INTERNAL_CALL_Remove", &FakeRemoveOffset);
    RegisterInternalCall("DerozEngine.Event::Internal_GetMousePosition", &FakeMousePosition);
    RegisterInternalCall("DerozEngine.Event::get_button", &FakeButton);
    RegisterInternalCall("DerozEngine.Event::Use", &FakeUse);
    RegisterInternalCall("DerozEngine.Event::get_character", &FakeCharacter);
    RegisterInternalCall("DerozEngine.Event::get_keyCode", &FakeKeyCode);
    RegisterInternalCall("DerozEngine.Event::get_modifiers", &FakeModifiers);
    RegisterInternalCall("DerozEngine.Application::get_platform", &FakePlatform);
    RegisterInternalCall("DerozEngine.Font::HasCharacter", &FakeHasCharacter);
    RegisterInternalCall("DerozEngine.GUIStyle::GetFontInternal", &FakeStyleFont);
    RegisterInternalCall("DerozEngine.GUIUtility::Internal_GetGUIDepth", &FakeGuiDepth);
    // The two clip queries differ in their coordinates, so swapping the functions would show only
    // when clips are nested.
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_GetTopRect", &FakeTopRect);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_get_topmostRect", &FakeTopmostRect);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_Push", &FakePush);
    RegisterInternalCall("DerozEngine.GUIClip::Pop", &FakePop);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", &FakeUnclip);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_GetMatrix", &FakeGetMatrix);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_SetMatrix", &FakeSetMatrix);
    RegisterInternalCall("DerozEngine.Shader::Find", &FakeFindShader);
    RegisterInternalCall("DerozEngine.Shader::PropertyToID", &FakePropertyToID);
    RegisterInternalCall("DerozEngine.Material::Internal_CreateWithShader", &FakeCreateMaterial);
    RegisterInternalCall("DerozEngine.Material::SetTexture", &FakeSetTexture);
    RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor", &FakeSetColor);
    RegisterInternalCall("DerozEngine.Material::SetPass", &FakeSetPass);
    RegisterInternalCall("DerozEngine.Material::SetFloat", &FakeSetFloat);
    RegisterInternalCall("DerozEngine.GL::Begin", &FakeBegin);
    RegisterInternalCall("DerozEngine.GL::End", &FakeEnd);
    RegisterInternalCall("DerozEngine.GL::INTERNAL_CALL_Color", &FakeColor);
    RegisterInternalCall("DerozEngine.GL::TexCoord2", &FakeTexCoord);
    RegisterInternalCall("DerozEngine.GL::INTERNAL_CALL_Vertex", &FakeVertex);
}
} // namespace

// Returns the live device by reference: what a test writes here is what the next internal call
// reads. References into its lists become invalid when more is drawn.
FakeGuiDevice& GetFakeGuiDevice()
{
    return s_Device;
}

// May run once for several test suites that share this fixture, so the work is guarded. The fakes
// are bound before the base setup and before the event is made, so GUI calls made from there on
// can reach them.
void NodeGraphGuiTest::SetUpTestSuite()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterFakeGuiCalls();
    NodeGraphTest::SetUpTestSuite();
    // Becomes the event that IsCurrent recognises, so its fields come from the device.
    DerozEngine::Event::s_Current = static_cast<DerozEngine::Event*>(ManagedObjectNew(DerozEngine::Event::s_Class));
    // The handle keeps the event alive for the rest of the process; its return value is not
    // needed, since it is not released.
    ManagedHandleNew(DerozEngine::Event::s_Current);
    DerozGame::ScaledGuiRegions::EnsureBound();
}

void NodeGraphGuiTest::SetUp()
{
    NodeGraphTest::SetUp();
    // Shader names survive the reset, so a test can still see a lookup that happened once in an
    // earlier test. Draws, strips, clips and input start anew.
    const std::vector<std::string> shaders = s_Device.shadersFound;
    s_Device = FakeGuiDevice{};
    s_Device.shadersFound = shaders;
    // Set explicitly because GUI code multiplies and restores this matrix; the identity leaves
    // coordinates as they are.
    s_Device.matrix = DerozEngine::Matrix4x4::get_identity();
    MakeCurrentSkin();
}

// Builds a skin, makes it current and returns it so that a test can adjust its styles. The styles
// are new, so changes made by one test do not reach the next.
DerozEngine::GUISkin* NodeGraphGuiTest::MakeCurrentSkin()
{
    DerozEngine::GUISkin* const skin =
        static_cast<DerozEngine::GUISkin*>(ManagedObjectNew(DerozEngine::GUISkin::s_Class));
    BindForTests(skin);
    // The loop runs over the addresses of the style fields, so the assignment fills the skin
    // itself. A control that uses a style outside this list needs its field added here.
    for (DerozEngine::GUIStyle** slot :
         {&skin->m_Box, &skin->m_Button, &skin->m_Toggle, &skin->m_Label, &skin->m_TextField, &skin->m_TextArea,
          &skin->m_Window, &skin->m_HorizontalSlider, &skin->m_HorizontalSliderThumb})
        *slot = DerozEngine::GUIStyle::New();
    // A font that has every character, for typing into text fields.
    skin->m_Font = static_cast<DerozEngine::Font*>(MakeSceneObjectForTests(DerozEngine::Font::s_Class));
    // Done last, so whatever reacts to the new skin finds its styles and font in place.
    DerozEngine::GUI::set_skin(skin);
    return skin;
}

// Returns copies in drawing order. The kinds recorded are "style", "label" and "texture"; another
// word gives an empty list.
std::vector<RecordedGuiDraw> NodeGraphGuiTest::DrawsOf(const std::string& kind)
{
    std::vector<RecordedGuiDraw> found;
    for (const RecordedGuiDraw& draw : s_Device.guiDraws)
    {
        if (draw.kind == kind)
            found.push_back(draw);
    }
    return found;
}

// Leaves out strips that were begun and ended without a vertex, so tests count visible geometry.
// The device still holds the full list.
std::vector<RecordedStrip> NodeGraphGuiTest::DrawnStrips()
{
    std::vector<RecordedStrip> drawn;
    for (const RecordedStrip& strip : s_Device.strips)
    {
        if (!strip.vertices.empty())
            drawn.push_back(strip);
    }
    return drawn;
}
