#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/LensFlares/FlareLayer.h"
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
constexpr uint32_t kFlareVertexStride = 24;
// Position, colour and the first texture coordinate.
constexpr uint32_t kFlareChannelMask = 0x0D;
constexpr int kFlareMaterialHideFlags = 61;
constexpr int kLinearColorSpace = 1;
constexpr float kDirectionalRayLength = 10000.0f;

LensFlareManager* gLensFlareManager = nullptr;
FlareAssetResolver gFlareAssetResolver = nullptr;
LensFlareFogFunction gLensFlareFogFunction = nullptr;
LensFlareShaderLookup gFlareShaderLookup = nullptr;
PPtr<Deroz::Material> gFlareMaterial;
LazyMeshVertexFormat gFlareVertexFormat(kFlareChannelMask);

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(FlareVertex) == kFlareVertexStride);

// --- Visibility

struct FlareVisibilityItem
{
    LensFlareEntry entry;
    float* visibility;
    Vector3f viewportPoint;
};

struct FlareVisibilityJobRecord
{
    float farClip;
    Vector3f cameraPosition;
    float rate;
    int count;
    FlareVisibilityItem items[LensFlareManager::kFlaresPerVisibilityJob];
};

// True when a collider outside the ignored layers lies on the ray.
bool IsOccluded(const Vector3f& from, const Vector3f& direction, const float length, const uint32_t ignoreLayers)
{
    const IRaycast* const raycast = GetIRaycast();
    if (raycast == nullptr)
        return false;
    RaycastHit hit;
    return raycast->Raycast(Ray{from, direction}, ~ignoreLayers, kQueryTriggerUseGlobal, hit, length);
}

void LensFlareVisibilityJob(void* const userData, const uint32_t index)
{
    FlareVisibilityJobRecord& record = static_cast<FlareVisibilityJobRecord*>(userData)[index];
    for (int i = 0; i < record.count; ++i)
    {
        FlareVisibilityItem& item = record.items[i];
        const LensFlareEntry& entry = item.entry;
        const Vector3f& point = item.viewportPoint;
        float target = 0.0f;
        if ((entry.directional || point.z < record.farClip) && point.x > 0.0f && point.x < 1.0f && point.y > 0.0f &&
            point.y < 1.0f)
        {
            target = 1.0f;
            Vector3f direction;
            float length = kDirectionalRayLength;
            if (entry.directional)
            {
                direction = -entry.position;
            }
            else
            {
                direction = entry.position - record.cameraPosition;
                length = Magnitude(direction);
                direction = length > 0.0f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
            }
            if (IsOccluded(record.cameraPosition, direction, length, entry.ignoreLayers))
                target = 0.0f;
        }

        float& value = *item.visibility;
        const float rate = entry.fadeSpeed * record.rate;
        if (target > value)
            value = std::min(value + rate, 1.0f);
        else if (target < value)
            value = std::max(value - rate * 0.5f, 0.0f);
    }
}

// --- Geometry

struct FlareElementItem
{
    FlareAssetElement element;
    float strength;
    ColorRGBAf entryColor;
    int32_t textureLayout;
    Vector3f viewPosition;
    float halfTexelX;
    float halfTexelY;
};

struct FlareGeometryJobRecord
{
    DynamicVBOGeometryJobDataHead head;
    bool linearColorSpace;
    int count;
    FlareElementItem items[LensFlareManager::kElementsPerGeometryJob];
};

void LensFlareGeometryJob(void* const userData)
{
    const FlareGeometryJobRecord& job = *static_cast<const FlareGeometryJobRecord*>(userData);
    uint8_t* out = static_cast<uint8_t*>(job.head.vertexData);
    if (out == nullptr)
        return;
    for (int i = 0; i < job.count; ++i)
    {
        const FlareElementItem& item = job.items[i];
        WriteLensFlareVertices(item.element, item.strength, item.entryColor, item.textureLayout, item.viewPosition,
                               item.halfTexelX, item.halfTexelY, job.linearColorSpace, out);
        out += 4 * kFlareVertexStride;
    }
}

