/*
 * Holds what one UI element draws and copies it into element slots of its canvas. Changes of
 * content collect dirty bits, and the manager notes the renderer under its canvas; SyncToElements
 * later writes the marked parts to the main slot and, if attached, the pop slot, then clears the
 * bits. Changes of hierarchy or of the pop instruction flag the canvas's element list for a
 * rebuild instead, and AttachToCanvas ties a handle to a list and marks the renderer dirty. Mesh
 * data is reference counted, with separate references for the renderer and for each element.
 */
#include "Runtime/Canvas/CanvasRenderer.h"

#include <algorithm>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace UI
{
namespace
{
// Format 1 of the texture formats: alpha only.
constexpr int kAlphaOnlyTextureFormat = 1;
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const char* const kMaterialIndexError = "Failed setting material. Index is out of bounds.";

// The casts in these three handlers rely on InitializeClass registering them under this class's
// identifier, so the receiver is a CanvasRenderer.
void OnRendererTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<CanvasRenderer*>(receiver)->TransformChanged(argument.value.intValue);
}

void OnRendererCanvasGroupChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<CanvasRenderer*>(receiver)->CanvasGroupChanged();
}

void OnRendererCanvasHierarchyChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<CanvasRenderer*>(receiver)->CanvasHierarchyChanged();
}

Transform* RendererTransformOf(const Deroz::Component& component)
{
    Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

Canvas* FindCanvasAbove(const Deroz::Component& component)
{
    Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Canvas*>(FindComponentInParents(*gameObject, Canvas::kClassID))
                                 : nullptr;
}

// Flag 4 on each parent canvas, up to and including the first that has elements.
void RequestRebuildOfParents(const Canvas& canvas)
{
    for (Canvas* parent = canvas.GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas())
    {
        parent->MarkForRebuild(kCanvasRebuildElements);
        // A parent without elements is flagged and passed over, so the walk goes on until it
        // reaches one that draws something or runs out of parents.
        if (parent->GetElementList().GetElementCount() > 0)
            break;
    }
}

// Element slots hold fixed arrays of kMaxCanvasElementSubMeshes entries; counts pass through here
// before anything is copied into them.
int32_t SubMeshLimit(const size_t count)
{
    return static_cast<int32_t>(std::min<size_t>(count, kMaxCanvasElementSubMeshes));
}

// Stores the material of a slot; true when it is another material than the
// one the old identifier resolves to.
bool StoreMaterial(dynamic_array<int32_t>& materials, Deroz::Material* material, const int index,
                   const int32_t instanceID)
{
    // The unsigned cast lets one compare reject both ends: index -1 becomes 4294967295, which is
    // past any real slot count.
    if (static_cast<uint32_t>(index) >= materials.size())
    {
        ErrorStringObject(kMaterialIndexError, instanceID);
        return false;
    }
    // The old identifier is resolved rather than compared, so a slot whose material no longer
    // resolves counts as empty, and storing null there reports no change.
    PPtr<Deroz::Material> old;
    old.SetInstanceID(materials[index]);
    materials[index] = material != nullptr ? material->GetInstanceID() : 0;
    return static_cast<Deroz::Material*>(old) != material;
}

// Nothing for an unchanged count; a negative count empties the slots.
bool ResizeMaterials(dynamic_array<int32_t>& materials, const int count)
{
    // With two slots, a count of -3 gives 0 wanted and drops both; a count of 4 keeps the two and
    // adds two slots with identifier 0, meaning no material.
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    if (wanted == materials.size())
        return false;
    materials.resize_initialized(wanted, 0);
    return true;
}
} // namespace

CanvasRenderer::CanvasRenderer(const MemoryLabel label)
    : Component(label), m_Color(kWhite), m_MeshData(nullptr), m_MeshBounds(EmptyMinMaxAABB()),
      m_SubMeshes(MemoryLabel::DynamicArray), m_Materials(MemoryLabel::DynamicArray),
      m_PopMaterials(MemoryLabel::DynamicArray), m_Texture(0), m_TexelSizeX(0.0f), m_TexelSizeY(0.0f),
      m_TextureWidth(0.0f), m_TextureHeight(0.0f), m_AlphaTexture(false), m_DirtyBits(0), m_Cull(false),
      m_ClipEnabled(false), m_ClipRect(0.0f, 0.0f, 0.0f, 0.0f), m_HasPopInstruction(false), m_Canvas(nullptr),
      m_ReportedVertexCount(0), m_ReportedIndexCount(0), m_CanvasMovedLatch(false)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // Does nothing after PrepareForDelete, whose Clear has already released the data and set the
    // pointer to null.
    ReleaseMeshData();
}

