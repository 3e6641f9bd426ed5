/*
 * Keeps the flare entries and, for each registered camera, an array of visibilities with the same
 * indices, and draws the current camera's visible flares. A handle is an entry's index, so entries
 * are marked unused and reused, never erased. Drawing first fades the visibilities, then collects
 * the elements of visible flares into records, has geometry jobs write them into one vertex chunk,
 * and draws that chunk one texture run at a time. Adding a flare or a camera has to keep the
 * arrays equally long.
 */
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/LensFlares/FlareLayer.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareJobs.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Position, colour and the first texture coordinate.
constexpr uint32_t kFlareChannelMask = 0x0D;
constexpr int kFlareMaterialHideFlags = 61;
constexpr int kLinearColorSpace = 1;

LensFlareManager* gLensFlareManager = nullptr;
FlareAssetResolver gFlareAssetResolver = nullptr;
LensFlareFogFunction gLensFlareFogFunction = nullptr;
LensFlareShaderLookup gFlareShaderLookup = nullptr;
PPtr<Deroz::Material> gFlareMaterial;
LazyMeshVertexFormat gFlareVertexFormat(kFlareChannelMask);

Deroz::Material* GetFlareMaterial()
{
    // Kept until the shader lookup changes or the manager is destroyed. A missing shader is not
    // remembered, so the next call looks again.
    if (Deroz::Material* const cached = gFlareMaterial)
        return cached;
    Shader* shader = nullptr;
    if (gFlareShaderLookup != nullptr)
        shader = gFlareShaderLookup();
    else if (const ScriptMapper* const mapper = GetScriptMapperPtr())
        shader = mapper->FindShader("Hidden/Internal-Flare");
    if (shader == nullptr)
        return nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kFlareMaterialHideFlags);
    gFlareMaterial = material;
    return material;
}

const FlareAsset* ResolveFlareAsset(const int32_t instanceID)
{
    // Instance ID 0 stands for no asset and does not reach the resolver.
    return gFlareAssetResolver != nullptr && instanceID != 0 ? gFlareAssetResolver(instanceID) : nullptr;
}

FastPropertyName FlareTextureProperty()
{
    FastPropertyName name;
    name.index = FastPropertyName::InternName("_FlareTexture");
    return name;
}

Camera* CurrentCamera()
{
    const RenderManager* const manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}
} // namespace

void RenderCameraLensFlares(Camera& camera)
{
    const Deroz::GameObject* const gameObject = camera.GetGameObjectPtr();
    const Object* const layer = gameObject != nullptr ? gameObject->QueryComponent(FlareLayer::kClassID) : nullptr;
    // Render works on the render manager's current camera, not on this parameter, so the camera
    // passed in must be the current one.
    if (layer != nullptr && static_cast<const FlareLayer*>(layer)->GetEnabled())
        GetLensFlareManager().Render();
}

void SetLensFlareFogFunction(const LensFlareFogFunction function)
{
    gLensFlareFogFunction = function;
}

LensFlareFogFunction GetLensFlareFogFunction()
{
    return gLensFlareFogFunction;
}

void SetFlareAssetResolver(const FlareAssetResolver resolver)
{
    gFlareAssetResolver = resolver;
}

LensFlareManager::LensFlareManager() : m_Entries(MemoryLabel::Renderer)
{
}

int LensFlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].used)
            continue;
        m_Entries[i].used = true;
        // A reused slot must not inherit the deleted flare's fade, so it restarts at 0 for each
        // camera. Its other fields keep their old values until UpdateFlare overwrites them.
        for (auto& [camera, visibility] : m_Visibility)
            visibility[i] = 0.0f;
        return int(i);
    }
    // Zeroed, the entry names no asset, so Render skips it until UpdateFlare sets one.
    LensFlareEntry entry = {};
    entry.layerMask = ~0u;
    entry.ignoreLayers = ~0u;
    // Per second when the rate is the frame's delta time: 3 fades in fully in a third of a second
    // and out in two thirds.
    entry.fadeSpeed = 3.0f;
    entry.used = true;
    m_Entries.push_back(entry);
    // Each camera's list grows with the entries, so the new index is valid in both.
    for (auto& [camera, visibility] : m_Visibility)
        visibility.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void LensFlareManager::UpdateFlare(const int handle, const int32_t flareAsset, const Vector3f& position,
                                   const bool directional, const ColorRGBAf& color, const uint32_t layerMask,
                                   const uint32_t ignoreLayers, const float brightness, const float fadeSpeed)
{
    // Bad handles are ignored. A deleted entry can still be written to, but it stays unused and so
    // undrawn.
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    LensFlareEntry& entry = m_Entries[size_t(handle)];
    entry.flareAsset = flareAsset;
    entry.position = position;
    entry.directional = directional;
    entry.color = color;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

void LensFlareManager::DeleteFlare(const int handle)
{
    // The slot stays in place so that the other handles keep their meaning; a later AddFlare may
    // take it.
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].used = false;
}

