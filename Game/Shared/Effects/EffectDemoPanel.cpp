/*
 * Draws an immediate-mode panel whose pages tune a glow effect and the materials of showcase
 * objects. Each OnGUI call sets up skin, styles and scaling, handles the page button, then draws
 * one page; its controls change the index and float fields, which go straight on to the glow or
 * the materials. The pages share those fields and undo each other: page 0 resets page 1's values
 * whenever it is drawn, page 1 resets the glow, and page 2 resets both. Settings therefore hold
 * only while their own page is showing. Update turns the object according to the same page number.
 */
#include "Game/Shared/Effects/EffectDemoPanel.h"

#include <cstdio>
#include <string>

#include "Game/Shared/Effects/GlowEffect.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Color;
using DerozEngine::GUI;
using DerozEngine::Object;
using DerozEngine::Rect;

namespace
{
constexpr float kPanelSliderWidth = 400.0f;
constexpr float kPanelSliderRowHeight = 100.0f;
// The slider starts this far below the top of its label, so a row drawn at y 600 has its slider at
// 650 and the next row fits at 700.
constexpr float kPanelSliderOffset = 50.0f;
// A full turn divided by the three pages; a change to kPageCount calls for a new angle.
constexpr float kPanelPageAngle = 120.0f;
constexpr float kPanelTilt = 10.0f;

System::String* PanelText(const char* text)
{
    return System::String::NewUtf8(text);
}

// Uses the engine's own object test; styles and arrays in this panel are compared with nullptr
// instead.
bool PanelExists(Object* const object)
{
    return Object::op_Implicit(object);
}

// Null stands for a missing array, an index out of range and an empty slot alike, so callers need
// one check for all three.
template <class T>
T* PanelSlot(System::ArrayOf<T*>* const array, const int32_t index)
{
    if (array == nullptr || index < 0 || index >= array->Length())
        return nullptr;
    return (*array)[index];
}

// The element class is passed separately from T, and the two must name the same type because the
// result is cast to an array of T.
template <class T>
System::ArrayOf<T*>* PanelSlots(ManagedClass* const klass, const uintptr_t count)
{
    return System::ArrayOf<T*>::From(System::Array::New(klass, count));
}

// The material of the object's renderer; null without one.
DerozEngine::Material* PanelMaterialOf(DerozEngine::GameObject* const gameObject)
{
    if (!PanelExists(gameObject))
        return nullptr;
    DerozEngine::Renderer* const renderer = gameObject->GetComponent<DerozEngine::Renderer>();
    return PanelExists(renderer) ? renderer->get_material() : nullptr;
}

// An index outside the table gives "?", so a bad stored value still yields a caption.
const char* PanelColourName(const int32_t index)
{
    return index >= 0 && index < EffectDemoPanel::kColourCount ? EffectDemoPanel::kColourNames[index] : "?";
}

const char* PanelShaderName(const int32_t index)
{
    return index >= 0 && index < EffectDemoPanel::kShaderCount ? EffectDemoPanel::kShaderNames[index] : "?";
}

// Formats with two decimals, so a downsample of 3 reads "Downsample: 3.00". Text beyond 95
// characters is cut off by snprintf, not written past the buffer.
std::string PanelCaption(const char* caption, const float value)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s: %.2f", caption, static_cast<double>(value));
    return text;
}
} // namespace

// The item colour 2 and gloss 0.75 last only until page 0 or 2 is drawn, when ResetPageOne
// replaces them with 0 and 1.
void EffectDemoPanel::Construct()
{
    DerozEngine::MonoBehaviour::Construct();
    colourIndexItem = 2;
    floatA = 3.0f;
    floatB = 0.75f;
    floatC = 1.0f;
    // The arrays start with null slots; the drawing code goes through PanelSlot or
    // PanelMaterialOf, which tolerate slots that stay empty.
    shaders = PanelSlots<DerozEngine::Shader>(DerozEngine::Shader::s_Class, kShaderCount);
    textures = PanelSlots<DerozEngine::Texture>(DerozEngine::Texture::s_Class, 2);
    pageTwoObjects = PanelSlots<DerozEngine::GameObject>(DerozEngine::GameObject::s_Class, kPageTwoObjectCount);
    pageOneObjects = PanelSlots<DerozEngine::GameObject>(DerozEngine::GameObject::s_Class, 2);
}