// The image rectangle (x0, y0, x1, y1) of image g in layout d.
void FlareImageRect(const int d, const uint32_t g, const float hx, const float hy, float rect[4])
{
    const auto set = [rect](const float x0, const float y0, const float x1, const float y1)
    {
        rect[0] = x0;
        rect[1] = y0;
        rect[2] = x1;
        rect[3] = y1;
    };
    if (d == 0)
    {
        if (g == 0)
            return set(hx, hy, 1.0f - hx, 0.5f - hy);
        const float column = float((g - 1) & 1);
        const float row = float((g - 1) / 2);
        return set(column * 0.5f + hx, 0.5f + row * 0.25f + hy, (column + 1.0f) * 0.5f - hx,
                   0.5f + (row + 1.0f) * 0.25f - hy);
    }
    if (d == 1)
    {
        // The three large images start at the texture's edges without an inset.
        if (g == 0)
            return set(0.0f, 0.0f, 1.0f - hx, 0.5f - hy);
        if (g == 1)
            return set(0.0f, 0.5f, 0.5f - hx, 0.75f - hy);
        if (g == 2)
            return set(0.0f, 0.75f, 0.5f - hx, 1.0f - hy);
        const float column = float((g - 3) & 1);
        const float row = float((g - 3) / 2);
        return set(0.5f + column * 0.25f + hx, 0.5f + row * 0.125f + hy, 0.5f + (column + 1.0f) * 0.25f - hx,
                   0.5f + (row + 1.0f) * 0.125f - hy);
    }
    const uint32_t n = uint32_t(d - 1);
    const float column = float(g % n);
    const float row = float(g / n);
    const float size = float(n);
    set(column / size + hx, row / size + hy, (column + 1.0f) / size - hx, (row + 1.0f) / size - hy);
}

float StrengthToGamma(const float s)
{
    if (s <= 0.0f)
        return 0.0f;
    if (s <= 0.0031308f)
        return 12.92f * s;
    if (s < 1.0f)
        return 1.055f * std::pow(s, 1.0f / 2.4f) - 0.055f;
    if (s == 1.0f)
        return 1.0f;
    return std::pow(s, 1.0f / 2.2f);
}

ColorRGBA32 ToVertexColor(const ColorRGBAf& color, const bool linearColorSpace)
{
    const ColorRGBA32 gamma(color);
    if (!linearColorSpace)
        return gamma;
    const ColorRGBAf linear(GammaToLinearSpace(gamma.r / 255.0f), GammaToLinearSpace(gamma.g / 255.0f),
                            GammaToLinearSpace(gamma.b / 255.0f), gamma.a / 255.0f);
    return ColorRGBA32(linear);
}

Deroz::Material* GetFlareMaterial()
{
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

// The camera's game object has an enabled flare layer.
void RenderLensFlaresHook(Camera& camera)
{
    const Deroz::GameObject* const gameObject = camera.GetGameObjectPtr();
    const Object* const layer = gameObject != nullptr ? gameObject->QueryComponent(FlareLayer::kClassID) : nullptr;
    if (layer != nullptr && static_cast<const FlareLayer*>(layer)->GetEnabled())
        GetLensFlareManager().Render();
}
} // namespace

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

void WriteLensFlareVertices(const FlareAssetElement& element, const float strength, const ColorRGBAf& entryColor,
                            const int textureLayout, const Vector3f& viewPosition, const float halfTexelX,
                            const float halfTexelY, const bool linearColorSpace, uint8_t* const out)
{
    const float x = viewPosition.x;
    const float y = viewPosition.y;
    const float depth = viewPosition.z;
    const float length = std::sqrt(x * x + y * y);
    const float m = length > 1e-5f ? x / length : 1.0f;
    const float l = length > 1e-5f ? y / length : 0.0f;

    float rect[4];
    FlareImageRect(textureLayout, element.imageIndex, halfTexelX, halfTexelY, rect);

    float c = element.size * depth * (element.zoom ? 0.01f * strength : 0.01f);
    float d = c;
    if (element.rotate)
    {
        d = 1.4f * c * l;
        c = 1.4f * c * m;
    }

    const float gamma = StrengthToGamma(strength);
    ColorRGBAf color = element.color;
    if (element.useLightColor)
    {
        color =
            ColorRGBAf(color.r * entryColor.r, color.g * entryColor.g, color.b * entryColor.b, color.a * entryColor.a);
        if (element.fade)
            color = ColorRGBAf(color.r * gamma, color.g * gamma, color.b * gamma, color.a * gamma);
    }
    else
    {
        color = ColorRGBAf(color.r * gamma, color.g * gamma, color.b * gamma, color.a * gamma);
    }
    const ColorRGBA32 vertexColor = ToVertexColor(color, linearColorSpace);

    const float cx = (1.0f - element.position) * x;
    const float cy = (1.0f - element.position) * y;
    const FlareVertex vertices[4] = {
        {Vector3f(cx - c, cy - d, depth), vertexColor, rect[2], 1.0f - rect[1]},
        {Vector3f(cx + d, cy - c, depth), vertexColor, rect[0], 1.0f - rect[1]},
        {Vector3f(cx + c, cy + d, depth), vertexColor, rect[0], 1.0f - rect[3]},
        {Vector3f(cx - d, cy + c, depth), vertexColor, rect[2], 1.0f - rect[3]},
    };
    std::memcpy(out, vertices, sizeof(vertices));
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
        for (auto& [camera, visibility] : m_Visibility)
            visibility[i] = 0.0f;
        return int(i);
    }
    LensFlareEntry entry = {};
    entry.layerMask = ~0u;
    entry.ignoreLayers = ~0u;
    entry.fadeSpeed = 3.0f;
    entry.used = true;
    m_Entries.push_back(entry);
    for (auto& [camera, visibility] : m_Visibility)
        visibility.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void LensFlareManager::UpdateFlare(const int handle, const int32_t flareAsset, const Vector3f& position,
                                   const bool directional, const ColorRGBAf& color, const uint32_t layerMask,
                                   const uint32_t ignoreLayers, const float brightness, const float fadeSpeed)
{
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
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].used = false;
}

