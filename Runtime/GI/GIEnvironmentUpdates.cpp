/*
 * Produces the lighting inputs that the GI kit needs from the scene: a cube of environment light,
 * and the albedo and emissive buffers of one system. RenderGIEnvironment picks a source by ambient
 * mode; skybox and trilight faces both pass through ConvertGIEnvironmentFace, while the flat
 * colour is written straight into the cube. UpdateSystemAlbedoAndEmission renders a system's
 * objects into the textures held by its RadiosityData and then builds the kit's buffers from them.
 * SetSystemEmissionColor rebuilds only the emissive buffer, from the emissive texture as it
 * stands, so a full update has to fill that texture first.
 */
#include "Runtime/GI/GIEnvironmentUpdates.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GILightUpdates.h"
#include "Runtime/GI/GIMetaRendering.h"
#include "Runtime/GI/RadiosityDataStore.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Sizes the face tables below and is also the pass count by which a skybox is recognised as having
// one pass per face.
constexpr int32_t kFaceCount = 6;
// The skybox pass of each face for six-pass skyboxes.
constexpr int kFacePass[kFaceCount] = {2, 3, 4, 5, 0, 1};
// Right, up and forward axes of each face's view.
constexpr float kFaceBasis[kFaceCount][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
// Both builds of the emissive buffer pass this same scale, so a colour change and a full re-render
// give comparable values. Changing it in one place only would make them disagree.
constexpr float kAlbedoEmissiveScale = 97.0f;
constexpr int32_t kDilationPasses = 2;

float LinearToSRGB(const float c)
{
    if (c <= 0.0f)
        return 0.0f;
    // The straight part of the curve near black: 0.001 becomes 0.01292.
    if (c <= 0.0031308f)
        return 12.92f * c;
    if (c < 1.0f)
        return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 1.0f / 2.2f);
}

// Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 ends at 255.
uint8_t Quantise(const float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Goes through a one-colour ARGB32 image so that the trilight colours get the same gamma
// conversion as an 8-bit skybox face. The price is 8-bit precision and a ceiling of 1 per channel.
// Intensity is passed as 1, so nothing is scaled at this point.
void FillTrilightFace(float* const cube, const int32_t size, const ColorRGBAf& color, const int32_t face)
{
    // Alpha first, to match the ARGB32 layout that ConvertGIEnvironmentFace reads from byte 1
    // onwards. The alpha byte itself never reaches the cube.
    const uint8_t texel[4] = {Quantise(color.a), Quantise(color.r), Quantise(color.g), Quantise(color.b)};
    dynamic_array<uint8_t> pixels(size_t(size) * size_t(size) * 4, MemoryLabel::TempAlloc);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(pixels.data() + i, texel, 4);
    const ImageView image(size, size, size * 4, TextureFormat::ARGB32, pixels.data());
    ConvertGIEnvironmentFace(cube, size, 1.0f, image, face);
}

// Each axis fills one row of the upper 3 x 3 part and the translation stays zero, so the view sits
// at the origin. For face 0 the third row is (-1, 0, 0), which gives the direction +X a view z of
// -1.
Matrix4x4f FaceView(const int32_t face)
{
    Matrix4x4f view;
    view.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            view.Get(row, column) = kFaceBasis[face][row][column];
    }
    return view;
}

