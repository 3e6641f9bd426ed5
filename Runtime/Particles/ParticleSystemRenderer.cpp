/*
 * Connects a particle system to the renderer on the same game object and draws the geometry cached
 * for it. InitializeClass installs a table of hooks through which the particle system reports its
 * bounds and reads render settings, while visibility changes travel the other way. ResolveMeshes
 * turns the four mesh references into a packed list of usable meshes and listens for their
 * deletion. RenderMultiple draws mesh particles node by node and then gathers all quad particles
 * into one draw.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
constexpr uint32_t kPivotMetaFlags = 0x200000;

void OnParticleRendererMeshDeleted(Object* const receiver, int32_t, const MessageArgument& argument)
{
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(
        static_cast<const Mesh*>(argument.value.pointerValue));
}

// Gives null both without a game object and without a renderer on it; the hooks below treat the
// two cases alike.
ParticleSystemRenderer* FindRenderer(const ParticleSystem& system)
{
    const Deroz::GameObject* const gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
}

// --- The hooks the particle system calls.

bool HasParticleRenderer(const ParticleSystem& system)
{
    return FindRenderer(system) != nullptr;
}

void SetRendererParticleBounds(ParticleSystem& system, const AABB& worldBounds)
{
    if (ParticleSystemRenderer* const renderer = FindRenderer(system))
        renderer->SetParticleBounds(worldBounds);
}

// Succeeds without doing anything if there is no game object to add to or a renderer is already
// there. Otherwise the component is added through the scene hooks, and a missing hook counts as
// failure.
bool EnsureParticleRenderer(ParticleSystem& system, const char** const reason)
{
    *reason = nullptr;
    Deroz::GameObject* const gameObject = system.GetGameObjectPtr();
    if (gameObject == nullptr || FindRenderer(system) != nullptr)
        return true;
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    return hooks.addComponent != nullptr &&
           hooks.addComponent(*gameObject, ParticleSystemRenderer::kClassID) != nullptr;
}

// On false the settings are left untouched, so the caller must test the result before reading
// them.
bool GetParticleRendererSettings(const ParticleSystem& system, ParticleRendererSettings& settings)
{
    const ParticleSystemRenderer* const renderer = FindRenderer(system);
    if (renderer == nullptr)
        return false;
    settings.renderMode = renderer->GetRenderMode();
    settings.velocityScale = renderer->GetVelocityScale();
    settings.lengthScale = renderer->GetLengthScale();
    settings.pivot = renderer->GetPivot();
    settings.maxMeshExtent = renderer->GetMaxMeshExtent();
    settings.inScene = renderer->IsInScene();
    return true;
}

// Triangle-list indices of the mesh's only sub-mesh: a list as it is, a
// strip without its degenerate triangles, nothing for other topologies.
void CopyTriangleListIndices(const Mesh& mesh, dynamic_array<uint16_t>& out)
{
    out.clear();
    const SubMesh& subMesh = mesh.GetSubMeshRecord(0);
    const uint16_t* const indices = mesh.GetSubMeshIndexData(0);
    const size_t available = mesh.GetSharedMeshData().indexBuffer.size() / 2;
    const size_t first = subMesh.firstByte / 2;
    // Comparing with available - first avoids a sum that could overflow, and the test before it
    // keeps the subtraction from wrapping. A 60-byte buffer holds 30 indices; with firstByte 12,
    // first is 6 and at most 24 may be used.
    if (indices == nullptr || first > available || subMesh.indexCount > available - first)
        return;
    if (subMesh.topology == kPrimitiveTriangles)
    {
        out.assign(indices, indices + subMesh.indexCount);
        return;
    }
    if (subMesh.topology != kPrimitiveTriangleStrip)
        return;
    for (uint32_t i = 0; i + 2 < subMesh.indexCount; ++i)
    {
        const uint16_t a = indices[i];
        const uint16_t b = indices[i + 1];
        const uint16_t c = indices[i + 2];
        // Skipped triangles still advance i, so its parity keeps matching the strip's alternating
        // winding. The strip 0 1 2 3 gives 0 1 2 and then 2 1 3, with the first two corners
        // swapped on odd steps.
        if (a == b || b == c || a == c)
            continue;
        out.push_back((i & 1) == 0 ? a : b);
        out.push_back((i & 1) == 0 ? b : a);
        out.push_back(c);
    }
}

void SetIdentityWorldMatrix(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, TransformType(0));
}

// Sections passed together share one chunk, channel mask and vertex declaration, so they must have
// the same vertex layout.
void DrawSections(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk, const ParticleDrawSection* const sections,
                  const int count, const uint32_t channelMask, MeshVertexFormat& format,
                  const VertexChannelBindings& channels)
{
    dynamic_array<ChunkDrawRange> ranges(MemoryLabel::TempAlloc);
    ranges.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const ParticleDrawSection& s = sections[i];
        ranges.push_back(ChunkDrawRange{uint32_t(s.stride), uint32_t(s.vertexByteOffset), uint32_t(s.vertexCount),
                                        uint32_t(s.indexByteOffset), uint32_t(s.indexCount)});
    }
    vbo.DrawChunk(chunk, channels, channelMask, format.GetVertexDeclaration(channels.channelMask, nullptr),
                  ranges.data(), count);
}
} // namespace

// The starting values match those in Reset, so a change to one belongs in the other. Each listener
// node is bound to this object, the receiver of the mesh's messages.
ParticleSystemRenderer::ParticleSystemRenderer(const MemoryLabel label)
    : Renderer(kRendererTypeParticle, label), geometry(), m_RenderMode(kParticleRenderBillboard),
      m_SortMode(kParticleSortNone), m_MinParticleSize(0.0f), m_MaxParticleSize(0.5f), m_CameraVelocityScale(0.0f),
      m_VelocityScale(0.0f), m_LengthScale(2.0f), m_SortingFudge(0.0f), m_NormalDirection(1.0f), m_RenderAlignment(0),
      m_Pivot(0.0f, 0.0f, 0.0f),
      m_MaxMeshExtent(0.0f), m_UsableMeshes{}, m_MeshListeners{ListNode<Object>(this), ListNode<Object>(this),
                                                               ListNode<Object>(this), ListNode<Object>(this)},
      m_MeshIndices{dynamic_array<uint16_t>(label), dynamic_array<uint16_t>(label), dynamic_array<uint16_t>(label),
                    dynamic_array<uint16_t>(label)},
      m_Mesh(), m_Mesh1(), m_Mesh2(), m_Mesh3(), m_ParticleBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // A pass that only remaps object references needs just the mesh pointers, so the plain values
    // are skipped. The names are the keys of the stored data; renaming one cuts it off from values
    // already saved.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_SortMode, "m_SortMode");
        transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
        transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(m_VelocityScale, "m_VelocityScale");
        transfer.Transfer(m_LengthScale, "m_LengthScale");
        transfer.Transfer(m_SortingFudge, "m_SortingFudge");
        transfer.Transfer(m_NormalDirection, "m_NormalDirection");
        transfer.Transfer(m_RenderAlignment, "m_RenderAlignment");
        transfer.Transfer(m_Pivot, "m_Pivot", kPivotMetaFlags);
    }
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Mesh1, "m_Mesh1");
    transfer.Transfer(m_Mesh2, "m_Mesh2");
    transfer.Transfer(m_Mesh3, "m_Mesh3");
}

IMPLEMENT_OBJECT_TRANSFERS(ParticleSystemRenderer, "ParticleSystemRenderer", 1)

Object* ParticleSystemRenderer::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<ParticleSystemRenderer>(label, mode);
}

void ParticleSystemRenderer::RegisterClassInfo()
{
    // The base class must be known before a class that names it as parent, and the test avoids
    // registering it twice.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "ParticleSystemRenderer", sizeof(ParticleSystemRenderer),
                          &ParticleSystemRenderer::Produce, false);
}

// Registers for mesh deletion messages and hands the particle system plain function pointers, so
// that it can reach its renderer without calling this class directly.
void ParticleSystemRenderer::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnParticleRendererMeshDeleted,
                                              kOnDidModifyMeshDelete.parameterClassID);
    ParticleRendererHooks hooks{};
    hooks.hasRenderer = &HasParticleRenderer;
    hooks.setParticleBounds = &SetRendererParticleBounds;
    hooks.ensureRenderer = &EnsureParticleRenderer;
    hooks.getRendererSettings = &GetParticleRendererSettings;
    hooks.renderCamera = &PrepareParticleGeometry;
    SetParticleRendererHooks(hooks);
}

void ParticleSystemRenderer::CleanupClass()
{
    SetParticleRendererHooks(ParticleRendererHooks{});
}

void ParticleSystemRenderer::UnlinkMeshListeners()
{
    for (ListNode<Object>& listener : m_MeshListeners)
        listener.RemoveFromList();
}

void ParticleSystemRenderer::PrepareForDelete()
{
    // The nodes live inside this object but are linked into lists owned by meshes. They must come
    // out before the object goes, or a mesh would later follow a dangling node.
    UnlinkMeshListeners();
    Renderer::PrepareForDelete();
}

void ParticleSystemRenderer::PostLoadSetup(const int mode)
{
    Renderer::PostLoadSetup(mode);
    // Loading fills only the mesh references; the usable list, index copies and extent are derived
    // from them here.
    ResolveMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // The minimum is settled first because the maximum is then raised to at least that value: -1
    // and -3 both end as 0. A NaN minimum also becomes 0.
    m_MinParticleSize = m_MinParticleSize > 0.0f ? m_MinParticleSize : 0.0f;
    m_MaxParticleSize = std::max(m_MaxParticleSize, m_MinParticleSize);
    m_NormalDirection = std::clamp(m_NormalDirection, 0.0f, 1.0f);
}

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = 0;
    m_Pivot = Vector3f(0.0f, 0.0f, 0.0f);
    m_Mesh = PPtr<Mesh>();
    m_Mesh1 = PPtr<Mesh>();
    m_Mesh2 = PPtr<Mesh>();
    m_Mesh3 = PPtr<Mesh>();
    m_ParticleBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Maps an index onto the four separately stored fields. The index must be from 0 to
// kMaxParticleMeshes - 1.
const PPtr<Mesh>& ParticleSystemRenderer::GetMesh(const int index) const
{
    const PPtr<Mesh>* const meshes[kMaxParticleMeshes] = {&m_Mesh, &m_Mesh1, &m_Mesh2, &m_Mesh3};
    return *meshes[index];
}

// Changes only the stored reference. ResolveMeshes has to run before the new mesh is used for
// drawing.
void ParticleSystemRenderer::SetMesh(const int index, const PPtr<Mesh>& mesh)
{
    PPtr<Mesh>* const meshes[kMaxParticleMeshes] = {&m_Mesh, &m_Mesh1, &m_Mesh2, &m_Mesh3};
    *meshes[index] = mesh;
}

void ParticleSystemRenderer::ResolveMeshes()
{
    m_MaxMeshExtent = 0.0f;
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        m_UsableMeshes[slot] = nullptr;
        m_MeshListeners[slot].RemoveFromList();
        m_MeshIndices[slot].clear();
    }

    // Usable meshes are packed to the front, so next can lag behind slot: with only the second and
    // fourth references set, they land in entries 0 and 1. Indices and listeners use the packed
    // position too.
    int next = 0;
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        Mesh* const mesh = GetMesh(slot);
        // Only meshes with exactly one sub-mesh qualify, as the index copy reads sub-mesh 0 alone.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        m_UsableMeshes[next] = mesh;
        CopyTriangleListIndices(*mesh, m_MeshIndices[next]);
        // One listener per mesh, however many places hold it.
        bool listening = false;
        for (int earlier = 0; earlier < next; ++earlier)
            listening |= m_UsableMeshes[earlier] == mesh;
        if (!listening)
            mesh->AddUser(m_MeshListeners[next]);
        // The length of the extent vector is the radius of a sphere around the box: extents 1, 2,
        // 2 give 3. The largest radius over all meshes is kept.
        m_MaxMeshExtent = std::max(m_MaxMeshExtent, Magnitude(mesh->GetLocalAABB().m_Extent));
        ++next;
    }
}

// Clears each entry that holds the mesh, including duplicates that have no listener of their own.
// The list is not packed again, so gaps can remain and readers must test each entry for null.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh* const mesh)
{
    for (int slot = 0; slot < kMaxParticleMeshes; ++slot)
    {
        // Without the mesh named, every used mesh is let go.
        if (m_UsableMeshes[slot] == nullptr || (mesh != nullptr && m_UsableMeshes[slot] != mesh))
            continue;
        m_UsableMeshes[slot] = nullptr;
        m_MeshListeners[slot].RemoveFromList();
    }
}

ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

ParticleRenderSettings ParticleSystemRenderer::GetRenderSettings() const
{
    ParticleRenderSettings settings;
    settings.renderMode = m_RenderMode;
    settings.sortMode = m_SortMode;
    settings.minParticleSize = m_MinParticleSize;
    settings.maxParticleSize = m_MaxParticleSize;
    settings.cameraVelocityScale = m_CameraVelocityScale;
    settings.velocityScale = m_VelocityScale;
    settings.lengthScale = m_LengthScale;
    settings.sortingFudge = m_SortingFudge;
    settings.normalDirection = m_NormalDirection;
    settings.renderAlignment = m_RenderAlignment;
    settings.pivot = m_Pivot;
    settings.maxMeshExtent = m_MaxMeshExtent;
    for (int i = 0; i < kMaxParticleMeshes; ++i)
        settings.usableMeshes[i] = m_UsableMeshes[i];
    return settings;
}

// The base class is updated first; the particle system may then simulate the time it was hidden,
// which can push new bounds back into this renderer.
void ParticleSystemRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    if (ParticleSystem* const system = GetParticleSystem())
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    if (ParticleSystem* const system = GetParticleSystem())
        system->RendererBecameInvisible();
}

void ParticleSystemRenderer::SetParticleBounds(const AABB& worldBounds)
{
    m_ParticleBounds = worldBounds;
    SetDirty();
    QueueSceneUpdate(true);
}

// The world matrix must be current before UpdateLocalAABB inverts it. The world box is taken
// straight from the particles, since a box carried to local space and back can grow under
// rotation.
void ParticleSystemRenderer::UpdateTransformInfo()
{
    UpdateWorldMatrix();
    if (IsBoundsDirty())
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = m_ParticleBounds;
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    Matrix4x4f worldToLocal;
    // A matrix without an inverse, such as one with zero scale, falls back to identity, and the
    // world box then serves as the local one.
    if (!InvertMatrix4x4_General3D(m_TransformInfo.worldMatrix.m_Data, worldToLocal.m_Data))
        worldToLocal.SetIdentity();
    m_TransformInfo.localAABB = TransformAABB(m_ParticleBounds, worldToLocal);
}

// Without a particle system on the game object there is nothing to draw, so the renderer is
// switched off rather than left with old bounds.
void ParticleSystemRenderer::UpdateRenderer()
{
    const bool hasSystem = GetParticleSystem() != nullptr;
    SetRenderable(hasSystem);
    if (hasSystem)
        SetDirty();
    Renderer::UpdateRenderer();
}

void ParticleSystemRenderer::Render(int, const VertexChannelBindings& channels)
{
    RenderManager* const manager = GetRenderManagerPtr();
    Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
    {
        BaseRenderer* self = this;
        // The visibility callbacks run before RenderMultiple reads the cached geometry. They take
        // an array of renderers, hence the local pointer passed as an array of one.
        EngineCallbackRegistry::Get().rendererTypeVisible[kRendererTypeParticle].Invoke(&self, 1, *camera);
    }
    RenderNode node{};
    node.renderer = this;
    RenderMultiple(&node, 1, channels);
}

// Splits the quads into sections of limited size. With a limit of 100, 250 particles give sections
// of 100, 100 and 50, the last starting at vertex 800. The index offset stays 0 because each
// section moves its vertex start instead, so the same quad indices serve them all.
void ParticleSystemRenderer::AppendQuadSections(const ParticleGeometryCache& cache,
                                                dynamic_array<ParticleDrawSection>& sections)
{
    for (uint32_t done = 0; done < cache.renderedParticleCount;)
    {
        const uint32_t n = std::min(cache.renderedParticleCount - done, kMaxParticleQuadsPerSection);
        sections.push_back(ParticleDrawSection{int32_t(kParticleVertexStride),
                                               cache.vertexByteOffset + int32_t(4 * kParticleVertexStride * done),
                                               int32_t(4 * n), 0, int32_t(6 * n)});
        done += n;
    }
}

void ParticleSystemRenderer::RenderMultiple(const RenderNode* const nodes, const int count,
                                            const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;

    dynamic_array<ParticleDrawSection> sections(MemoryLabel::TempAlloc);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemRenderer& renderer = *static_cast<const ParticleSystemRenderer*>(nodes[i].renderer);
        const ParticleGeometryCache& cache = renderer.geometry;
        const MeshParticleSections& mesh = cache.meshSections;
        if (renderer.m_RenderMode != kParticleRenderMesh || cache.renderedParticleCount == 0 || mesh.meshCount == 0 ||
            mesh.format == nullptr)
            continue;
        // Each mesh node has its own matrix and properties, so it is drawn before the next node
        // replaces them.
        device.SetWorldMatrixAndType(cache.geometryMatrix, TransformType(0));
        if (const ShaderPropertySheet* const properties = renderer.GetCustomProperties())
            device.ApplyPropertySheet(*properties);
        sections.clear();
        // Sections store running end positions, so each count is the difference from the previous
        // one. Ends at vertex 100 and 250 give 100 and 150 vertices, the second starting 100
        // strides in. Indices take 2 bytes each.
        MeshParticleSection previous{0, 0, 0};
        for (int k = 0; k < mesh.sectionCount; ++k)
        {
            const MeshParticleSection& section = mesh.sections[k];
            sections.push_back(ParticleDrawSection{
                mesh.stride, cache.vertexByteOffset + previous.endVertex * mesh.stride,
                section.endVertex - previous.endVertex, cache.indexByteOffset + previous.endIndex * 2,
                section.endIndex - previous.endIndex});
            previous = section;
        }
        for (const ParticleDrawSection& section : sections)
            DrawSections(*vbo, cache.geometryChunk, &section, 1, mesh.channelMask, *mesh.format, channels);
    }
    // Quads are drawn with an identity world matrix, so the last mesh node's matrix must not
    // linger.
    SetIdentityWorldMatrix(device);

    sections.clear();
    const DynamicVBOChunkHandle* chunk = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemRenderer& renderer = *static_cast<const ParticleSystemRenderer*>(nodes[i].renderer);
        if (renderer.m_RenderMode == kParticleRenderMesh || renderer.geometry.renderedParticleCount == 0)
            continue;
        // The first quad node supplies the chunk for the whole batch. The offsets of later nodes
        // are applied to that same chunk, so quad nodes passed together must have their geometry
        // in it.
        if (chunk == nullptr)
            chunk = &renderer.geometry.geometryChunk;
        if (const ShaderPropertySheet* const properties = renderer.GetCustomProperties())
            device.ApplyPropertySheet(*properties);
        AppendQuadSections(renderer.geometry, sections);
    }
    // Past this point chunk is set: a node that sets it has at least one particle and so adds at
    // least one section.
    if (sections.empty())
        return;
    MeshVertexFormat* const format =
        GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(kParticleVertexChannelMask);
    DrawSections(*vbo, *chunk, sections.data(), int(sections.size()), kParticleVertexChannelMask, *format, channels);
}