void CanvasRenderer::RegisterClassInfo()
{
    // The base class has to be known first, because the registration below refers to it by
    // identifier.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "CanvasRenderer", sizeof(CanvasRenderer),
                          &ProduceObject<CanvasRenderer>, false);
}

void CanvasRenderer::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnRendererTransformChanged,
                                              kMessageArgumentInt);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnCanvasGroupChanged, &OnRendererCanvasGroupChanged,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnCanvasHierarchyChanged, &OnRendererCanvasHierarchyChanged,
                                              kMessageArgumentNone);
}

template <class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(CanvasRenderer, "CanvasRenderer", 1)

void CanvasRenderer::PrepareForDelete()
{
    // Batch jobs of the canvas may still be working on its elements, so they are waited for before
    // a handle leaves its list. A renderer without handles has no element there and skips the
    // wait.
    const bool attached = m_MainHandle.IsAttached() || m_PopHandle.IsAttached();
    if (m_Canvas != nullptr && attached && m_Canvas->GetBatchData().batchJobFence.HasGroup())
        SyncJobFence(m_Canvas->GetBatchData().batchJobFence);
    if (m_MainHandle.IsAttached())
        m_MainHandle.list->DetachHandle(m_MainHandle);
    if (m_PopHandle.IsAttached())
        m_PopHandle.list->DetachHandle(m_PopHandle);
    // Forgotten before clearing: when a hierarchy is destroyed, the canvas
    // above may have gone first, and clearing marks the renderer dirty.
    SetCanvas(nullptr);
    Clear();
}

void CanvasRenderer::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    // An attached renderer already has its element, and an inactive one gets none here. Otherwise
    // the canvas is looked up and asked for a rebuild, which is what gives the renderer its slot.
    if (!IsActive() || (mode & 1) != 0 || m_MainHandle.IsAttached())
        return;
    m_Canvas = FindCanvasAbove(*this);
    if (m_Canvas != nullptr)
        RequestRebuild(*m_Canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Component::CheckConsistency();
    if (m_MainHandle.IsAttached())
        m_MainHandle.list->SetFlags(kCanvasRebuildElements);
}

void CanvasRenderer::WillDestroyComponent()
{
    // The dirty set holds plain pointers, so the entry has to go before the object does, or the
    // next sync would follow a dangling pointer.
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, *this);
}

// The bits add up until SyncToElements clears them. They are kept even when there is no manager to
// note the renderer, so a later mark and sync still covers the earlier changes.
void CanvasRenderer::MarkDirty(const uint16_t bits)
{
    m_DirtyBits |= bits;
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, *this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (!(color == m_Color))
        m_Color = color;
    MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyColor);
}

void CanvasRenderer::ReleaseMeshData()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release(MemoryLabel::VertexData);
    // Cleared so that a second call cannot give the same reference back twice.
    m_MeshData = nullptr;
}

// A null mesh leaves no submeshes and empty bounds, and is still marked dirty so that the next
// sync makes the elements drop their old mesh.
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseMeshData();
    m_SubMeshes.clear_dealloc();
    m_MeshBounds = EmptyMinMaxAABB();

    if (mesh != nullptr)
    {
        // The reference acquired here belongs to the renderer and is given back by
        // ReleaseMeshData.
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetLocalAABB();
        m_MeshBounds = MinMaxAABB(bounds.GetMin(), bounds.GetMax());
        const uint32_t count = mesh->GetSubMeshCount();
        if (count > static_cast<uint32_t>(kMaxCanvasElementSubMeshes))
            WarningStringObject(FormatString("Mesh has more than the %d submeshes. Extra submeshes will be ignored.",
                                             kMaxCanvasElementSubMeshes),
                                GetInstanceID());
        // All submesh records are kept here, even those beyond the limit; SubMeshLimit cuts them
        // off when they are counted or copied to an element.
        m_SubMeshes.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            m_SubMeshes.push_back(mesh->GetSubMeshRecord(i));
    }
    MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyMesh | kCanvasDirtyLocalBounds | kCanvasDirtyCanvasBounds);
}

void CanvasRenderer::SetMaterialCount(const int count)
{
    if (ResizeMaterials(m_Materials, count))
        MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyMaterials);
}

void CanvasRenderer::SetMaterial(Deroz::Material* material, const int index)
{
    if (StoreMaterial(m_Materials, material, index, GetInstanceID()))
        MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyMaterials);
}

