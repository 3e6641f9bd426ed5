/*
 * Builds the default GUI skin from two tables, one of background colours and one of style metrics,
 * and adds it to a resource file. Make creates the script, then one small texture per background,
 * then the skin, whose slot styles are filled in from the metrics and pointed at the textures.
 * AddTo passes the result to the writer under fixed identifiers. Position ties the parts together:
 * the Background values, kBackgroundLooks and m_Textures share one order, and the slot names,
 * kSlotLooks and the slot list in Make share another.
 */
#include "Tools/DataBuilder/BuiltinGUISkin.h"

#include <cstdio>

#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The built-in resource table's identifiers of the skin and its script.
constexpr int64_t kSkinLocalIdentifier = 11000;
constexpr int64_t kSkinScriptLocalIdentifier = 12001;

// Every background is 12 x 12: a 3 pixel frame around a fill, so the styles
// that draw one have a border of 3 and the centre stretches.
constexpr int kBackgroundSide = 12;
// Leaves a fill of 12 - 2 * 3 = 6 pixels a side.
constexpr int kBackgroundFrame = 3;

// The "GameSkin/*.png" backgrounds by their table identifiers.
enum Background : int
{
    // Zero on purpose: a state left out of a SlotLook's list is zero-initialised and so reads as
    // kNone.
    kNone = 0,
    // The values after this one count up by one, so a background's value less kBox is its index in
    // kBackgroundLooks and m_Textures: kButton is 11006, index 5. Inserting a name in the middle
    // shifts the identifiers of those that follow.
    kBox = 11001,
    kButtonActive,
    kButtonHover,
    kButtonOnHover,
    kButtonOn,
    kButton,
    kHorizontalScrollbarThumb,
    kHorizontalScrollbar,
    kHorizontalSlider,
    kSliderThumbActive,
    kSliderThumb,
    kSliderThumbHover,
    kToggleActive,
    kToggleHover,
    kToggleOnHover,
    kToggleOn,
    kToggleOnActive,
    kToggle,
    kVerticalScrollbarThumb,
    kVerticalScrollbar,
    kVerticalSlider,
    kWindowOn,
    kWindow,
    kTextField,
    kTextFieldOn,
    kTextFieldHover,
};
// Gives 11026 - 11001 + 1 = 26. It is derived from the last enumerator, so a background added at
// the end has to take the place of kTextFieldHover here.
constexpr int kBackgroundCount = kTextFieldHover - kBox + 1;

// One background's colours. The table of these must keep the order of the enum, since entries are
// matched by position. A table with too few entries would still compile, and its last ones would
// have a null name.
struct BackgroundLook
{
    const char* name;
    ColorRGBA32 frame;
    ColorRGBA32 fill;
};

// Greys for resting controls, lighter on hover, blue when pressed, green
// when on; fields are dark with a light frame.
const BackgroundLook kBackgroundLooks[kBackgroundCount] = {
    {"box", {40, 40, 40, 200}, {70, 70, 70, 200}},
    {"button active", {30, 30, 30, 255}, {40, 100, 200, 255}},
    {"button hover", {40, 40, 40, 255}, {130, 130, 130, 255}},
    {"button on hover", {40, 40, 40, 255}, {70, 190, 90, 255}},
    {"button on", {40, 40, 40, 255}, {50, 160, 70, 255}},
    {"button", {40, 40, 40, 255}, {100, 100, 100, 255}},
    {"horizontal scrollbar thumb", {40, 40, 40, 255}, {120, 120, 120, 255}},
    {"horizontal scrollbar", {30, 30, 30, 255}, {55, 55, 55, 255}},
    {"horizontalslider", {30, 30, 30, 255}, {55, 55, 55, 255}},
    {"slider thumb active", {30, 30, 30, 255}, {40, 100, 200, 255}},
    {"slider thumb", {40, 40, 40, 255}, {150, 150, 150, 255}},
    {"slidert humb hover", {40, 40, 40, 255}, {180, 180, 180, 255}},
    {"toggle active", {30, 30, 30, 255}, {40, 100, 200, 255}},
    {"toggle hover", {40, 40, 40, 255}, {130, 130, 130, 255}},
    {"toggle on hover", {40, 40, 40, 255}, {70, 190, 90, 255}},
    {"toggle on", {40, 40, 40, 255}, {50, 160, 70, 255}},
    {"toggle on active", {30, 30, 30, 255}, {40, 120, 160, 255}},
    {"toggle", {40, 40, 40, 255}, {100, 100, 100, 255}},
    {"vertical scrollbar thumb", {40, 40, 40, 255}, {120, 120, 120, 255}},
    {"vertical scrollbar", {30, 30, 30, 255}, {55, 55, 55, 255}},
    {"verticalslider", {30, 30, 30, 255}, {55, 55, 55, 255}},
    {"window on", {60, 60, 60, 255}, {45, 45, 45, 240}},
    {"window", {50, 50, 50, 255}, {35, 35, 35, 240}},
    {"textfield", {150, 150, 150, 255}, {25, 25, 25, 255}},
    {"textfield on", {200, 200, 200, 255}, {25, 25, 25, 255}},
    {"textfield hover", {175, 175, 175, 255}, {25, 25, 25, 255}},
};