// Draws the skybox six times into one temporary square target, reading each face back before the
// next one overwrites it. Every failing exit comes before the first write to the cube, which is
// what keeps the cube untouched on false.
bool RenderSkyboxEnvironment(const int32_t size, float* const cube, Deroz::Material& skybox, const float intensity)
{
    if (!GetGraphicsCaps().supportsRenderTextures || !IsGfxDeviceAvailable())
        return false;
    GfxDevice& device = GetGfxDevice();
    // A frame is opened only when the caller has none open, and only then is it closed again. Each
    // exit below has to honour this, or the caller's frame would be ended early or a new one left
    // open.
    const bool begunHere = !device.IsInsideFrame();
    if (begunHere)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return false;
        }
    }
    // A half-float target keeps sky values above 1, which the 8-bit fallback clips. The choice
    // also decides the readback buffer and format used for each face.
    const bool floatTarget = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] != 0;
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    RenderTexture* const texture =
        pool != nullptr
            ? pool->Acquire(size, size, 0, floatTarget ? kRTFormatARGBHalf : kRTFormatARGB32, 0, kRTReadWriteDefault, 1)
            : nullptr;
    // Covers both a missing pool and a failed acquire, so past this point the pool is known to be
    // non-null and can be used for the release.
    if (texture == nullptr)
    {
        if (begunHere)
            device.EndFrame();
        return false;
    }

    // Taken before the first change to the device, because the caller may be in the middle of its
    // own rendering. New device state set in this function needs the same save and restore.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const bool savedBackface = device.GetUserBackfaceMode();
    RenderTexture::SetActive(texture, 0, -1, 0);
    device.SetUserBackfaceMode(!savedBackface);
    Matrix4x4f projection;
    // 90 degrees at aspect 1 makes the six views meet exactly at the cube's edges, without gaps or
    // overlap.
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);

    // Stays zero when there are no settings, no sun, or the sun lacks a game object or transform.
    Vector4f sunDirection(0.0f, 0.0f, 0.0f, 0.0f);
    const RenderSettings* const settings = GetRenderSettings();
    if (LightComponent* const sun = settings != nullptr ? settings->GetSun() : nullptr)
    {
        const Deroz::GameObject* const gameObject = sun->GetGameObjectPtr();
        const Transform* const transform =
            gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
        if (transform != nullptr)
        {
            // Rotating -Z gives the direction towards the sun, the opposite of
            // GetLightDirectionForGI: an unrotated sun yields (0, 0, -1) here and (0, 0, 1) there.
            const Vector3f direction = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, -1.0f));
            sunDirection = Vector4f(direction.x, direction.y, direction.z, 0.0f);
        }
    }
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.vectors[kShaderVecLightPosition0] = sunDirection;
    values.vectors[kShaderVecLightPosition0 + 1] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);

    // With any other pass count, all passes are drawn for each face and the view matrix alone
    // selects what is seen.
    const bool sixPasses = skybox.GetPassCount() == kFaceCount;
    const int32_t texelCount = size * size;
    // Only the buffer matching the target format gets a size; the other stays empty. It is
    // allocated once and reused by all six faces.
    dynamic_array<float> floats(floatTarget ? size_t(texelCount) * 4 : 0, MemoryLabel::TempAlloc);
    dynamic_array<uint8_t> bytes(floatTarget ? 0 : size_t(texelCount) * 4, MemoryLabel::TempAlloc);
    Matrix4x4f identity;
    identity.SetIdentity();
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        device.SetViewMatrix(FaceView(face));
        device.SetWorldMatrix(identity);
        device.Clear(kGfxClearAll, black, 1.0f, 0);
        if (sixPasses)
            DrawSkyboxFace(skybox, kFacePass[face]);
        else
            DrawSkyboxPasses(skybox);
        ImageView image = floatTarget ? ImageView(size, size, size * 16, TextureFormat::ARGBFloat, floats.data())
                                      : ImageView(size, size, size * 4, TextureFormat::ARGB32, bytes.data());
        // A failed readback turns this face black instead of repeating the previous face's texels
        // from the shared buffer. The remaining faces still run and the result is still true.
        if (!device.ReadbackImage(image, 0, 0, size, size, 0, 0))
            std::memset(image.GetData(), 0, size_t(image.GetRowBytes()) * size_t(size));
        // The device reads the bottom row first.
        dynamic_array<uint8_t> row(size_t(image.GetRowBytes()), MemoryLabel::TempAlloc);
        // Swaps rows from the outside in: at size 4, rows 0 and 3, then 1 and 2. With an odd size
        // the middle row stays where it is.
        for (int32_t y = 0; y < size / 2; ++y)
        {
            std::memcpy(row.data(), image.GetRow(y), row.size());
            std::memcpy(image.GetRow(y), image.GetRow(size - 1 - y), row.size());
            std::memcpy(image.GetRow(size - 1 - y), row.data(), row.size());
        }
        ConvertGIEnvironmentFace(cube, size, intensity, image, face);
    }

    device.SetUserBackfaceMode(savedBackface);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    // Unbound before the release, so that a texture handed back to the pool is not still the
    // active target.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    pool->Release(texture);
    if (begunHere)
        device.EndFrame();
    return true;
}
} // namespace