void LensFlareManager::AddCamera(Camera* const camera)
{
    auto found = m_Visibility.find(camera);
    if (found == m_Visibility.end())
        found = m_Visibility.emplace(camera, dynamic_array<float>(MemoryLabel::Renderer)).first;
    // Emptied first so that every value starts at 0, and a camera added again fades its flares in
    // from nothing.
    found->second.clear_dealloc();
    found->second.resize_initialized(m_Entries.size(), 0.0f);
}

void LensFlareManager::RemoveCamera(Camera* const camera)
{
    // Erasing a camera without a list does nothing.
    m_Visibility.erase(camera);
}

const dynamic_array<float>* LensFlareManager::GetVisibility(const Camera* const camera) const
{
    // Map nodes do not move, so the returned pointer holds until this camera is removed, even if
    // others come and go.
    const auto found = m_Visibility.find(camera);
    return found != m_Visibility.end() ? &found->second : nullptr;
}

void LensFlareManager::UpdateVisibility()
{
    Camera* const camera = CurrentCamera();
    // Only the current camera's list is faded; the lists of cameras that are not rendering keep
    // their values.
    const auto found = camera != nullptr ? m_Visibility.find(camera) : m_Visibility.end();
    if (found == m_Visibility.end())
        return;
    dynamic_array<float>& visibility = found->second;
    const TimeManager* const time = GetTimeManagerPtr();
    // Without a time manager each update moves by the whole fade speed, so the default of 3 jumps
    // straight to 1.
    const float rate = time != nullptr ? time->GetDeltaTime() : 1.0f;

    dynamic_array<FlareVisibilityJobRecord> records(MemoryLabel::TempJobAlloc);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const LensFlareEntry& entry = m_Entries[i];
        if (!entry.used)
            continue;
        // A full record starts another: 23 used flares give records of 10, 10 and 3.
        if (records.empty() || records.back().count == kFlaresPerVisibilityJob)
        {
            FlareVisibilityJobRecord record;
            record.farClip = camera->GetFar();
            record.cameraPosition = camera->GetPosition();
            record.rate = rate;
            record.count = 0;
            records.push_back(record);
        }
        FlareVisibilityJobRecord& record = records.back();
        // A direction has no place in the world, so it is taken from the camera's position. Only
        // the viewport x and y matter then, as the job skips the depth test for directional
        // flares.
        const Vector3f point = entry.directional ? record.cameraPosition + entry.position : entry.position;
        // The item points into the camera's array, which must not be resized until the jobs
        // return. Each index goes into one item, so no two jobs write the same float.
        record.items[record.count++] = FlareVisibilityItem{entry, &visibility[i], camera->WorldToViewportPoint(point)};
    }
    RunLensFlareVisibilityJobs(records.data(), uint32_t(records.size()));
}

