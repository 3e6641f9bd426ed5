/*
 * Adds a blurred glow to a camera's image. Before the camera renders, OnPreRender has a hidden
 * second camera draw the glowing layers into a small temporary texture, unless full-screen mode is
 * on. OnRenderImage then blurs that texture, or the whole image in full-screen mode, and
 * composites the result into the destination. The glow texture is the state passed between the
 * two, and it is released after use. Start switches the effect off when something it needs is
 * absent; materials and camera are created on first use and destroyed in OnDisable.
 */
#include "Game/Shared/Effects/GlowEffect.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Platform/SystemInfo.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;

namespace
{
// Hidden and not saved.
constexpr auto kHiddenFlags = static_cast<DerozEngine::HideFlags>(61);
constexpr auto kDefaultFormat = static_cast<DerozEngine::RenderTextureFormat>(7);
// The glow texture has geometry rendered into it and so needs depth; the blur targets are plain
// copies and ask for 0.
constexpr int32_t kGlowDepthBits = 16;

System::String* GlowText(const char* text)
{
    return System::String::NewUtf8(text);
}

bool Exists(Object* const object)
{
    return Object::op_Implicit(object);
}

// Each texture obtained here has to go back through ReleaseTemporary.
DerozEngine::RenderTexture* Temporary(const int32_t width, const int32_t height, const int32_t depth)
{
    return DerozEngine::RenderTexture::GetTemporary(width, height, depth, kDefaultFormat);
}

// Turns one keyword of the pair on and the other off, so the two are not left on together. The
// switch affects shaders globally, not one material.
void SelectKeywords(const char* const* pair, const bool first)
{
    DerozEngine::Shader::EnableKeyword(GlowText(pair[first ? 0 : 1]));
    DerozEngine::Shader::DisableKeyword(GlowText(pair[first ? 1 : 0]));
}
} // namespace

void GlowEffect::Construct()
{
    // All bits set, so every layer glows.
    glowLayers.m_Mask = -1;
    keywordSwitchA = true;
    glowColour = DerozEngine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    blurSpread = 0.25f;
    iterations = 7;
    strength = 0.6f;
    downsample = 3;
}

// The pass number indexes kBlurWeights in OnRenderImage, and the upper limit keeps it below
// kMaxIterations. A negative count becomes 0.
void GlowEffect::SetIterations(const int32_t n)
{
    iterations = n < 0 ? 0 : (n > kMaxIterations ? kMaxIterations : n);
}

// Fills only what is still empty, so assigned shaders and camera are kept and repeated calls from
// Awake and OnEnable do no harm. A failed lookup leaves the field empty for Start to report.
void GlowEffect::LoadShaders()
{
    if (!Exists(blurShader))
        blurShader = DerozEngine::Shader::Find(GlowText(kBlurShaderName));
    if (!Exists(compositeShader))
        compositeShader = DerozEngine::Shader::Find(GlowText(kCompositeShaderName));
    if (!Exists(glowReplacementShader))
        glowReplacementShader = DerozEngine::Shader::Find(GlowText(kReplacementShaderName));
    if (!Exists(sourceCamera))
        sourceCamera = GetComponent<DerozEngine::Camera>();
}

void GlowEffect::Awake()
{
    // Overwrites whatever mask was set before, so a narrower one has to be set after Awake.
    glowLayers.m_Mask = -1;
    LoadShaders();
}

void GlowEffect::OnEnable()
{
    LoadShaders();
}

void GlowEffect::Start()
{
    // Only the first problem found is reported, shaders before camera before platform support.
    const char* warning = nullptr;
    if (!Exists(glowReplacementShader))
        warning = kNoReplacementShaderText;
    else if (!Exists(compositeShader))
        warning = kNoCompositeShaderText;
    else if (!Exists(blurShader))
        warning = kNoBlurShaderText;
    else if (!Exists(sourceCamera))
        warning = kNoCameraText;
    else if (!DerozEngine::SystemInfo::SupportsRenderTextureFormat(kDefaultFormat) ||
             !DerozEngine::SystemInfo::get_supportsImageEffects() ||
             !DerozEngine::SystemInfo::get_supportsRenderTextures())
        warning = kUnsupportedText;
    if (warning == nullptr)
        return;
    set_enabled(false);
    DerozEngine::Debug::LogWarning(GlowText(warning));
}