// Leaves the face unwritten if an argument does not fit. The image may be larger than the face;
// only its first size x size texels are read.
void ConvertGIEnvironmentFace(float* const cube, const int32_t size, const float intensity, const ImageView& image,
                              const int32_t face)
{
    if (cube == nullptr || face < 0 || face >= kFaceCount || image.GetWidth() < size || image.GetHeight() < size)
        return;
    // Faces lie back to back: at size 4, face 2 starts at float 4 * 4 * 2 * 4 = 128.
    float* const out = cube + size_t(size) * size_t(size) * size_t(face) * 4;
    // In linear colour space a float image holds linear values. They are gamma-encoded first so
    // that the intensity multiplies encoded values, as it does for ARGB32. With intensity 2, a
    // linear 1 therefore ends at 2^2.2, about 4.59, not at 2.
    const bool linear = GetActiveColorSpace() == 1;
    for (int32_t y = 0; y < size; ++y)
    {
        const uint8_t* const row = image.GetRow(y);
        for (int32_t x = 0; x < size; ++x)
        {
            float* const texel = out + (size_t(y) * size_t(size) + size_t(x)) * 4;
            if (image.GetFormat() == TextureFormat::ARGB32)
            {
                const uint8_t* const source = row + x * 4;
                for (int c = 0; c < 3; ++c)
                    texel[c] = SRGBToLinear(intensity * float(source[c + 1]) / 255.0f);
            }
            else if (image.GetFormat() == TextureFormat::ARGBFloat)
            {
                float source[4];
                // Copied rather than cast, since the row is only known as bytes; a texel is four
                // floats, 16 bytes, alpha first.
                std::memcpy(source, row + x * 16, sizeof(source));
                for (int c = 0; c < 3; ++c)
                    texel[c] = SRGBToLinear(intensity * (linear ? LinearToSRGB(source[c + 1]) : source[c + 1]));
            }
            else
                return;
            // The source alpha is dropped: a converted texel has a fourth channel of 1.
            texel[3] = 1.0f;
        }
    }
}

// Tries the skybox, then the trilight, and ends with the flat colour for everything else,
// including skybox mode without a material.
bool RenderGIEnvironment(const int32_t size, float* const cube)
{
    if (cube == nullptr || size <= 0)
        return false;
    const RenderSettings* const settings = GetRenderSettings();
    // Without render settings this selects skybox mode but leaves no material, so the flat colour
    // is what gets used.
    const int32_t mode = settings != nullptr ? settings->m_AmbientMode : kAmbientSkybox;
    const float intensity = settings != nullptr ? settings->m_AmbientIntensity : 1.0f;
    Deroz::Material* const skybox = settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
    // The result is returned directly: a skybox that cannot be rendered reports false and does not
    // fall back to the flat colour.
    if (mode == kAmbientSkybox && skybox != nullptr)
        return RenderSkyboxEnvironment(size, cube, *skybox, intensity);
    if (mode == kAmbientTrilight)
    {
        const ColorRGBAf sky = GetAmbientSkyColorScaled();
        const ColorRGBAf equator = GetAmbientEquatorColorScaled();
        const ColorRGBAf ground = GetAmbientGroundColorScaled();
        // Indexed in cube order +X, -X, +Y, -Y, +Z, -Z, so the sky colour lands on +Y, the ground
        // on -Y and the equator on the four sides.
        const ColorRGBAf* const faces[kFaceCount] = {&equator, &equator, &sky, &ground, &equator, &equator};
        for (int32_t face = 0; face < kFaceCount; ++face)
            FillTrilightFace(cube, size, *faces[face], face);
        return true;
    }
    // Written without conversion and without applying the intensity read above. The fourth channel
    // is the colour's own alpha, unlike the 1 that converted faces carry.
    const ColorRGBAf flat = GetAmbientSkyColorLinear();
    const size_t texels = size_t(size) * size_t(size) * kFaceCount;
    for (size_t i = 0; i < texels; ++i)
    {
        cube[i * 4 + 0] = flat.r;
        cube[i * 4 + 1] = flat.g;
        cube[i * 4 + 2] = flat.b;
        cube[i * 4 + 3] = flat.a;
    }
    return true;
}

