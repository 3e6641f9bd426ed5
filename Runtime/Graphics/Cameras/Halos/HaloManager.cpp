/*
 * Keeps the list of halos and draws the visible ones as camera-facing sprites. Lights edit the
 * list through handles; on drawing, each halo is moved into view space, tested against the camera,
 * and copied into batches that geometry jobs turn into strip vertices. The resulting chunk is
 * drawn with one shared material under an identity view matrix, after which the device matrices
 * are restored. The manager, the material and the shader lookup are file-level state: creation
 * registers the manager with the render manager, and destruction must unregister it before freeing
 * it.
 */
#include "Runtime/Graphics/Cameras/Halos/HaloManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
// 12 bytes of position, 4 of colour and 8 of texture coordinate; the assertion below ties
// HaloVertex to this number, which the draw range and the job requests also use.
constexpr uint32_t kHaloVertexStride = 24;
// Position, colour and the first texture coordinate.
constexpr uint32_t kHaloChannelMask = 0x0D;
constexpr int kHaloMaterialHideFlags = 61;
constexpr int kLinearColorSpace = 1;

HaloManager* gHaloManager = nullptr;
HaloShaderLookup gHaloShaderLookup = nullptr;
PPtr<Deroz::Material> gHaloMaterial;
LazyMeshVertexFormat gHaloVertexFormat(kHaloChannelMask);

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(HaloVertex) == kHaloVertexStride);

// Up to 64 visible halos, copied whole: the job reads nothing else.
struct HaloJobRecord
{
    // Must stay the first member: the request carries the address of this head, and the job casts
    // the pointer it receives back to the whole record.
    DynamicVBOGeometryJobDataHead head;
    HaloRecord halos[HaloManager::kHalosPerJob];
    uint32_t count;
    bool linearColorSpace;
};

void HaloGeometryJob(void* const userData)
{
    const HaloJobRecord& job = *static_cast<const HaloJobRecord*>(userData);
    uint8_t* out = static_cast<uint8_t*>(job.head.vertexData);
    // Without vertex memory there is nowhere to write, so the batch is skipped.
    if (out == nullptr)
        return;
    for (uint32_t i = 0; i < job.count; ++i)
    {
        WriteHaloVertices(job.halos[i], job.linearColorSpace, out);
        // Advances by 21 * 24 = 504 bytes, so the halos of a batch lie back to back in one strip.
        out += HaloManager::kVerticesPerHalo * kHaloVertexStride;
    }
}

Shader* FindHaloShader()
{
    // An installed lookup replaces the script mapper entirely, even when it returns null.
    if (gHaloShaderLookup != nullptr)
        return gHaloShaderLookup();
    const ScriptMapper* const mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
}

Deroz::Material* GetHaloMaterial()
{
    if (Deroz::Material* const cached = gHaloMaterial)
        return cached;
    Shader* const shader = FindHaloShader();
    if (shader == nullptr)
        return nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kHaloMaterialHideFlags);
    // A null result is stored too, so the next draw tries the creation again.
    gHaloMaterial = material;
    return material;
}

uint8_t ScaleChannel(const uint8_t channel, const int scale)
{
    // Scale 256 leaves a channel unchanged, since 200 * 256 >> 8 is 200, while scale 1 brings
    // every channel value down to 0.
    return uint8_t((scale * int(channel)) >> 8);
}

ColorRGBA32 GammaToLinear(const ColorRGBA32 color)
{
    // Only the three colour channels go through the curve; alpha is coverage data and keeps its
    // value.
    const ColorRGBAf linear(GammaToLinearSpace(color.r / 255.0f), GammaToLinearSpace(color.g / 255.0f),
                            GammaToLinearSpace(color.b / 255.0f), color.a / 255.0f);
    return ColorRGBA32(linear);
}
} // namespace