void CanvasRenderer::SetPopMaterialCount(const int count)
{
    if (ResizeMaterials(m_PopMaterials, count))
        MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyMaterials);
}

void CanvasRenderer::SetPopMaterial(Deroz::Material* material, const int index)
{
    if (StoreMaterial(m_PopMaterials, material, index, GetInstanceID()))
        MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyMaterials);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    TextureID id = 0;
    float texelX = 0.0f;
    float texelY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool alphaTexture = false;
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        texelX = texture->GetTexelSizeX();
        texelY = texture->GetTexelSizeY();
        width = static_cast<float>(texture->GetDataWidth());
        height = static_cast<float>(texture->GetDataHeight());
        // The class is tested before the cast, since GetTextureFormat is called on a Texture2D and
        // other textures count as not alpha-only.
        alphaTexture =
            texture->IsDerivedFromClass(Texture2D::kClassID) &&
            static_cast<int>(static_cast<Texture2D*>(texture)->GetTextureFormat()) == kAlphaOnlyTextureFormat;
    }
    // Has to be worked out before the fields are overwritten. Only the identifier and the
    // alpha-only flag decide whether a sync is requested.
    const bool changed = id != m_Texture || alphaTexture != m_AlphaTexture;
    m_Texture = id;
    m_TexelSizeX = texelX;
    m_TexelSizeY = texelY;
    m_TextureWidth = width;
    m_TextureHeight = height;
    m_AlphaTexture = alphaTexture;
    if (changed)
        MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyMaterials);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // An equal rectangle is ignored only while clipping is on. DisableRectClipping leaves
    // m_ClipRect in place, so enabling again with the same rectangle must still mark the change.
    if (m_ClipEnabled && rect == m_ClipRect)
        return;
    m_ClipRect = rect;
    m_ClipEnabled = true;
    MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyClip);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClipEnabled)
        return;
    m_ClipEnabled = false;
    MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyClip);
}

void CanvasRenderer::SetCull(const bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyCull);
}

void CanvasRenderer::SetHasPopInstruction(const bool hasPopInstruction)
{
    if (hasPopInstruction == m_HasPopInstruction)
        return;
    m_HasPopInstruction = hasPopInstruction;
    // The pop draw has an element and handle of its own, so switching it changes the number of
    // elements in the list; dirty bits only refresh existing ones.
    if (m_Canvas != nullptr)
        m_Canvas->MarkForRebuild(kCanvasRebuildElements);
}

// Resets mesh, colour, materials and texture. Clip, cull and pop settings keep their values.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    if (!(m_Color == kWhite))
        m_Color = kWhite;
    SetMaterialCount(0);
    SetTexture(nullptr);
    MarkDirty(0xc6d);
}

// Takes the renderer out of the old canvas's dirty set, so that canvas no longer syncs it. The
// dirty bits stay, but the new canvas learns of them only at the next MarkDirty, which
// AttachToCanvas calls right after this.
void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, *this);
    m_Canvas = canvas;
}

void CanvasRenderer::RequestRebuild(Canvas& canvas)
{
    canvas.MarkForRebuild(kCanvasRebuildElements);
    RequestRebuildOfParents(canvas);
}

void CanvasRenderer::AttachToCanvas(CanvasRenderer& renderer, Canvas* canvas, const bool popElement)
{
    if (canvas == nullptr)
        return;
    renderer.SetCanvas(canvas);
    canvas->GetElementList().AttachHandle(popElement ? renderer.m_PopHandle : renderer.m_MainHandle);
    // Starting again from zero makes the next ReportCounts add the full counts to the list's
    // totals instead of a difference from an earlier attachment.
    renderer.m_ReportedVertexCount = 0;
    renderer.m_ReportedIndexCount = 0;
    renderer.MarkDirty(0xbff);
}

// Finds the canvas again after a change of parent. Returns true when some list was flagged for a
// rebuild, and false when there is neither a canvas above nor an old element to remove.
bool CanvasRenderer::UpdateCanvas()
{
    Canvas* const canvas = FindCanvasAbove(*this);
    SetCanvas(canvas);
    if (canvas == nullptr)
    {
        if (!m_MainHandle.IsAttached())
            return false;
        m_MainHandle.list->SetFlags(kCanvasRebuildElements);
        return true;
    }
    RequestRebuild(*canvas);
    // The element still sits in the list of the previous canvas, which must rebuild as well to let
    // go of it.
    if (m_MainHandle.IsAttached() && m_MainHandle.list != &canvas->GetElementList())
        m_MainHandle.list->SetFlags(kCanvasRebuildElements);
    return true;
}