// One slot style's metrics. Backgrounds by state: normal, hover, active,
// focused, then the same when on. Offsets are left, right, top, bottom.
struct SlotLook
{
    // Shorter lists are filled up with kNone: the box names its normal background alone, and the
    // button's list of seven leaves its last state, focused when on, without one.
    Background states[8];
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    int32_t alignment; // 0 upper left, 3 middle left, 4 middle centre
    bool wordWrap;
    int32_t textClipping; // 0 overflow, 1 clip
    float fixedWidth;
    float fixedHeight;
    bool stretchWidth;
};

// Equal to the painted frame, so the border covers exactly the frame pixels and leaves the fill to
// stretch.
constexpr RectOffset kFramed{kBackgroundFrame, kBackgroundFrame, kBackgroundFrame, kBackgroundFrame};
constexpr RectOffset kNoOffset{0, 0, 0, 0};
constexpr RectOffset kControlMargin{4, 4, 2, 2};
constexpr RectOffset kTextPadding{6, 6, 3, 3};

// The skin's metrics, in GUISkin::kSlotNames order:
//   box          box background, border 3, padding 4, text centred above;
//   button       5 states, border 3, margin 4/2, padding 6/3, centred, clipped;
//   toggle       6 states, border 3, padding 16 on the left for the mark;
//   label        no background, padding 3/3, word-wrapped;
//   window       framed, padding 8 with 20 on top for the title;
//   textfield    framed, hover and focus frames, padding 3, clipped;
//   textarea     as textfield, word-wrapped;
//   sliders      12 px tracks with 10 x 12 / 12 x 10 thumbs;
//   scrollbars   12 px tracks, thumbs framed, arrow buttons of zero size
//                (no background), scrollview without look.
const SlotLook kSlotLooks[DerozEngine::GUISkin::kSlotCount] = {
    {{kBox}, kFramed, kControlMargin, {4, 4, 4, 4}, 1, false, 0, 0.0f, 0.0f, true},
    {{kButton, kButtonHover, kButtonActive, kNone, kButtonOn, kButtonOnHover, kButtonActive},
     kFramed,
     kControlMargin,
     kTextPadding,
     4,
     false,
     1,
     0.0f,
     0.0f,
     true},
    {{kToggle, kToggleHover, kToggleActive, kNone, kToggleOn, kToggleOnHover, kToggleOnActive},
     kFramed,
     kControlMargin,
     {16, 0, 3, 3},
     0,
     false,
     1,
     0.0f,
     0.0f,
     true},
    {{kNone}, kNoOffset, kControlMargin, {3, 3, 3, 3}, 0, true, 0, 0.0f, 0.0f, true},
    {{kWindow, kNone, kNone, kNone, kWindowOn}, kFramed, kNoOffset, {8, 8, 20, 8}, 1, false, 0, 0.0f, 0.0f, true},
    {{kTextField, kTextFieldHover, kNone, kTextFieldOn, kTextField, kTextFieldHover, kNone, kTextFieldOn},
     kFramed,
     kControlMargin,
     {3, 3, 3, 3},
     0,
     false,
     1,
     0.0f,
     0.0f,
     true},
    {{kTextField, kTextFieldHover, kNone, kTextFieldOn, kTextField, kTextFieldHover, kNone, kTextFieldOn},
     kFramed,
     kControlMargin,
     {3, 3, 3, 3},
     0,
     true,
     1,
     0.0f,
     0.0f,
     true},
    {{kHorizontalSlider}, kFramed, kControlMargin, kNoOffset, 0, false, 1, 0.0f, 12.0f, true},
    {{kSliderThumb, kSliderThumbHover, kSliderThumbActive},
     kFramed,
     kNoOffset,
     {5, 5, 0, 0},
     0,
     false,
     1,
     10.0f,
     12.0f,
     false},
    {{kVerticalSlider}, kFramed, kControlMargin, kNoOffset, 0, false, 1, 12.0f, 0.0f, false},
    {{kSliderThumb, kSliderThumbHover, kSliderThumbActive},
     kFramed,
     kNoOffset,
     {0, 0, 5, 5},
     0,
     false,
     1,
     12.0f,
     10.0f,
     false},
    {{kHorizontalScrollbar}, kFramed, {1, 4, 1, 4}, kNoOffset, 0, false, 1, 0.0f, 12.0f, true},
    {{kHorizontalScrollbarThumb}, kFramed, kNoOffset, {6, 6, 6, 6}, 0, false, 1, 0.0f, 10.0f, true},
    {{kNone}, kNoOffset, kNoOffset, kNoOffset, 0, false, 1, 0.0f, 0.0f, false},
    {{kNone}, kNoOffset, kNoOffset, kNoOffset, 0, false, 1, 0.0f, 0.0f, false},
    {{kVerticalScrollbar}, kFramed, {4, 1, 1, 4}, kNoOffset, 0, false, 1, 12.0f, 0.0f, false},
    {{kVerticalScrollbarThumb}, kFramed, kNoOffset, {6, 6, 6, 6}, 0, false, 1, 10.0f, 0.0f, false},
    {{kNone}, kNoOffset, kNoOffset, kNoOffset, 0, false, 1, 0.0f, 0.0f, false},
    {{kNone}, kNoOffset, kNoOffset, kNoOffset, 0, false, 1, 0.0f, 0.0f, false},
    {{kNone}, kNoOffset, kNoOffset, kNoOffset, 0, false, 1, 0.0f, 0.0f, true},
};