void WriteHaloVertices(const HaloRecord& halo, const bool linearColorSpace, uint8_t* const out)
{
    const float x = halo.viewPosition.x;
    const float y = halo.viewPosition.y;
    const float z = halo.viewPosition.z;
    const float b = halo.size;

    ColorRGBA32 color = halo.color;
    // View space looks down negative z, so this is true nearer than two sizes. Render has already
    // dropped halos nearer than one size, which keeps the scale k between 1 and 256. At size 2 and
    // z -3, k is floor(382.5 - 255 + 0.5) + 1 = 129, about half. A halo of size 0 that passed
    // Render's test fails this one, so the division is not reached.
    if (z > -2.0f * b)
    {
        // Fades in linearly between one and two sizes in front of the camera.
        const int k = int(std::floor(-255.0f * z / b - 255.0f + 0.5f)) + 1;
        color = ColorRGBA32(ScaleChannel(color.r, k), ScaleChannel(color.g, k), ScaleChannel(color.b, k),
                            ScaleChannel(color.a, k));
    }
    // Converted after the fade, so the fade is linear in the stored colour values and not in
    // linear light.
    if (linearColorSpace)
        color = GammaToLinear(color);

    // The centre sits a third of a size nearer the camera than the rim, which makes the sprite a
    // shallow cone. At the nearest distance Render lets through, z = -size, it is still 0.667
    // sizes in front of the camera.
    const HaloVertex centre = {Vector3f(x, y, z + 0.333f * b), color, 0.5f, 0.5f};
    // Offsets are in units of the halo's size. The nine rim points below start at the left edge,
    // go round the square and return to it; alternating with the centre, they give eight visible
    // triangles, and the others in the strip have a repeated centre and no area.
    const auto rim = [&](const float dx, const float dy, const float u, const float v) {
        return HaloVertex{Vector3f(x + dx * b, y + dy * b, z), color, u, v};
    };
    // Doubled centres at both ends join consecutive halos with degenerate triangles.
    const HaloVertex vertices[HaloManager::kVerticesPerHalo] = {centre,
                                                                centre,
                                                                rim(-1, 0, 0, 0.5f),
                                                                centre,
                                                                rim(-1, -1, 0, 0),
                                                                centre,
                                                                rim(0, -1, 0.5f, 0),
                                                                centre,
                                                                rim(1, -1, 1, 0),
                                                                centre,
                                                                rim(1, 0, 1, 0.5f),
                                                                centre,
                                                                rim(1, 1, 1, 1),
                                                                centre,
                                                                rim(0, 1, 0.5f, 1),
                                                                centre,
                                                                rim(-1, 1, 0, 1),
                                                                centre,
                                                                rim(-1, 0, 0, 0.5f),
                                                                centre,
                                                                centre};
    // The caller must provide room for all 21 vertices, 504 bytes.
    std::memcpy(out, vertices, sizeof(vertices));
}

HaloManager::HaloManager() : m_Halos(MemoryLabel::Renderer)
{
}

int32_t HaloManager::AddHalo()
{
    // New records go to the end and erasing keeps the order, so the last handle is the largest and
    // the new one is unique in the list. A handle freed at the end is given out again: with 1, 2
    // and 3 stored, deleting 3 makes the next one 3.
    const int32_t handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    HaloRecord record = {};
    record.color = ColorRGBA32(0, 0, 0, 255);
    record.size = 1.0f;
    record.handle = handle;
    record.layerMask = 1;
    m_Halos.push_back(record);
    return handle;
}

void HaloManager::UpdateHalo(const int32_t handle, const Vector3f& position, const ColorRGBA32 color,
                             const uint32_t layerMask, const float size)
{
    for (HaloRecord& record : m_Halos)
    {
        // Handles are not indices, because deletions shift the records; each update searches for
        // its record.
        if (record.handle != handle)
            continue;
        record.position = position;
        record.color = color;
        record.size = size;
        record.layerMask = layerMask;
        return;
    }
}