void CanvasRenderer::TransformChanged(const int mask)
{
    const bool pixelPerfect =
        m_Canvas != nullptr && m_Canvas->GetRenderMode() != kCanvasWorldSpace && m_Canvas->GetPixelPerfect();
    if (m_CanvasMovedLatch)
    {
        // The latch covers a single message: it is cleared here whether or not the shortcut below
        // is taken.
        m_CanvasMovedLatch = false;
        // The whole canvas moved: the element follows, but its vertices in
        // root-canvas space stay the same, so no geometry rebuild.
        if ((mask & kTransformChangedByAncestor) != 0 && !pixelPerfect)
        {
            MarkDirty(kCanvasDirtyCanvasBounds | kCanvasDirtyMatrix | kCanvasDirtyClip);
            return;
        }
    }

    // A full marking is the default; it is left out when a rebuild was requested instead. For
    // example, moving under another canvas makes UpdateCanvas return true, so full becomes false
    // and nothing is marked at the end.
    bool full = true;
    if ((mask & kTransformParentChanged) != 0)
        full = !UpdateCanvas();
    if ((mask & kTransformSiblingOrderChanged) != 0 && m_MainHandle.IsAttached())
    {
        m_MainHandle.list->SetFlags(kCanvasRebuildElements);
        full = false;
    }

    const int moved = kTransformPositionChanged | kTransformRotationChanged | kTransformScaleChanged;
    // The canvas is asked again instead of using pixelPerfect from above, because UpdateCanvas may
    // have changed m_Canvas in between.
    if ((mask & moved) != 0 && m_Canvas != nullptr && m_Canvas->GetRenderMode() != kCanvasWorldSpace &&
        m_Canvas->GetPixelPerfect())
        SendNativeMessage(kOnRectTransformDimensionsChange, MessageArgument{});

    if (full)
        MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyCanvasBounds | kCanvasDirtyMatrix | kCanvasDirtyClip);
}

void CanvasRenderer::CanvasHierarchyChanged()
{
    // Uses the old canvas to reach its parents, so it has to run before the canvas is forgotten
    // below.
    if (m_Canvas != nullptr)
        RequestRebuildOfParents(*m_Canvas);
    SetCanvas(nullptr);
}

void CanvasRenderer::CanvasGroupChanged()
{
    MarkDirty(kCanvasDirtyGeometry | kCanvasDirtyGroupAlpha);
}