// Paints one background, row by row, into side * side = 144 colours. The picture is symmetric, so
// it makes no difference whether the first row is taken as the top or the bottom.
std::vector<ColorRGBA32> FramedPixels(const BackgroundLook& look)
{
    std::vector<ColorRGBA32> pixels(size_t(kBackgroundSide * kBackgroundSide));
    for (int y = 0; y < kBackgroundSide; ++y)
    {
        for (int x = 0; x < kBackgroundSide; ++x)
        {
            // With a side of 12 and a frame of 3, columns and rows 0 to 2 and 9 to 11 are frame,
            // and 3 to 8 are fill.
            const bool frame = x < kBackgroundFrame || y < kBackgroundFrame ||
                               x >= kBackgroundSide - kBackgroundFrame || y >= kBackgroundSide - kBackgroundFrame;
            pixels[size_t(y * kBackgroundSide + x)] = frame ? look.frame : look.fill;
        }
    }
    return pixels;
}

// Writes one row of kSlotLooks into the native record behind a managed style. The style object
// itself stays the same, so the skin's reference to it remains valid. The textures must already be
// complete and in enum order, as they are looked up by index.
void DescribeSlotStyle(DerozEngine::GUIStyle& managed, const char* const name, const SlotLook& look,
                       const std::vector<Texture2D*>& textures)
{
    GUIStyle& style = *static_cast<GUIStyle*>(managed.GetNativePointer());
    style.m_Name = name;
    // Must list the states in the order of SlotLook::states, because the loop below pairs the two
    // by index.
    GUIStyleState* const states[] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                                     &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    for (int state = 0; state < 8; ++state)
    {
        const Background background = look.states[state];
        states[state]->m_TextColor = ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f);
        // The texture is referred to by instance ID and found by offset: kButton - kBox is 5, the
        // sixth texture made. For kNone the style's background is left as it was.
        if (background != kNone)
            states[state]->m_Background.m_InstanceID = textures[size_t(background - kBox)]->GetInstanceID();
    }
    // Hovered and pressed text is white.
    for (GUIStyleState* const state : {&style.m_Hover, &style.m_Active, &style.m_OnHover, &style.m_OnActive})
        state->m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    style.m_Border = look.border;
    style.m_Margin = look.margin;
    style.m_Padding = look.padding;
    style.m_Alignment = look.alignment;
    style.m_WordWrap = look.wordWrap;
    style.m_TextClipping = look.textClipping;
    style.m_FixedWidth = look.fixedWidth;
    style.m_FixedHeight = look.fixedHeight;
    style.m_StretchWidth = look.stretchWidth;
}
} // namespace

// The skin refers to the textures and its script, so it goes first. It is held by instance ID and
// looked up here, so a skin that no longer exists is passed over instead of being destroyed twice.
BuiltinGUISkin::~BuiltinGUISkin()
{
    if (Object* const skin = Object::IDToPointer(m_SkinInstanceID))
        DestroyObjectNow(skin);
    for (Texture2D* const texture : m_Textures)
        DestroyObjectNow(texture);
    if (m_Script != nullptr)
        DestroyObjectNow(m_Script);
}