void HaloManager::DeleteHalo(const int32_t handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle == handle)
        {
            // Shifts the later records down instead of swapping in the last one, since AddHalo
            // relies on ascending handles.
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

void HaloManager::Render(const Shader* const replacement, ShaderPassContext& context)
{
    if (m_Halos.empty() || replacement != nullptr || !IsGfxDeviceAvailable())
        return;
    Deroz::Material* const material = GetHaloMaterial();
    const Shader* const shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    // Read once here so that SetPass below uses the subshader that was active when drawing began.
    const int subShader = shader->GetActiveSubShaderIndex();
    const RenderManager* const manager = GetRenderManagerPtr();
    const Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    dynamic_array<HaloJobRecord*> jobs(MemoryLabel::TempAlloc);
    for (HaloRecord& halo : m_Halos)
    {
        // Stored in the list's record first, so that the copy made for the job carries it.
        halo.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        // Drops halos behind the camera or nearer than one size, where the fade has reached zero,
        // and those whose layers the camera does not draw.
        if (halo.viewPosition.z > -halo.size || (cullingMask & halo.layerMask) == 0)
            continue;
        // A new batch starts when the last one is full: 130 visible halos make batches of 64, 64
        // and 2.
        if (jobs.empty() || jobs.back()->count == kHalosPerJob)
        {
            HaloJobRecord* const job = NewWithLabel<HaloJobRecord>(MemoryLabel::TempJobAlloc);
            // Out of memory ends the gathering, but the batches already filled are still drawn.
            if (job == nullptr)
                break;
            job->count = 0;
            job->linearColorSpace = linear;
            jobs.push_back(job);
        }
        jobs.back()->halos[jobs.back()->count++] = halo;
    }
    if (jobs.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    dynamic_array<DynamicVBOGeometryJobData> requests(MemoryLabel::TempAlloc);
    uint32_t vertexCount = 0;
    for (HaloJobRecord* const job : jobs)
    {
        job->head = DynamicVBOGeometryJobDataHead{};
        requests.push_back(
            DynamicVBOGeometryJobData{fence, &job->head, kHaloVertexStride, job->count * kVerticesPerHalo, 0});
        // The total over all batches becomes the single draw range: 130 halos give 1344 + 1344 +
        // 42 = 2730 vertices.
        vertexCount += job->count * kVerticesPerHalo;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&HaloGeometryJob, requests.data(), int(requests.size()),
                                          kPrimitiveTriangleStrip, &chunk);
    device.EndGeometryJob(fence);
    // The jobs read these records, so they are freed only after the geometry job has been ended on
    // its fence.
    for (HaloJobRecord* const job : jobs)
        DeleteWithLabel(job, MemoryLabel::TempJobAlloc);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in view space; with the camera's view matrix left in place they
    // would be transformed twice. It is set before the pass and the draw.
    device.SetViewMatrix(identity);

    const VertexChannelBindings* const bindings = material->SetPass(0, context, subShader);
    DynamicVBO* const vbo = device.GetDynamicVBO();
    MeshVertexFormat* const format = gHaloVertexFormat.Get();
    // A missing piece skips the draw without returning, so the matrices below are restored in
    // either case.
    if (bindings != nullptr && vbo != nullptr && format != nullptr)
    {
        const ChunkDrawRange range{kHaloVertexStride, 0, vertexCount, 0, 0};
        vbo->DrawChunk(chunk, *bindings, kHaloChannelMask, format->GetVertexDeclaration(bindings->channelMask, nullptr),
                       &range, 1);
    }

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void HaloManager::RenderRenderable(int)
{
    const RenderManager* const manager = GetRenderManagerPtr();
    Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const CameraRenderLoop* const loop = camera != nullptr ? camera->PeekRenderLoop() : nullptr;
    // A missing loop or missing cull results count as no replacement shader, so the halos are
    // still drawn, with the default pass context if the loop has none.
    const Shader* const replacement =
        loop != nullptr && loop->cullResults != nullptr ? loop->cullResults->replacementShader : nullptr;
    ShaderPassContext& context =
        loop != nullptr && loop->passContext != nullptr ? *loop->passContext : GetDefaultPassContext();
    Render(replacement, context);
}

HaloManager* GetHaloManager()
{
    return gHaloManager;
}

void CreateHaloManager()
{
    // A second call keeps the existing manager and does not register it twice.
    if (gHaloManager != nullptr)
        return;
    gHaloManager = NewWithLabel<HaloManager>(MemoryLabel::Default);
    if (gHaloManager != nullptr)
        GetRenderManager().AddRenderObject(gHaloManager, HaloManager::kRenderQueue);
}

void DestroyHaloManager()
{
    if (gHaloManager == nullptr)
        return;
    // Removed before the deletion below, so the render manager does not keep a pointer to freed
    // memory.
    if (RenderManager* const manager = GetRenderManagerPtr())
        manager->RemoveRenderObject(gHaloManager);
    DeleteWithLabel(gHaloManager, MemoryLabel::Default);
    gHaloManager = nullptr;
    gHaloMaterial = PPtr<Deroz::Material>();
}

void SetHaloShaderLookup(const HaloShaderLookup lookup)
{
    // The cached material was built on the old lookup's shader; clearing it makes the next draw
    // ask the new lookup.
    gHaloShaderLookup = lookup;
    gHaloMaterial = PPtr<Deroz::Material>();
}