void LensFlareManager::Render()
{
    Deroz::Material* const material = GetFlareMaterial();
    const Shader* const shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* const camera = CurrentCamera();
    // Checked before the visibility update, so flares do not fade in or out while they cannot be
    // drawn.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr || camera == nullptr || !IsGfxDeviceAvailable())
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    // Has to run before the loop below, which picks flares by this frame's visibility.
    UpdateVisibility();
    const dynamic_array<float>* const visibility = GetVisibility(camera);
    if (visibility == nullptr)
        return;

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    dynamic_array<FlareGeometryJobRecord*> records(MemoryLabel::TempAlloc);
    // Per drawn flare: its texture and vertex count, in entry order.
    struct DrawnFlare
    {
        Texture* texture;
        uint32_t vertexCount;
    };
    dynamic_array<DrawnFlare> drawn(MemoryLabel::TempAlloc);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const LensFlareEntry& entry = m_Entries[i];
        if (!entry.used || (*visibility)[i] <= 0.0f)
            continue;
        const FlareAsset* const asset = ResolveFlareAsset(entry.flareAsset);
        if (asset == nullptr || asset->texture == nullptr || asset->elementCount <= 0)
            continue;

        Vector3f viewPosition;
        // Distance means nothing for a direction, and sprite size scales with depth, so twice the
        // near distance serves: a unit direction with near 0.3 lands 0.6 from the camera.
        if (entry.directional)
            viewPosition = -worldToCamera.MultiplyVector3(entry.position * (2.0f * camera->GetNear()));
        else
            viewPosition = worldToCamera.MultiplyPoint3(entry.position);
        // Visibility 0.5 with brightness 2 gives 1, which a fog value of 0.25 lowers to 0.75.
        float strength = (*visibility)[i] * entry.brightness;
        // View space looks down negative z, so the sign is flipped to give the fog function a
        // positive depth.
        if (asset->useFog && gLensFlareFogFunction != nullptr)
            strength *= 1.0f - gLensFlareFogFunction(-viewPosition.z);
        const float halfTexelX = 0.5f * asset->texture->GetTexelSizeX();
        const float halfTexelY = 0.5f * asset->texture->GetTexelSizeY();

        for (int e = 0; e < asset->elementCount; ++e)
        {
            // A flare's elements may straddle two records: with 60 items in the current one, a
            // flare of 10 puts 4 there and 6 in the next. Its quads stay contiguous because
            // records are written in order.
            if (records.empty() || records.back()->count == kElementsPerGeometryJob)
            {
                FlareGeometryJobRecord* const record = NewWithLabel<FlareGeometryJobRecord>(MemoryLabel::TempJobAlloc);
                if (record == nullptr)
                    break;
                record->linearColorSpace = linear;
                record->count = 0;
                records.push_back(record);
            }
            FlareGeometryJobRecord& record = *records.back();
            record.items[record.count++] = FlareElementItem{
                asset->elements[e], strength, entry.color, asset->textureLayout, viewPosition, halfTexelX, halfTexelY};
        }
        // Kept in the order the items went into the records, so adding up the vertex counts finds
        // each flare's place in the chunk.
        drawn.push_back(DrawnFlare{asset->texture, uint32_t(asset->elementCount) * 4});
    }
    if (records.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBOChunkHandle chunk;
    WriteLensFlareGeometry(device, records.data(), records.size(), chunk);
    for (FlareGeometryJobRecord* const record : records)
        DeleteWithLabel(record, MemoryLabel::TempJobAlloc);

    // The vertices are already in view space, so drawing them under the camera's view matrix would
    // transform them twice. Both saved matrices are put back at the end for later drawing.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);

    // One draw per run of consecutive flares sharing a texture.
    ShaderPassContext& context = GetDefaultPassContext();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    MeshVertexFormat* const format = gFlareVertexFormat.Get();
    const VertexChannelBindings* bindings = nullptr;
    Texture* runTexture = nullptr;
    uint32_t runFirst = 0;
    uint32_t runCount = 0;
    const auto drawRun = [&]()
    {
        if (runCount == 0 || bindings == nullptr || vbo == nullptr || format == nullptr)
            return;
        // Each quad's four vertices take six indices as two triangles, so 8 vertices mean 12
        // indices.
        const ChunkDrawRange range{kLensFlareVertexStride, runFirst, runCount, 0, runCount / 4 * 6};
        vbo->DrawChunk(chunk, *bindings, kFlareChannelMask,
                       format->GetVertexDeclaration(bindings->channelMask, nullptr), &range, 1);
    };
    for (const DrawnFlare& flare : drawn)
    {
        if (flare.texture != runTexture)
        {
            // The finished run must be drawn before the texture and pass change. Textures A, A, B
            // with 8, 4 and 12 vertices draw 12 from 0, then 12 from 12. The first call finds an
            // empty run and draws nothing.
            drawRun();
            runFirst += runCount;
            runCount = 0;
            runTexture = flare.texture;
            context.properties.SetTexture(FlareTextureProperty(), flare.texture);
            // Comes after SetTexture, so the pass is set with the run's own texture in the
            // context.
            bindings = material->SetPass(0, context, subShader);
        }
        runCount += flare.vertexCount;
    }
    // The loop draws a run only when the texture changes, so the last one is still pending here.
    drawRun();

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

LensFlareManager& GetLensFlareManager()
{
    // A call after DestroyLensFlareManager makes a new, empty manager, and earlier handles mean
    // nothing to it.
    if (gLensFlareManager == nullptr)
        gLensFlareManager = NewWithLabel<LensFlareManager>(MemoryLabel::Renderer);
    return *gLensFlareManager;
}

void DestroyLensFlareManager()
{
    if (gLensFlareManager != nullptr)
        DeleteWithLabel(gLensFlareManager, MemoryLabel::Renderer);
    gLensFlareManager = nullptr;
    gFlareMaterial = PPtr<Deroz::Material>();
}

void SetLensFlareShaderLookup(const LensFlareShaderLookup lookup)
{
    gFlareShaderLookup = lookup;
    // The cached material was built on the previous shader, and GetFlareMaterial would keep
    // returning it without consulting the new lookup.
    gFlareMaterial = PPtr<Deroz::Material>();
}