// The order must match kColourNames, since captions and colours use the same index. Index 0 has no
// case of its own: it falls to the default, as does an index out of range, and gives white.
Color EffectDemoPanel::ColourAt(const int32_t index)
{
    switch (index)
    {
    case 1:
        return Color{1.0f, 0.0f, 0.0f, 1.0f};
    case 2:
        return Color{0.0f, 1.0f, 1.0f, 1.0f};
    case 3:
        return Color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    case 4:
        return Color{0.0f, 1.0f, 0.0f, 1.0f};
    default:
        return Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
}

// With a count of 5, 3 becomes 4 and 4 becomes 0. A negative value or one beyond the count also
// returns to 0, so a bad index repairs itself at the next click.
int32_t EffectDemoPanel::Next(const int32_t value, const int32_t count)
{
    return value + 1 >= count || value < 0 ? 0 : value + 1;
}

void EffectDemoPanel::Start()
{
    // The glow must be looked up before ResetGlow, which skips the effect's settings while the
    // pointer is empty.
    glow = GetComponent<GlowEffect>();
    ResetGlow();
    if (PanelExists(skin))
        skin->get_horizontalSlider()->set_fixedHeight(kSliderHeight);
}

// The rotation is rebuilt from the page number each time, so a turn given to this object elsewhere
// does not last. Page 1 faces 120 degrees and page 2 faces 240, both with the same tilt.
void EffectDemoPanel::Update()
{
    get_transform()->set_rotation(
        DerozEngine::Quaternion::Euler(kPanelTilt, static_cast<float>(page) * kPanelPageAngle, 0.0f));
}

void EffectDemoPanel::ResetGlow()
{
    // Reset ahead of the check, so the index returns to 0 even when the object has no glow.
    glowColourIndex = 0;
    if (!PanelExists(glow))
        return;
    // The same numbers that GlowEffect::Construct starts with; a change to one set makes the
    // panel's reset differ from a fresh effect.
    glow->SetIterations(7);
    glow->set_FullScreen(false);
    glow->set_Downsample(3);
    glow->set_Strength(0.6f);
    glow->set_BlurSpread(0.25f);
}

// The texture choice of page 1, textureIndex, is not reset here and so survives a visit to another
// page.
void EffectDemoPanel::ResetPageOne()
{
    colourIndexMain = 0;
    colourIndexItem = 0;
    floatB = 1.0f;
    floatC = 1.0f;
    showAlternate = 0;
    shaderIndex = 0;
    floatA = 3.0f;
    colourIndexShader = 0;
}

// Needs buttonStyle, which OnGUI creates before any page is drawn. True only for the event that
// completes a click, so callers change their state once per press.
bool EffectDemoPanel::Button(const Rect rect, const char* const text)
{
    return GUI::Button(rect, PanelText(text), buttonStyle);
}

void EffectDemoPanel::Label(const Rect rect, const char* const text)
{
    GUI::Label(rect, PanelText(text), labelStyle);
}

// The caption shows the value passed in, while the result may already be a dragged one. Nothing is
// stored here: the caller has to write the result back or the slider springs back.
float EffectDemoPanel::LabelledSlider(const float x, const float y, const char* const caption, const float value,
                                      const float low, const float high)
{
    Label(Rect(x, y, kPanelSliderWidth, kPanelSliderRowHeight), PanelCaption(caption, value).c_str());
    return GUI::HorizontalSlider(Rect(x, y + kPanelSliderOffset, kPanelSliderWidth, kPanelSliderRowHeight), value, low,
                                 high);
}

void EffectDemoPanel::OnGUI()
{
    if (PanelExists(skin))
        GUI::set_skin(skin);
    // The style is copied from the skin selected just above and then kept, so the skin has to be
    // set first, and a later change of skin does not reach the buttons.
    if (buttonStyle == nullptr)
    {
        buttonStyle = DerozEngine::GUIStyle::New(GUI::get_skin()->get_button());
        buttonStyle->set_fontSize(kFontSize);
    }
    if (labelStyle == nullptr)
    {
        labelStyle = DerozEngine::GUIStyle::New();
        labelStyle->set_fontSize(kFontSize);
        labelStyle->get_normal()->set_textColor(Color::get_white());
    }
    // The axes scale separately: a 1280 x 720 screen gives 0.667 for both, while 1600 x 1200 gives
    // 0.833 and 1.111, so the layout fills the screen but is stretched.
    const float scaleX = static_cast<float>(DerozEngine::Screen::get_width()) / kReferenceWidth;
    const float scaleY = static_cast<float>(DerozEngine::Screen::get_height()) / kReferenceHeight;
    // Must come before the first control, because every rectangle below is given in
    // reference-frame units.
    GUI::set_matrix(DerozEngine::Matrix4x4::TRS(DerozEngine::Vector3::get_zero(),
                                                DerozEngine::Quaternion::get_identity(),
                                                DerozEngine::Vector3(scaleX, scaleY, 1.0f)));

    // Handled before the choice of page, so a click already draws the new page in this call. The
    // button is centred: 835 plus half of 250 is 960, the middle of the frame.
    if (Button(Rect(835.0f, 950.0f, 250.0f, 100.0f), kPageButtonText))
        page = Next(page, kPageCount);
    if (page == 0)
        DrawGlowPage();
    else if (page == 1)
        DrawMaterialPage();
    else
        DrawTexturePage();
}

// Without a glow effect the page stays empty apart from the page button, but page 1's values are
// reset all the same.
void EffectDemoPanel::DrawGlowPage()
{
    ResetPageOne();
    textureIndex2 = 0;
    if (!PanelExists(glow))
        return;
    // The caption names the mode a click leads to, not the current one.
    if (Button(Rect(25.0f, 900.0f, 400.0f, 50.0f), glow->get_FullScreen() ? "Glow the layers" : "Blur the screen"))
        glow->set_FullScreen(!glow->get_FullScreen());
    // Read again after the button, so the label and the colour button follow a switch made in this
    // same event.
    const bool fullScreen = glow->get_FullScreen();
    Label(Rect(1500.0f, 500.0f, 410.0f, 50.0f), fullScreen ? "Full-screen blur" : "Glowing layers");
    // The mode is tested first, so in full-screen mode the colour button is not even drawn.
    if (!fullScreen && Button(Rect(1500.0f, 400.0f, 400.0f, 50.0f),
                              (std::string("Glow: ") + PanelColourName(glowColourIndex)).c_str()))
    {
        glowColourIndex = Next(glowColourIndex, kColourCount);
        Color colour = ColourAt(glowColourIndex);
        // The effect takes only red, green and blue from this colour; OnPreRender puts the
        // strength in the alpha place.
        colour.a = 0.0f;
        glow->set_GlowColour(colour);
    }
    glow->set_BlurSpread(LabelledSlider(1500.0f, 600.0f, "Spread", glow->get_BlurSpread(), 0.05f, 1.0f));
    // The slider works in floats, so the result is rounded to a whole number: 3.6 becomes 4. The
    // lower end is 1 because this value divides the image size.
    glow->set_Downsample(DerozEngine::Mathf::RoundToInt(
        LabelledSlider(1500.0f, 700.0f, "Downsample", static_cast<float>(glow->get_Downsample()), 1.0f, 8.0f)));
    // Zero is allowed and leaves just the first blurred copy; SetIterations clamps the result
    // again.
    glow->SetIterations(DerozEngine::Mathf::RoundToInt(
        LabelledSlider(1500.0f, 800.0f, "Iterations", static_cast<float>(glow->get_Iterations()), 0.0f, 10.0f)));
    glow->set_Strength(LabelledSlider(1500.0f, 900.0f, "Strength", glow->get_Strength(), 0.0f, 1.0f));
}

// The glow is put back to its defaults on each draw, so changes made on page 0 are gone once this
// page appears.
void EffectDemoPanel::DrawMaterialPage()
{
    textureIndex2 = 0;
    ResetGlow();
    if (Button(Rect(150.0f, 860.0f, 400.0f, 50.0f), (std::string("Shader: ") + PanelShaderName(shaderIndex)).c_str()))
        shaderIndex = Next(shaderIndex, kShaderCount);
    if (Button(Rect(150.0f, 935.0f, 400.0f, 50.0f), textureIndex == 0 ? "Texture: first" : "Texture: second"))
        textureIndex = Next(textureIndex, 2);
    if (Button(Rect(150.0f, 1000.0f, 400.0f, 50.0f), showAlternate == 0 ? "Object: first" : "Object: second"))
        showAlternate = Next(showAlternate, 2);
    // ApplyMaterialPage tests the same index before it sends these two values; keep both
    // conditions in step.
    if (shaderIndex == 1)
    {
        floatA = LabelledSlider(1500.0f, 500.0f, "Edge power", floatA, 0.5f, 6.0f);
        if (Button(Rect(1400.0f, 900.0f, 500.0f, 50.0f),
                   (std::string("Edge: ") + PanelColourName(colourIndexShader)).c_str()))
            colourIndexShader = Next(colourIndexShader, kColourCount);
    }
    floatB = LabelledSlider(1500.0f, 600.0f, "Gloss", floatB, 0.0f, 2.5f);
    floatC = LabelledSlider(1500.0f, 700.0f, "Detail scale", floatC, 0.0f, 10.0f);
    if (Button(Rect(1400.0f, 960.0f, 500.0f, 50.0f),
               (std::string("Main: ") + PanelColourName(colourIndexMain)).c_str()))
        colourIndexMain = Next(colourIndexMain, kColourCount);
    if (Button(Rect(1400.0f, 1025.0f, 500.0f, 50.0f),
               (std::string("Item: ") + PanelColourName(colourIndexItem)).c_str()))
        colourIndexItem = Next(colourIndexItem, kColourCount);
    // Drawn after the shader button was handled, so it names the new shader at once, while the
    // button's own caption follows at the next event.
    Label(Rect(900.0f, 900.0f, 300.0f, 100.0f), PanelShaderName(shaderIndex));
    // Last, so that every choice made in this event reaches the material in the same call.
    ApplyMaterialPage();
}

// Writes the whole state each time, changed or not. Only the shown object's material is touched;
// the other one catches up when it is shown.
void EffectDemoPanel::ApplyMaterialPage()
{
    // The two indices mirror each other: showAlternate 0 shows slot 0 and hides slot 1, and any
    // other value does the reverse.
    DerozEngine::GameObject* const shown = PanelSlot(pageOneObjects, showAlternate == 0 ? 0 : 1);
    DerozEngine::GameObject* const hidden = PanelSlot(pageOneObjects, showAlternate == 0 ? 1 : 0);
    if (PanelExists(shown))
        shown->SetActive(true);
    if (PanelExists(hidden))
        hidden->SetActive(false);
    DerozEngine::Material* const material = PanelMaterialOf(shown);
    if (material == nullptr)
        return;
    // The shader goes first, so the properties below are set with it in place. An empty slot keeps
    // the present shader, though shaderIndex still decides which properties are sent.
    if (DerozEngine::Shader* const shader = PanelSlot(shaders, shaderIndex); PanelExists(shader))
        material->set_shader(shader);
    if (shaderIndex == 2)
        material->SetTexture(PanelText(kDetailTextureProperty), extraTexture);
    if (shaderIndex == 1)
    {
        material->SetFloat(PanelText(kEdgePowerProperty), floatA);
        material->SetColor(PanelText(kEdgeColourProperty), ColourAt(colourIndexShader));
    }
    // From here on the properties are sent whichever shader is selected. An empty texture slot
    // passes null.
    material->SetColor(PanelText(kMainColourProperty), ColourAt(colourIndexMain));
    material->SetColor(PanelText(kItemColourProperty), ColourAt(colourIndexItem));
    material->SetTexture(PanelText(kMainTextureProperty), PanelSlot(textures, textureIndex));
    material->SetFloat(PanelText(kGlossProperty), floatB);
    material->SetFloat(PanelText(kDetailScaleProperty), floatC);
}

void EffectDemoPanel::DrawTexturePage()
{
    // Not textureIndex2: this page's own button cycles it.
    ResetPageOne();
    ResetGlow();
    static constexpr float kColumns[5] = {150.0f, 450.0f, 800.0f, 1150.0f, 1500.0f};
    for (int32_t column = 0; column < 5; ++column)
    {
        // Column 0 labels objects 1 and 6, and column 4 labels 5 and 10, so two rows of five cover
        // all ten.
        const std::string first = "Object " + std::to_string(column + 1);
        const std::string second = "Object " + std::to_string(column + 6);
        Label(Rect(kColumns[column], 800.0f, 500.0f, 50.0f), first.c_str());
        Label(Rect(kColumns[column], 850.0f, 500.0f, 50.0f), second.c_str());
    }
    Label(Rect(100.0f, 950.0f, 400.0f, 50.0f), "One texture on ten objects");
    Label(Rect(100.0f, 1000.0f, 500.0f, 50.0f), textureIndex2 == 0 ? "Showing the first" : "Showing the second");
    // Materials are written only in the event of a click; other events end here.
    if (!Button(Rect(1500.0f, 950.0f, 400.0f, 50.0f), "Switch texture"))
        return;
    textureIndex2 = Next(textureIndex2, 2);
    DerozEngine::Texture* const texture = PanelSlot(textures, textureIndex2);
    // Goes by the array's real length, not kPageTwoObjectCount, and skips entries that have no
    // object, renderer or material.
    for (int32_t index = 0; pageTwoObjects != nullptr && index < pageTwoObjects->Length(); ++index)
    {
        if (DerozEngine::Material* const material = PanelMaterialOf((*pageTwoObjects)[index]))
            material->SetTexture(PanelText(kMainTextureProperty), texture);
    }
}

void EffectDemoPanel::RegisterMembers()
{
    ManagedClassBuilder members(EffectDemoPanel::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    // Flagged apart from the rest because the panel fills these itself, in Start and OnGUI. The
    // two field lists together keep the declaration order.
    DEROZ_FIELDS_FLAGGED(members, EffectDemoPanel, kGameRunTime, glow, buttonStyle, labelStyle);
    DEROZ_FIELDS(members, EffectDemoPanel, skin, page, textureIndex2, showAlternate, textureIndex, colourIndexMain,
                 colourIndexItem, glowColourIndex, shaderIndex, shaders, extraTexture, floatA, colourIndexShader,
                 floatB, floatC, textures, pageTwoObjects, pageOneObjects);
    members.Method<&EffectDemoPanel::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, EffectDemoPanel, kMethodAttributePrivate, Start, Update, OnGUI);
    DEROZ_METHODS(members, EffectDemoPanel, ResetGlow, ResetPageOne);
    DEROZ_METHODS_FLAGGED(members, EffectDemoPanel, kGamePublicStatic, ColourAt, Next);
}
} // namespace game::gameplay