// Works in three stages: collect the system's renderers, render them into scratch memory and copy
// the results to the textures, then let the kit build its buffers. The checks up front mean that
// nothing is allocated or rendered for a system with incomplete data.
bool UpdateSystemAlbedoAndEmission(const Hash128& inputSystemHash, const bool withEmission, const bool emissionMode)
{
    EnlightenRuntimeManager* const manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return false;
    // Two different keys are in play: the data store is searched by the radiosity hash derived
    // from the input hash, while the scene mapping further down is searched by the input hash
    // itself.
    RadiosityData* const data =
        manager->GetDataStore().FindSystemData(manager->GetRadiositySystemHash(inputSystemHash));
    if (data == nullptr)
        return false;
    uint8_t* const albedoTexture = data->GetAlbedoTextureData();
    uint8_t* const emissiveTexture = data->GetEmissiveTextureData();
    GIKit::AlbedoBuffer* const albedo = data->GetAlbedoBuffer();
    GIKit::EmissiveBuffer* const emissive = data->GetEmissiveBuffer();
    GIKit::DynamicMaterialWorkspace* const workspace = data->GetDynamicMaterialWorkspace();
    if (albedoTexture == nullptr || emissiveTexture == nullptr || albedo == nullptr || emissive == nullptr ||
        workspace == nullptr || data->materialData == nullptr)
        return false;
    int32_t width = 0, height = 0;
    if (!data->GetAlbedoTextureSize(width, height) || width <= 0 || height <= 0)
        return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // Rendering goes to scratch memory so that a failed render does not reach the textures. No
    // path may return between here and the matching free.
    auto* const work = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::TempAlloc, bytes, 16));
    if (work == nullptr)
        return false;

    // Stays empty when no lightmap settings are loaded or the mapping does not know the system;
    // the render is then still called, with no objects.
    dynamic_array<GIRenderObject> objects(MemoryLabel::TempAlloc);
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    if (settings != nullptr)
    {
        const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        const int32_t index = mapping.FindSystemByInputHash(inputSystemHash);
        if (index >= 0)
        {
            const EnlightenSystemInformation& system = mapping.m_Systems[size_t(index)];
            for (uint32_t i = 0; i < system.rendererSize; ++i)
            {
                // The system's renderers are a contiguous run in the shared array. A run that
                // reaches past the array's end is cut short there.
                const size_t record = size_t(system.rendererIndex) + i;
                if (record >= mapping.m_Renderers.size())
                    break;
                GIRenderObject object;
                object.instanceID = mapping.m_Renderers[record].renderer.instanceID;
                object.lightmapScaleOffset = mapping.m_Renderers[record].dynamicLightmapSTInSystem;
                objects.push_back(object);
            }
        }
    }
    // The cluster map is used only if it matches the render size, twice the texture on both axes:
    // a 64 x 32 texture needs a 128 x 64 map. Otherwise null is passed, meaning no cluster limits.
    const GIImage* const texelMap = data->texelMap;
    const int32_t* const clusterMap =
        texelMap != nullptr && texelMap->width == 2 * width && texelMap->height == 2 * height
            ? reinterpret_cast<const int32_t*>(texelMap->data)
            : nullptr;

    bool rendered = RenderGIAlbedo(2 * width, 2 * height, objects, work, 1, kDilationPasses, 0, true, clusterMap);
    if (rendered)
    {
        // Must be copied out now, because the emission render reuses the same scratch memory.
        std::memcpy(albedoTexture, work, bytes);
        if (withEmission)
        {
            const uint32_t flags =
                emissionMode ? (kGIMetaRealtimeEmission | kGIMetaBakedEmission) : uint32_t(kGIMetaRealtimeEmission);
            rendered =
                RenderGIEmission(2 * width, 2 * height, objects, work, 1, kDilationPasses, flags, true, clusterMap);
            if (rendered)
                std::memcpy(emissiveTexture, work, bytes);
        }
        else
            std::memset(emissiveTexture, 0, bytes);
    }
    // Freed before the result is checked, so success and failure share this one release.
    DEROZ_FREE(MemoryLabel::TempAlloc, work);
    if (!rendered)
        return false;

    // Both kit buffers are built from the textures just written; the emissive one is attempted
    // only after the albedo one succeeds.
    GIKit::ImageDescriptor albedoImage{albedoTexture, width, height, width * 4};
    if (!GIKit::InitialiseAlbedoBufferFromTexture(workspace, data->materialData, albedoImage, 1, albedo))
        return false;
    GIKit::ImageDescriptor emissiveImage{emissiveTexture, width, height, width * 4};
    return GIKit::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, emissiveImage, 1, emissive,
                                                      kAlbedoEmissiveScale);
}