// Each step needs the one before it, and a failure returns at once. What was made up to then stays
// in the members, where the destructor finds it. The textures are appended to m_Textures, so this
// is meant to run once per object.
bool BuiltinGUISkin::Make(const int fontInstanceID)
{
    // The script first: the skin made afterwards finds it and stores it.
    m_Script = MakeAsset<MonoScript>(MonoScript::kClassID, "GUISkin");
    if (m_Script == nullptr)
        return false;
    m_Script->Init("", "GUISkin", "DerozEngine", "DerozEngine.dll", false);
    // Ties the script to its managed class. A null class afterwards means that it was not found,
    // and the skin is not attempted without it.
    m_Script->ResolveClass();
    if (m_Script->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The default GUI skin's class 'GUISkin' is not in 'DerozEngine.dll'\n");
        return false;
    }
    for (const BackgroundLook& look : kBackgroundLooks)
    {
        Texture2D* const texture = MakeTexture(look.name, kBackgroundSide, FramedPixels(look), 1);
        if (texture == nullptr)
            return false;
        // Appended in table order, which is what lets DescribeSlotStyle and AddTo turn a position
        // into a background and back.
        m_Textures.push_back(texture);
    }

    DerozEngine::GUISkin* const skin = DerozEngine::ScriptableObject::CreateInstance<DerozEngine::GUISkin>();
    if (skin == nullptr)
        return false;
    // Recorded straight after creation, so the destructor can find the skin from here on.
    m_SkinInstanceID = skin->GetInstanceID();
    skin->set_name(System::String::NewUtf8("GameSkin"));
    // An ID of 0 means no font, and the skin's font field is then left alone. Otherwise the field
    // takes the managed wrapper of the native font.
    if (fontInstanceID != 0)
        skin->m_Font = static_cast<DerozEngine::Font*>(GetScriptingWrapperForInstanceID(fontInstanceID, nullptr, 0));
    // The order must be that of kSlotNames and kSlotLooks, as one index walks all three: slot 4 is
    // the window here and also the row with a top padding of 20. A swapped pair would compile and
    // give two styles each other's metrics. The entries are addresses of the skin's fields so that
    // the loop can also fill an empty one.
    DerozEngine::GUIStyle** const slots[] = {
        &skin->m_Box,
        &skin->m_Button,
        &skin->m_Toggle,
        &skin->m_Label,
        &skin->m_Window,
        &skin->m_TextField,
        &skin->m_TextArea,
        &skin->m_HorizontalSlider,
        &skin->m_HorizontalSliderThumb,
        &skin->m_VerticalSlider,
        &skin->m_VerticalSliderThumb,
        &skin->m_HorizontalScrollbar,
        &skin->m_HorizontalScrollbarThumb,
        &skin->m_HorizontalScrollbarLeftButton,
        &skin->m_HorizontalScrollbarRightButton,
        &skin->m_VerticalScrollbar,
        &skin->m_VerticalScrollbarThumb,
        &skin->m_VerticalScrollbarUpButton,
        &skin->m_VerticalScrollbarDownButton,
        &skin->m_ScrollView,
    };
    // No custom styles: the default skin is found by its slots' names alone.
    skin->m_CustomStyles =
        System::ArrayOf<DerozEngine::GUIStyle*>::From(System::Array::New(DerozEngine::GUIStyle::s_Class, 0));
    // Enabling the new skin gave every slot a style: their records are
    // described in place.
    for (int slot = 0; slot < DerozEngine::GUISkin::kSlotCount; ++slot)
    {
        // Covers a slot that still has no style; one that is already there is kept and described
        // in place.
        if (*slots[slot] == nullptr)
            *slots[slot] = DerozEngine::GUIStyle::New();
        DescribeSlotStyle(**slots[slot], DerozEngine::GUISkin::kSlotNames[slot], kSlotLooks[slot], m_Textures);
    }
    return true;
}

// Adds nothing unless both the script and a live skin exist. The writer receives references, so
// this object has to stay alive until the file is written.
void BuiltinGUISkin::AddTo(SerializedFileWriter& writer) const
{
    Object* const skin = Object::IDToPointer(m_SkinInstanceID);
    if (m_Script == nullptr || skin == nullptr)
        return;
    writer.AddObject(*m_Script, kSkinScriptLocalIdentifier);
    // Turns the position back into the enum value: texture 5 is written as 11001 + 5 = 11006,
    // which is kButton.
    for (size_t i = 0; i < m_Textures.size(); ++i)
        writer.AddObject(*m_Textures[i], kBox + int64_t(i));
    writer.AddObject(*skin, kSkinLocalIdentifier);
}