void LensFlareManager::AddCamera(Camera* const camera)
{
    auto found = m_Visibility.find(camera);
    if (found == m_Visibility.end())
        found = m_Visibility.emplace(camera, dynamic_array<float>(MemoryLabel::Renderer)).first;
    found->second.clear_dealloc();
    found->second.resize_initialized(m_Entries.size(), 0.0f);
}

void LensFlareManager::RemoveCamera(Camera* const camera)
{
    m_Visibility.erase(camera);
}

const dynamic_array<float>* LensFlareManager::GetVisibility(const Camera* const camera) const
{
    const auto found = m_Visibility.find(camera);
    return found != m_Visibility.end() ? &found->second : nullptr;
}

void LensFlareManager::UpdateVisibility()
{
    Camera* const camera = CurrentCamera();
    const auto found = camera != nullptr ? m_Visibility.find(camera) : m_Visibility.end();
    if (found == m_Visibility.end())
        return;
    dynamic_array<float>& visibility = found->second;
    const TimeManager* const time = GetTimeManagerPtr();
    const float rate = time != nullptr ? time->GetDeltaTime() : 1.0f;

    dynamic_array<FlareVisibilityJobRecord> records(MemoryLabel::TempJobAlloc);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const LensFlareEntry& entry = m_Entries[i];
        if (!entry.used)
            continue;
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
        const Vector3f point = entry.directional ? record.cameraPosition + entry.position : entry.position;
        record.items[record.count++] = FlareVisibilityItem{entry, &visibility[i], camera->WorldToViewportPoint(point)};
    }
    if (records.empty())
        return;
    if (!JobQueueExists())
    {
        for (uint32_t i = 0; i < uint32_t(records.size()); ++i)
            LensFlareVisibilityJob(records.data(), i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &LensFlareVisibilityJob, records.data(), uint32_t(records.size()));
    SyncJobFence(fence);
}

void LensFlareManager::Render()
{
    Deroz::Material* const material = GetFlareMaterial();
    const Shader* const shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* const camera = CurrentCamera();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr || camera == nullptr || !IsGfxDeviceAvailable())
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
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
        if (entry.directional)
            viewPosition = -worldToCamera.MultiplyVector3(entry.position * (2.0f * camera->GetNear()));
        else
            viewPosition = worldToCamera.MultiplyPoint3(entry.position);
        float strength = (*visibility)[i] * entry.brightness;
        if (asset->useFog && gLensFlareFogFunction != nullptr)
            strength *= 1.0f - gLensFlareFogFunction(-viewPosition.z);
        const float halfTexelX = 0.5f * asset->texture->GetTexelSizeX();
        const float halfTexelY = 0.5f * asset->texture->GetTexelSizeY();

        for (int e = 0; e < asset->elementCount; ++e)
        {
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
        drawn.push_back(DrawnFlare{asset->texture, uint32_t(asset->elementCount) * 4});
    }
    if (records.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    dynamic_array<DynamicVBOGeometryJobData> requests(MemoryLabel::TempAlloc);
    for (FlareGeometryJobRecord* const record : records)
    {
        record->head = DynamicVBOGeometryJobDataHead{};
        requests.push_back(
            DynamicVBOGeometryJobData{fence, &record->head, kFlareVertexStride, uint32_t(record->count) * 4, 0});
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&LensFlareGeometryJob, requests.data(), int(requests.size()), kPrimitiveQuads,
                                          &chunk);
    device.EndGeometryJob(fence);
    for (FlareGeometryJobRecord* const record : records)
        DeleteWithLabel(record, MemoryLabel::TempJobAlloc);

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
        const ChunkDrawRange range{kFlareVertexStride, runFirst, runCount, 0, runCount / 4 * 6};
        vbo->DrawChunk(chunk, *bindings, kFlareChannelMask,
                       format->GetVertexDeclaration(bindings->channelMask, nullptr), &range, 1);
    };
    for (const DrawnFlare& flare : drawn)
    {
        if (flare.texture != runTexture)
        {
            drawRun();
            runFirst += runCount;
            runCount = 0;
            runTexture = flare.texture;
            context.properties.SetTexture(FlareTextureProperty(), flare.texture);
            bindings = material->SetPass(0, context, subShader);
        }
        runCount += flare.vertexCount;
    }
    drawRun();

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

LensFlareManager& GetLensFlareManager()
{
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
    gFlareMaterial = PPtr<Deroz::Material>();
}

void InstallLensFlareHooks()
{
    GetCameraRenderHooks().renderLensFlares = &RenderLensFlaresHook;
}
