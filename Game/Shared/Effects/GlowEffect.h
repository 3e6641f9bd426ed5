/*
 * Declares the component that holds the glow's settings, shader names and engine objects, with the
 * callbacks and private helpers that work on them. The inline accessors only read or store a
 * field, so a new setting counts once a later method reads it. Two settings keep their range in
 * different places: the iteration count is clamped when SetIterations stores it, while the
 * downsample factor is stored as given and corrected whenever Divisor() is read.
 */
#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
// Declaring these names is enough because the class holds them only by pointer; Color and
// LayerMask are held by value, so their headers must be included.
class Camera;
class GameObject;
class Material;
class RenderTexture;
class Shader;
} // namespace DerozEngine

namespace game::gameplay
{
// The main camera's full-screen glow, enabled above quality level 0: the
// glow layers rendered again with a replacement shader into a small
// temporary texture, blurred in passes and added over the camera's image
// (in full-screen mode the camera's whole image is blurred instead).
class GlowEffect final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr char kBlurShaderName[] = "Hidden/Glow Blur";
    static constexpr char kCompositeShaderName[] = "Hidden/Glow Composite";
    static constexpr char kReplacementShaderName[] = "Hidden/Glow Replace";
    static constexpr char kReplacementTag[] = "RenderType";
    static constexpr char kGlowCameraName[] = "Glow Camera";
    static constexpr char kBlurTextureProperty[] = "_MainTex";
    static constexpr char kSpreadProperty[] = "_BlurSpread";
    static constexpr char kSourceProperty[] = "_SourceTex";
    // Element 0 is the ON keyword and element 1 the OFF one, in both pairs: a bool used directly
    // as the index would pick the opposite keyword.
    static constexpr const char* kKeywordsA[2] = {"GLOW_A_ON", "GLOW_A_OFF"};
    static constexpr const char* kKeywordsB[2] = {"GLOW_B_ON", "GLOW_B_OFF"};
    static constexpr char kNoReplacementShaderText[] = "The glow effect has no replacement shader and is disabled";
    static constexpr char kNoCompositeShaderText[] = "The glow effect has no composite shader and is disabled";
    static constexpr char kNoBlurShaderText[] = "The glow effect has no blur shader and is disabled";
    static constexpr char kNoCameraText[] = "The glow effect has no camera and is disabled";
    static constexpr char kUnsupportedText[] =
        "The glow effect is disabled: this device lacks image effects or render textures";
    static constexpr int32_t kMaxIterations = 10;
    // Sized for an index of 0 to kMaxIterations, so 10, the largest count SetIterations stores,
    // still reaches the last value, 2.25. Raising the maximum without adding values here would
    // leave the new entries at 0.
    static constexpr float kBlurWeights[kMaxIterations + 1] = {1.0f,  1.0f, 1.05f, 1.1f, 1.2f, 1.3f,
                                                               1.45f, 1.6f, 1.8f,  2.0f, 2.25f};

    // Managed constructor: the field initial values.
    void Construct();

    DerozEngine::Shader* blurShader;
    DerozEngine::Shader* compositeShader;
    DerozEngine::Shader* glowReplacementShader;
    DerozEngine::Material* compositeMaterial;
    DerozEngine::Material* blurMaterial;
    DerozEngine::Camera* glowCamera;
    DerozEngine::GameObject* glowCameraObject;
    DerozEngine::RenderTexture* glowTexture;
    DerozEngine::LayerMask glowLayers;
    DerozEngine::Camera* sourceCamera;
    // B stands before A here, unlike the keyword arrays above. Members are registered in
    // declaration order, so moving a field means moving its registration too.
    bool keywordSwitchB;
    bool keywordSwitchA;
    bool fullScreen;
    DerozEngine::Color glowColour;
    float blurSpread;
    int32_t iterations;
    float strength;
    int32_t downsample;

    DerozEngine::LayerMask get_GlowLayers() const { return glowLayers; }
    void set_GlowLayers(DerozEngine::LayerMask value) { glowLayers = value; }
    bool get_KeywordSwitchB() const { return keywordSwitchB; }
    void set_KeywordSwitchB(bool value) { keywordSwitchB = value; }
    bool get_KeywordSwitchA() const { return keywordSwitchA; }
    void set_KeywordSwitchA(bool value) { keywordSwitchA = value; }
    bool get_FullScreen() const { return fullScreen; }
    void set_FullScreen(bool value) { fullScreen = value; }
    DerozEngine::Color get_GlowColour() const { return glowColour; }
    void set_GlowColour(DerozEngine::Color value) { glowColour = value; }
    int32_t get_Downsample() const { return downsample; }
    // Takes zero and negative values unchanged: after set_Downsample(0), get_Downsample() returns
    // 0 while Divisor() gives 1; after 4, both give 4. Size calculations should therefore use
    // Divisor().
    void set_Downsample(int32_t value) { downsample = value; }
    float get_Strength() const { return strength; }
    void set_Strength(float value) { strength = value; }
    float get_BlurSpread() const { return blurSpread; }
    void set_BlurSpread(float value) { blurSpread = value; }
    int32_t get_Iterations() const { return iterations; }
    // Stores n clamped to 0 ... 10.
    void SetIterations(int32_t n);

    void Awake();
    void OnEnable();
    void Start();
    void OnPreRender();
    void OnRenderImage(DerozEngine::RenderTexture* source, DerozEngine::RenderTexture* destination);
    void OnDisable();

    // The divisor of the off-screen textures' size: below 1 counts as 1.
    int32_t Divisor() const { return downsample < 1 ? 1 : downsample; }

private:
    void LoadShaders();
    DerozEngine::Material* BlurMaterial();
    DerozEngine::Material* CompositeMaterial();
    DerozEngine::Camera* GlowCamera();
    void DestroyGlowCamera();
    void ReleaseGlowTexture();
};
} // namespace game::gameplay