// Changes the material's colour in the kit's workspace and leaves the emissive texture's pixels
// alone. The workspace then feeds the rebuild of the emissive buffer at the end.
bool SetSystemEmissionColor(const Hash128& materialKey, RadiosityData* const data, const ColorRGBAf& color)
{
    if (data == nullptr || data->materialData == nullptr)
        return false;
    GIKit::DynamicMaterialWorkspace* const workspace = data->GetDynamicMaterialWorkspace();
    uint8_t* const emissiveTexture = data->GetEmissiveTextureData();
    GIKit::EmissiveBuffer* const emissive = data->GetEmissiveBuffer();
    if (workspace == nullptr || emissiveTexture == nullptr || emissive == nullptr)
        return false;
    // Only red, green and blue are gamma values to be made linear; the fourth channel passes
    // through.
    const float colour[4] = {SRGBToLinear(color.r), SRGBToLinear(color.g), SRGBToLinear(color.b), color.a};
    // One lookup workspace, sized from the material data, serves both kit calls below.
    const size_t lookupSize = GIKit::CalcMaterialGuidsLookupWorkspaceSize(data->materialData);
    void* const lookup =
        GIKit::Allocate(lookupSize, 16, "Enlighten::CalcMaterialGuidsLookupWorkspaceSize (radData->materialData) 16");
    const GIKit::Hash128Words key{materialKey.hashData.u64[0], materialKey.hashData.u64[1]};
    const GIKit::Hash128Words all{~uint64_t(0), ~uint64_t(0)};
    const bool dynamic =
        GIKit::InitialiseMaterialEmissiveAsDynamic(workspace, data->materialData, key, all, all, lookup);
    const bool coloured =
        GIKit::SetMaterialEmissiveColour(workspace, data->materialData, key, all, all, colour, lookup);
    // Released before either result is looked at, so the failing return below has nothing left to
    // free.
    GIKit::Free(lookup, "emissiveWorkspaceMemory");
    int32_t width = 0, height = 0;
    if (!dynamic || !coloured || !data->GetAlbedoTextureSize(width, height))
        return false;
    GIKit::ImageDescriptor image{emissiveTexture, width, height, width * 4};
    return GIKit::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, image, 1, emissive,
                                                      kAlbedoEmissiveScale);
}
