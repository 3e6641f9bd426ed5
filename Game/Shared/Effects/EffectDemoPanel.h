#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GameObject;
class GUISkin;
class GUIStyle;
class Shader;
class Texture;
} // namespace DerozEngine

namespace game::gameplay
{
class GlowEffect;

// An on-screen panel of three pages, turned by its page button: page 0 tunes
// the glow effect on the same object, page 1 the shader, colours, texture and
// floats of one of two showcase objects, page 2 the texture of ten objects.
// The object turns to face the page. Drawn in a 1920 x 1080 frame scaled to
// the screen.
class EffectDemoPanel final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;
    static constexpr int32_t kFontSize = 40;
    static constexpr int32_t kPageCount = 3;
    static constexpr int32_t kColourCount = 5;
    static constexpr int32_t kShaderCount = 3;
    static constexpr int32_t kPageTwoObjectCount = 10;
    static constexpr float kSliderHeight = 25.0f;
    static constexpr char kPageButtonText[] = "Next page";
    // Material properties set on pages 1 and 2.
    static constexpr char kMainTextureProperty[] = "_MainTex";
    static constexpr char kDetailTextureProperty[] = "_DetailTex";
    static constexpr char kMainColourProperty[] = "_Color";
    static constexpr char kItemColourProperty[] = "_ItemColor";
    static constexpr char kEdgeColourProperty[] = "_EdgeColor";
    static constexpr char kEdgePowerProperty[] = "_EdgePower";
    static constexpr char kGlossProperty[] = "_Gloss";
    static constexpr char kDetailScaleProperty[] = "_DetailScale";
    static constexpr const char* kColourNames[kColourCount] = {"White", "Red", "Cyan", "Yellow", "Green"};
    static constexpr const char* kShaderNames[kShaderCount] = {"Plain", "Edge light", "Detail map"};

    // Managed constructor: the field initial values and the scene arrays'
    // empty slots.
    void Construct();

    void Start();
    void Update();
    void OnGUI();

    // Seven passes, not full screen, downsample 3, strength 0.6, spread 0.25,
    // the first glow colour index; the glow itself only when there is one.
    void ResetGlow();
    // The page-1 values a visit to page 0 or 2 puts back.
    void ResetPageOne();

    // The selectable colours by index: white, red, cyan, yellow, green.
    static DerozEngine::Color ColourAt(int32_t index);
    // The next value of a cycling index: 0 after count - 1.
    static int32_t Next(int32_t value, int32_t count);

    GlowEffect* glow;
    DerozEngine::GUIStyle* buttonStyle;
    DerozEngine::GUIStyle* labelStyle;
    DerozEngine::GUISkin* skin;
    int32_t page;
    int32_t textureIndex2;
    int32_t showAlternate;
    int32_t textureIndex;
    int32_t colourIndexMain;
    int32_t colourIndexItem;
    int32_t glowColourIndex;
    int32_t shaderIndex;
    System::ArrayOf<DerozEngine::Shader*>* shaders;
    DerozEngine::Texture* extraTexture;
    float floatA;
    int32_t colourIndexShader;
    float floatB;
    float floatC;
    System::ArrayOf<DerozEngine::Texture*>* textures;
    System::ArrayOf<DerozEngine::GameObject*>* pageTwoObjects;
    System::ArrayOf<DerozEngine::GameObject*>* pageOneObjects;

private:
    void DrawGlowPage();
    void DrawMaterialPage();
    void DrawTexturePage();
    void ApplyMaterialPage();
    // A label above a slider; the slider's value.
    float LabelledSlider(float x, float y, const char* caption, float value, float low, float high);
    bool Button(DerozEngine::Rect rect, const char* text);
    void Label(DerozEngine::Rect rect, const char* text);
};
} // namespace game::gameplay