// The material keeps the shader it was created with; another blurShader takes effect only after
// OnDisable has dropped the material. The plain null test relies on OnDisable clearing the
// pointer.
DerozEngine::Material* GlowEffect::BlurMaterial()
{
    if (blurMaterial == nullptr)
    {
        blurMaterial = DerozEngine::Material::New(blurShader);
        blurMaterial->set_hideFlags(kHiddenFlags);
    }
    return blurMaterial;
}

// Created once and dropped in OnDisable, on the same terms as the blur material.
DerozEngine::Material* GlowEffect::CompositeMaterial()
{
    if (compositeMaterial == nullptr)
    {
        compositeMaterial = DerozEngine::Material::New(compositeShader);
        compositeMaterial->set_hideFlags(kHiddenFlags);
    }
    return compositeMaterial;
}

DerozEngine::Camera* GlowEffect::GlowCamera()
{
    if (!Exists(glowCamera))
    {
        glowCameraObject = DerozEngine::GameObject::New(GlowText(kGlowCameraName));
        glowCameraObject->set_hideFlags(kHiddenFlags);
        glowCamera = glowCameraObject->AddComponent<DerozEngine::Camera>();
        glowCamera->set_orthographic(false);
        // Disabled so that it does not render by itself; it draws only when OnPreRender calls
        // RenderWithShader.
        glowCamera->set_enabled(false);
        glowCamera->set_renderingPath(DerozEngine::RenderingPath::VertexLit);
        glowCamera->set_hideFlags(kHiddenFlags);
    }
    return glowCamera;
}

// The component goes before the object that carries it. Clearing both pointers lets GlowCamera
// build a new pair later.
void GlowEffect::DestroyGlowCamera()
{
    if (Exists(glowCamera))
        Object::DestroyImmediate(glowCamera);
    if (Exists(glowCameraObject))
        Object::DestroyImmediate(glowCameraObject);
    glowCamera = nullptr;
    glowCameraObject = nullptr;
}

// Clearing the pointer makes a second call harmless, which matters because OnPreRender,
// OnRenderImage and OnDisable all call this.
void GlowEffect::ReleaseGlowTexture()
{
    if (glowTexture != nullptr)
        DerozEngine::RenderTexture::ReleaseTemporary(glowTexture);
    glowTexture = nullptr;
}