// Keeps the list's totals right by adding only the difference from the last report, so repeated
// calls in one sync add zero. Two submeshes of 4 vertices and 6 indices give 8 and 12; turning on
// the pop instruction gives 16 and 24, so 8 and 12 are added; culling then reports 0 and 0, which
// takes 16 and 24 away.
void CanvasRenderer::ReportCounts()
{
    if (m_Canvas == nullptr)
        return;
    int32_t vertices = 0;
    int32_t indices = 0;
    if (!m_Cull)
    {
        const int32_t count = SubMeshLimit(m_SubMeshes.size());
        for (int32_t i = 0; i < count; ++i)
        {
            vertices += static_cast<int32_t>(m_SubMeshes[i].vertexCount);
            indices += static_cast<int32_t>(m_SubMeshes[i].indexCount);
        }
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    m_Canvas->GetElementList().AddToTotals(vertices - m_ReportedVertexCount, indices - m_ReportedIndexCount);
    m_ReportedVertexCount = vertices;
    m_ReportedIndexCount = indices;
}

void CanvasRenderer::SyncToElements()
{
    if (!m_MainHandle.IsAttached() || m_DirtyBits == 0)
        return;
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    // An inactive renderer keeps its bits for later, unless one of the kCanvasDirtyWhileInactive
    // bits is set; then all pending bits are synced together.
    if (!active && (m_DirtyBits & kCanvasDirtyWhileInactive) == 0)
        return;

    // Both elements get the same bits, so they are cleared only after the pop element has been
    // written.
    const uint16_t bits = m_DirtyBits;
    SyncElement(m_MainHandle.list->GetElement(m_MainHandle.elementIndex), *m_MainHandle.list, false, bits);
    if (m_PopHandle.IsAttached())
        SyncElement(m_PopHandle.list->GetElement(m_PopHandle.elementIndex), *m_PopHandle.list, true, bits);
    m_DirtyBits = 0;
}

void CanvasRenderer::SyncElement(CanvasElement& element, CanvasElementList& list, const bool pop, const uint16_t bits)
{
    const bool geometry = (bits & kCanvasDirtyGeometry) != 0;
    // Matrix, bounds and clip changes rebuild batches only when the geometry bit came with them.
    // The canvas-moved shortcut in TransformChanged marks those three without it, so the element
    // is updated while its batches stay.
    const uint16_t geometryIfAsked = geometry ? kCanvasRebuildBatches : 0;
    const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
    const int32_t subMeshes = SubMeshLimit(m_SubMeshes.size());
    // A submesh needs a material to be drawn: 3 submeshes with 2 materials draw 2. The pop element
    // counts its own materials, so its number can differ.
    const int32_t drawn = std::min(subMeshes, SubMeshLimit(materials.size()));

    if ((bits & kCanvasDirtyOrder) != 0)
    {
        // The index is the element's distance from the start of the array, so the element must lie
        // inside this list.
        element.orderIndex = static_cast<int32_t>(&element - list.GetElements());
        list.SetFlags(kCanvasRebuildBatches);
    }
    if ((bits & kCanvasDirtyMatrix) != 0)
    {
        Matrix4x4f localToWorld;
        // Without a transform the identity remains, and the element simply takes the list's root
        // matrix.
        localToWorld.SetIdentity();
        if (const Transform* const transform = RendererTransformOf(*this))
            transform->CalculateTransformMatrix(localToWorld);
        MultiplyMatrices3x4(list.GetRootMatrix(), localToWorld, element.matrix);
        list.SetFlags(geometryIfAsked);
    }
    if ((bits & kCanvasDirtyCull) != 0)
    {
        ReportCounts();
        element.cull = m_Cull;
        list.SetFlags(kCanvasRebuildBatches);
    }
    if ((bits & kCanvasDirtyMesh) != 0)
    {
        ReportCounts();
        // The element has its own reference, so the old data lives on here after SetMesh has
        // released the renderer's, until this swap.
        if (element.meshData != nullptr)
            element.meshData->Release(MemoryLabel::VertexData);
        element.meshData = m_MeshData;
        if (element.meshData != nullptr)
            element.meshData->Retain();
        // Every record within the limit is copied, not just the drawn ones. With 3 submeshes and 1
        // material, 3 are copied and 1 is drawn; when two more materials arrive, the materials
        // step raises the count to 3 without touching the records.
        std::copy(m_SubMeshes.begin(), m_SubMeshes.begin() + subMeshes, element.subMeshes);
        element.subMeshCount = drawn;
        list.SetFlags(kCanvasRebuildBatches);
    }
    if ((bits & kCanvasDirtyLocalBounds) != 0)
    {
        element.localBounds = m_MeshBounds;
        list.SetFlags(kCanvasRebuildBatches);
    }
    if ((bits & kCanvasDirtyCanvasBounds) != 0)
    {
        // Receives nothing but the element, so the matrix and local bounds steps have to come
        // before this one.
        UpdateCanvasElementBounds(element);
        list.SetFlags(geometryIfAsked);
    }
    if ((bits & kCanvasDirtyClip) != 0)
    {
        element.clipEnabled = m_ClipEnabled;
        element.clipRect = m_ClipRect;
        list.SetFlags(geometryIfAsked);
    }
    if ((bits & kCanvasDirtyColor) != 0)
    {
        element.color = m_Color;
        list.SetFlags(kCanvasRebuildBatches);
    }
    if ((bits & kCanvasDirtyGroupAlpha) != 0)
    {
        const Transform* const transform = RendererTransformOf(*this);
        const Transform* const canvasTransform = m_Canvas != nullptr ? RendererTransformOf(*m_Canvas) : nullptr;
        // Group alpha is gathered from the renderer's transform up to that of its canvas, starting
        // from 1; without a transform the element stays fully opaque.
        element.inheritedAlpha =
            transform != nullptr ? GetCanvasGroupAlphaBetween(*transform, canvasTransform, 1.0f) : 1.0f;
        list.SetFlags(kCanvasRebuildBatches);
    }
    if ((bits & kCanvasDirtyMaterials) != 0)
    {
        std::copy(materials.begin(), materials.begin() + SubMeshLimit(materials.size()), element.materials);
        // Set here as well as in the mesh step, because a change of either submeshes or materials
        // alters how many can be drawn.
        element.subMeshCount = drawn;
        element.texture = m_Texture;
        element.textureParameters[0] = m_TexelSizeX;
        element.textureParameters[1] = m_TexelSizeY;
        element.textureParameters[2] = m_TextureWidth;
        element.textureParameters[3] = m_TextureHeight;
        element.alphaTexture = m_AlphaTexture;
        list.SetFlags(kCanvasRebuildBatches);
    }
}

} // namespace UI