void GlowEffect::OnPreRender()
{
    if (!get_gameObject()->get_activeInHierarchy() || !get_enabled())
        return;
    // Returns a texture left from an earlier frame whose OnRenderImage did not release it;
    // otherwise the pointer would be overwritten below and the texture lost.
    ReleaseGlowTexture();
    if (fullScreen)
        DestroyGlowCamera();
    else
    {
        // With a divisor of 3, a 1920 x 1080 camera gives 640 x 360.
        glowTexture = Temporary(sourceCamera->get_pixelWidth() / Divisor(), sourceCamera->get_pixelHeight() / Divisor(),
                                kGlowDepthBits);
        DerozEngine::Camera* const camera = GlowCamera();
        // The copy has to come first: it replaces this camera's settings, and the lines below then
        // put back those that must differ from the source camera.
        camera->CopyFrom(sourceCamera);
        camera->set_clearFlags(DerozEngine::CameraClearFlags::SolidColor);
        camera->set_rect(DerozEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
        // Zero in all channels, so pixels that no glowing object covers hold no light to blur.
        camera->set_backgroundColor(DerozEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
        camera->set_cullingMask(glowLayers.m_Mask);
        camera->set_targetTexture(glowTexture);
        // The copy may have brought along the source camera's rendering path, so the one chosen in
        // GlowCamera is restored.
        if (camera->get_actualRenderingPath() != DerozEngine::RenderingPath::VertexLit)
            camera->set_renderingPath(DerozEngine::RenderingPath::VertexLit);
        SelectKeywords(kKeywordsA, keywordSwitchA);
        SelectKeywords(kKeywordsB, keywordSwitchB);
        camera->RenderWithShader(glowReplacementShader, GlowText(kReplacementTag));
    }
    // Set in both modes and on each frame, so a new colour or strength shows in the next image.
    // Strength travels in the alpha channel.
    BlurMaterial()->set_color(DerozEngine::Color{glowColour.r, glowColour.g, glowColour.b, strength});
}

void GlowEffect::OnRenderImage(DerozEngine::RenderTexture* const source, DerozEngine::RenderTexture* const destination)
{
    if (!get_gameObject()->get_activeInHierarchy() || !get_enabled())
        return;
    const int32_t width = source->get_width() / Divisor();
    const int32_t height = source->get_height() / Divisor();
    DerozEngine::Material* const blur = BlurMaterial();
    // Outside full-screen mode this relies on OnPreRender having made the glow texture for the
    // same frame.
    DerozEngine::Texture* const first = fullScreen ? static_cast<DerozEngine::Texture*>(source) : glowTexture;

    DerozEngine::RenderTexture* current = Temporary(width, height, 0);
    blur->SetTexture(GlowText(kBlurTextureProperty), first);
    blur->SetFloat(GlowText(kSpreadProperty), blurSpread);
    // The first blit also shrinks the image to the reduced size, so the passes below work on fewer
    // pixels.
    DerozEngine::Graphics::Blit(first, current, blur);
    // Each pass reads the last result and writes a new texture, so at most two blur textures are
    // held at once.
    for (int32_t pass = 0; pass < iterations; ++pass)
    {
        DerozEngine::RenderTexture* const next = Temporary(width, height, 0);
        blur->SetTexture(GlowText(kBlurTextureProperty), current);
        // The spread grows with the pass number: pass 0 uses 0, and pass 2 with a spread of 0.25
        // uses 0.5 times its weight.
        blur->SetFloat(GlowText(kSpreadProperty), static_cast<float>(pass) * blurSpread * kBlurWeights[pass]);
        DerozEngine::Graphics::Blit(current, next, blur);
        // Released only after the blit that reads it.
        DerozEngine::RenderTexture::ReleaseTemporary(current);
        current = next;
    }

    // Full-screen mode first copies the unblurred image, and the composite is then drawn over it.
    if (fullScreen)
        DerozEngine::Graphics::Blit(source, destination);
    DerozEngine::Material* const composite = CompositeMaterial();
    composite->SetTexture(GlowText(kSourceProperty), source);
    DerozEngine::Graphics::Blit(current, destination, composite);
    // One blur texture remains after the loop, even with zero iterations.
    DerozEngine::RenderTexture::ReleaseTemporary(current);
    ReleaseGlowTexture();
}

// Without the cleared pointers, the null tests in BlurMaterial and CompositeMaterial would hand
// out destroyed materials once the effect is enabled again.
void GlowEffect::OnDisable()
{
    if (compositeMaterial != nullptr)
        Object::DestroyImmediate(compositeMaterial);
    if (blurMaterial != nullptr)
        Object::DestroyImmediate(blurMaterial);
    compositeMaterial = nullptr;
    blurMaterial = nullptr;
    DestroyGlowCamera();
    ReleaseGlowTexture();
}

void GlowEffect::RegisterMembers()
{
    ManagedClassBuilder members(GlowEffect::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, GlowEffect, blurShader, compositeShader, glowReplacementShader);
    // These are the objects the effect creates for itself, flagged apart from the settings around
    // them.
    DEROZ_FIELDS_FLAGGED(members, GlowEffect, kGameRunTime, compositeMaterial, blurMaterial, glowCamera,
                         glowCameraObject, glowTexture);
    DEROZ_FIELDS(members, GlowEffect, glowLayers, sourceCamera, keywordSwitchB, keywordSwitchA, fullScreen, glowColour,
                 blurSpread, iterations, strength, downsample);
    members.Method<&GlowEffect::Construct>(".ctor");
    DEROZ_METHODS(members, GlowEffect, get_GlowLayers, set_GlowLayers, get_KeywordSwitchB, set_KeywordSwitchB,
                  get_KeywordSwitchA, set_KeywordSwitchA, get_FullScreen, set_FullScreen, get_GlowColour,
                  set_GlowColour, get_Downsample, set_Downsample, get_Strength, set_Strength, get_BlurSpread,
                  set_BlurSpread, get_Iterations, SetIterations);
    DEROZ_METHODS_FLAGGED(members, GlowEffect, kMethodAttributePrivate, Awake, OnEnable, Start, OnPreRender,
                          OnRenderImage, OnDisable);
}
} // namespace game::gameplay
