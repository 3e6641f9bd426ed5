/*
 * Registers drawable components in the renderer scene and keeps the scene's copy of their bounds,
 * layer and message flag current. State setters compare where a renderer should be with where it
 * is: a removal happens at once, while an addition is queued through a list node and carried out
 * by ProcessPendingRendererUpdates, which calls UpdateRenderer on the queued renderers. Transform
 * and material changes set dirty flags, from which the matrix and the boxes are recomputed later.
 * The two queues and the hidden identity transform are shared by all renderers and live until
 * CleanupClass.
 */
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Bit of a game object's supported-messages mask set by a script with
// "OnWillRenderObject".
constexpr uint32_t kSupportsWillRenderObject = 16;
constexpr int kObjectEventBecameVisible = 0;
constexpr int kObjectEventBecameInvisible = 1;
constexpr int kHideAndDontSave = 61;

// Queued renderers: the pending list gets new entries at its front; the
// deferred list holds what a pass left for the next one.
List<Renderer>* s_PendingList = nullptr;
// A renderer owns a single list node, so it sits in at most one of the two lists, and IsInList
// answers for both.
List<Renderer>* s_DeferredList = nullptr;
// The instance ID of the identity fallback transform.
int32_t s_IdentityTransformID = 0;

// Created on first use, so renderers can be queued without any class setup; CleanupClass frees the
// list and resets the pointer.
List<Renderer>& PendingList()
{
    if (s_PendingList == nullptr)
        s_PendingList = NewWithLabel<List<Renderer>>(MemoryLabel::Renderer);
    return *s_PendingList;
}

List<Renderer>& DeferredList()
{
    if (s_DeferredList == nullptr)
        s_DeferredList = NewWithLabel<List<Renderer>>(MemoryLabel::Renderer);
    return *s_DeferredList;
}

// The cast holds because InitializeClass registers this handler under the class ID of Renderer, so
// it is meant for receivers that are renderers.
void OnRendererTransformChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Renderer*>(receiver)->OnTransformChanged();
}

void OnRendererLayersChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Renderer*>(receiver)->OnLayersChanged();
}

const TagManager* RendererTagManager()
{
    return GetTagManager();
}
} // namespace

// A new renderer is enabled and renderable but in no queue; PostLoadSetup or a later state change
// has to queue it before it can reach the scene.
Renderer::Renderer(const RendererType type, const MemoryLabel label)
    : Component(label), BaseRenderer(type), m_Materials(label), m_SubsetIndices(label), m_StaticBatchRoot(),
      m_PendingNode(this), m_Enabled(true), m_Renderable(true), m_SortingLayerID(0), m_SortingOrder(0),
      m_SortingLayerValue(0)
{
    SetLightProbeUsage(1);
    SetReflectionProbeUsage(1);
}

// The scene is called directly instead of through RemoveFromScene, so no became-invisible message
// or event goes out from an object whose derived parts are already destroyed.
Renderer::~Renderer()
{
    UnlinkFromLists();
    // Deleted without being deactivated first: the scene must not keep us.
    if (RendererScene* const scene = GetRendererScenePointer())
    {
        if (IsInScene())
            scene->RemoveRenderer(GetSceneHandle());
        else
            scene->CancelPendingAdd(this);
    }
    // Gives up the reference to the property sheet; render nodes that share the sheet keep their
    // own.
    ClearCustomProperties();
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // A remap pass only needs the object references, so the plain values are skipped. The probe
    // anchor lives in BaseRenderer behind accessors and therefore goes through a local copy that
    // is written back.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
        PPtr<Transform> anchor = GetProbeAnchor();
        transfer.Transfer(anchor, "m_ProbeAnchor");
        SetProbeAnchor(anchor);
        // Brings the usage to 0 or 1, the same two values that the bool in the full transfer can
        // hold: a usage of 3 becomes 1.
        SetLightProbeUsage(GetLightProbeUsage() != 0 ? 1 : 0);
        return;
    }

    // These values belong to BaseRenderer and are reached through accessors, so they are
    // transferred as local copies. The copies start with the current values, which is what a
    // writing transfer stores.
    uint8_t castShadows = GetCastShadows();
    bool receiveShadows = GetReceiveShadows();
    uint16_t lightmapIndex = GetLightmapIndex();
    uint16_t lightmapIndexDynamic = GetLightmapIndexDynamic();
    Vector4f tilingOffset = GetLightmapTilingOffset();
    Vector4f tilingOffsetDynamic = GetLightmapTilingOffsetDynamic();
    bool useLightProbes = GetLightProbeUsage() != 0;
    int32_t reflectionProbeUsage = GetReflectionProbeUsage();
    PPtr<Transform> probeAnchor = GetProbeAnchor();

    // The order of the calls and the Align after the narrow fields shape the stored layout.
    // Moving, adding or dropping one changes the format for data that is already saved.
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(lightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(lightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(tilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(tilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(probeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();

    // Only a reading transfer changed the copies on purpose, so only then do they go back through
    // the setters.
    if (transfer.IsReading())
    {
        SetCastShadows(castShadows);
        SetReceiveShadows(receiveShadows);
        SetLightmapIndex(lightmapIndex);
        SetLightmapIndexDynamic(lightmapIndexDynamic);
        SetLightmapTilingOffset(tilingOffset);
        SetLightmapTilingOffsetDynamic(tilingOffsetDynamic);
        SetLightProbeUsage(useLightProbes ? 1 : 0);
        SetReflectionProbeUsage(reflectionProbeUsage);
        SetProbeAnchor(probeAnchor);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Renderer, "Renderer", 1)

void Renderer::RegisterClassInfo()
{
    // The parent class must be known before a class that names it as its base, so it is registered
    // here if nobody has done so yet.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "Renderer", sizeof(Renderer), nullptr, true);
}

void Renderer::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnRendererTransformChanged,
                                              kMessageArgumentInt);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnRendererLayersChanged,
                                              kMessageArgumentNone);
    InitializeAnimationBindings();
}

// Builds the hidden game object and transform behind GetIdentityFallbackTransform. Statically
// batched renderers without a batch root are placed by this transform.
void Renderer::PostInitializeClass()
{
    Object* const gameObjectObject =
        Object::CreateByClassID(Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    Object* const transformObject =
        Object::CreateByClassID(Transform::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    // Checked: a registry may produce other classes under these IDs.
    Deroz::GameObject* const gameObject = dynamic_cast<Deroz::GameObject*>(gameObjectObject);
    Transform* const transform = dynamic_cast<Transform*>(transformObject);
    // On failure both objects are destroyed and the stored ID stays 0, so
    // GetIdentityFallbackTransform returns null and UpdateWorldMatrix falls back to a plain
    // identity matrix.
    if (gameObject == nullptr || transform == nullptr)
    {
        DestroyObjectNow(transformObject);
        DestroyObjectNow(gameObjectObject);
        return;
    }
    gameObject->Reset();
    gameObject->PostLoadSetup(4);
    transform->Reset();
    transform->PostLoadSetup(4);
    gameObject->AddComponentInternal(transform);
    gameObject->SetHideFlags(kHideAndDontSave);
    // The ID is stored last, once the pair is complete. Keeping an ID instead of a pointer means
    // that each use looks the object up again.
    s_IdentityTransformID = transform->GetInstanceID();
}

void Renderer::CleanupClass()
{
    CleanupAnimationBindings();
    // The hidden pair goes with the class: nothing else ever destroys it.
    if (Transform* const transform = GetIdentityFallbackTransform())
    {
        // The game object is fetched before the transform is destroyed, because afterwards the
        // transform can no longer be asked for it.
        Deroz::GameObject* const gameObject = transform->GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            // Taking the transform out of the component list first means the game object doesn't
            // still list it when the two are destroyed one after the other.
            const int index = gameObject->GetComponentIndex(transform);
            if (index >= 0)
                gameObject->RemoveComponentAtIndex(index);
        }
        DestroyObjectNow(transform);
        DestroyObjectNow(gameObject);
    }
    s_IdentityTransformID = 0;
    DeleteWithLabel(s_PendingList, MemoryLabel::Renderer);
    DeleteWithLabel(s_DeferredList, MemoryLabel::Renderer);
    // With the pointers reset, PendingList and DeferredList would create new lists instead of
    // returning freed ones.
    s_PendingList = nullptr;
    s_DeferredList = nullptr;
}

Transform* Renderer::GetIdentityFallbackTransform()
{
    if (s_IdentityTransformID == 0)
        return nullptr;
    return static_cast<Transform*>(Object::IDToPointer(s_IdentityTransformID));
}

// Leaves the queue early, so that a pending pass can't call UpdateRenderer on an object that is
// being deleted.
void Renderer::PrepareForDelete()
{
    Component::PrepareForDelete();
    UnlinkFromLists();
}

void Renderer::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    // Passing the current value changes nothing in m_Renderable; it makes SetRenderable compare
    // the wanted and the actual scene membership again.
    if ((mode & 1) == 0)
        SetRenderable(m_Renderable);
    // The mask covers bits 1, 4 and 8. Mode 4, as used for the hidden objects above, passes both
    // tests, while mode 2 passes the first and skips this one.
    if ((mode & 0xd) != 0)
        UpdateSortingLayerValue();
    // An active renderer is queued even if it is already in the scene, because the pass also
    // refreshes its scene node through UpdateSceneNode. An inactive one leaves the queue.
    QueueSceneUpdate(IsActive());
    // Must come after UpdateSortingLayerValue, since the key is packed from the cached layer
    // value.
    UpdateSortingKey();
}

// Transferred data can hold a subset index list whose length differs from the material list; the
// two are matched here.
void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    ResizeSubsetIndices();
}

void Renderer::ResetToDefaults()
{
    Component::ResetToDefaults();
    SetMaterialCount(1);
}

// Clears both forms of membership, the scene entry and the queue node. With the node still queued,
// the next pass would visit a renderer that has been deactivated.
void Renderer::Deactivate(const int reason)
{
    Component::Deactivate(reason);
    RemoveFromScene();
    UnlinkFromLists();
}

// --- Scene membership

void Renderer::SetEnabled(const bool enabled)
{
    m_Enabled = enabled;
    SetRenderable(m_Renderable);
}

// Also the common path for a changed enabled flag. Removal takes effect before the call returns,
// whereas an addition waits for the next pending pass.
void Renderer::SetRenderable(const bool renderable)
{
    m_Renderable = renderable;
    const bool should = ShouldBeInScene();
    const bool registered = IsInScene();
    // A queued renderer that is switched off before the pass also ends here and stays queued.
    // UpdateRenderer tests ShouldBeInScene again, so it isn't added by mistake.
    if (should == registered)
        return;
    if (registered)
    {
        RemoveFromScene();
        UnlinkFromLists();
        InvokeEvent(kObjectEventBecameInvisible);
        return;
    }
    // A node that is already linked, even in the deferred list, stays where it is; pushing it
    // again would link one node twice.
    if (!m_PendingNode.IsInList())
        PendingList().push_front(m_PendingNode);
}

bool Renderer::ShouldBeInScene() const
{
    return m_Enabled && m_Renderable && IsActive();
}

void Renderer::QueueSceneUpdate(const bool queue)
{
    if (queue)
    {
        if (!m_PendingNode.IsInList())
            PendingList().push_front(m_PendingNode);
    }
    else
    {
        UnlinkFromLists();
    }
}

void Renderer::ProcessPendingRendererUpdates(const bool includeDeferred)
{
    List<Renderer>& pending = PendingList();
    List<Renderer>& deferred = DeferredList();
    // Splices the renderers left by earlier passes behind the pending ones. Without the flag they
    // stay in the deferred list and keep collecting there.
    if (includeDeferred)
        pending.append(deferred);

    // Renderers queued during the walk go to the front, behind the walk.
    using Node = ListNode<Renderer>;
    Node* node = pending.first();
    while (node != nullptr && node != pending.end())
    {
        // The successor is read before the node is unlinked, as unlinking clears the way onward.
        // Unlinking comes before UpdateRenderer so that the renderer can queue itself again during
        // its own update.
        Node* const next = node->GetNext();
        node->RemoveFromList();
        node->GetOwner()->UpdateRenderer();
        node = next;
    }
    // The walk has unlinked what it visited, so only renderers queued meanwhile are left. Moving
    // them out keeps one pass finite even if an update queues its own renderer each time.
    deferred.append(pending);
}

void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        UpdateSceneNode();
    }
    else
    {
        RemoveFromScene();
    }
}

// A scene that is locked may defer the add, so the renderer can still be without a valid handle
// afterwards; UpdateSceneNode tests for that.
void Renderer::AddToScene()
{
    if (IsInScene())
        return;
    SetSceneHandle(GetRendererScene().AddRenderer(this));
}

void Renderer::RemoveFromScene()
{
    RendererScene* const scene = GetRendererScenePointer();
    if (!IsInScene())
    {
        // An add deferred while the scene was locked must not outlive us.
        if (scene != nullptr)
            scene->CancelPendingAdd(this);
        return;
    }
    // Visibility is read before the removal, and the notification is sent after the handle is
    // reset, so that listeners already see the renderer outside the scene.
    const bool wasVisible = IsVisible();
    if (scene != nullptr)
        scene->RemoveRenderer(GetSceneHandle());
    SetSceneHandle(-1);
    if (wasVisible)
        RendererBecameInvisible();
}

// Copies into the scene node what the scene needs without asking the renderer. It does nothing
// while the renderer has no handle, as the handle is the index into the node array.
void Renderer::UpdateSceneNode()
{
    if (!IsInScene())
        return;
    RendererScene& scene = GetRendererScene();
    const int32_t handle = GetSceneHandle();
    AABB bounds;
    GetTransformInfo(bounds);
    scene.SetRendererBounds(handle, bounds);
    RendererSceneNode& node = scene.GetNodes()[handle];
    // The bounds were just stored, so a refresh requested earlier through SetDirty is no longer
    // needed.
    node.dirty = 0;
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    node.willRenderObject =
        gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsWillRenderObject) != 0 ? 1 : 0;
    node.layer = GetLayer();
    UpdateSceneLODInfo();
}

void Renderer::UpdateSceneLODInfo()
{
    // No component sets a LOD group on a renderer: the fields stay 0.
    if (!IsInScene())
        return;
    RendererSceneNode& node = GetRendererScene().GetNodes()[GetSceneHandle()];
    node.lodGroupManager = 0;
    node.lodGroupIndex = 0;
    node.lodMask = 0;
}

// Keeps the copied flag current when scripts come or go. Outside the scene nothing is lost,
// because UpdateSceneNode reads the mask again when the renderer is added.
void Renderer::SupportedMessagesDidChange(const uint32_t supported)
{
    if (!IsInScene())
        return;
    GetRendererScene().GetNodes()[GetSceneHandle()].willRenderObject =
        (supported & kSupportsWillRenderObject) != 0 ? 1 : 0;
}

// The bounds flag is set outside the scene too, so the next UpdateTransformInfo recomputes the
// local box whether or not there is a node to mark.
void Renderer::SetDirty()
{
    SetBoundsDirty();
    if (IsInScene())
        GetRendererScene().SetDirty(GetSceneHandle());
}

// Two separate flags are involved: this one makes UpdateWorldMatrix recompute the matrix, which
// SetDirty alone, as used for material changes, doesn't ask for.
void Renderer::OnTransformChanged()
{
    SetTransformDirty();
    SetDirty();
}

void Renderer::OnLayersChanged()
{
    if (IsInScene())
        GetRendererScene().GetNodes()[GetSceneHandle()].layer = GetLayer();
}

// --- Placement

Transform* Renderer::GetTransform() const
{
    // A filled subset index list is the sign of static batching. Such a renderer is placed by its
    // batch root and not by its own game object.
    if (m_SubsetIndices.empty())
    {
        const Deroz::GameObject* const gameObject = GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    }
    if (Transform* const root = m_StaticBatchRoot)
        return root;
    return GetIdentityFallbackTransform();
}

void Renderer::UpdateWorldMatrix()
{
    if (!IsTransformDirty())
        return;
    if (const Transform* const transform = GetTransform())
    {
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        return;
    }
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.transformType = 0;
}

// The order matters: the world box is built from the matrix and the local box, so both must be
// current first. It is rebuilt on every call because either of them may have changed.
void Renderer::UpdateTransformInfo()
{
    UpdateWorldMatrix();
    if (IsBoundsDirty())
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

// --- Materials and subset indices

void Renderer::SetMaterialCount(const int count)
{
    const size_t newCount = static_cast<size_t>(std::max(count, 0));
    if (newCount == m_Materials.size())
        return;
    if (newCount > m_Materials.capacity())
        m_Materials.reserve(newCount);
    m_Materials.resize_initialized(newCount, PPtr<Deroz::Material>());
    ResizeSubsetIndices();
    SetDirty();
}

void Renderer::SetMaterial(const int32_t materialInstanceID, const int index)
{
    m_Materials[static_cast<size_t>(index)].SetInstanceID(materialInstanceID);
}

// Makes the slot hold the material that InstantiateForRenderer returns. If that is the material
// already in the slot, nothing needs storing.
Deroz::Material* Renderer::GetMaterialInstance(const int index, const bool allowInEditMode)
{
    Deroz::Material* instance = nullptr;
    if (index < GetMaterialCount())
    {
        Deroz::Material* const material = m_Materials[static_cast<size_t>(index)];
        instance = Deroz::Material::InstantiateForRenderer(material, *this, allowInEditMode);
        if (instance == material)
            return instance;
    }
    else
    {
        instance = Deroz::Material::InstantiateForRenderer(nullptr, *this, allowInEditMode);
    }
    // Leaves the count alone for an index inside the list. Index 3 with 2 slots grows the list to
    // 4, with slot 2 left null and slot 3 filled below.
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    m_Materials[static_cast<size_t>(index)] = PPtr<Deroz::Material>(instance);
    return instance;
}

int Renderer::GetSubsetIndex(const int index) const
{
    // An empty list stands for the identity mapping, so unbatched renderers need no storage.
    if (m_SubsetIndices.empty())
        return index;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(index)]);
}

// Keeps a filled list as long as the material list. New entries map to themselves: {4, 5} grown to
// four materials becomes {4, 5, 2, 3}. An empty list stays empty, since filling it would mark the
// renderer as batched.
void Renderer::ResizeSubsetIndices()
{
    const size_t count = m_Materials.size();
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == count)
        return;
    const size_t oldCount = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(count);
    for (size_t k = oldCount; k < count; ++k)
        m_SubsetIndices[k] = static_cast<uint32_t>(k);
    SetDirty();
}

void Renderer::SetSubsetIndex(const int index, const uint32_t value)
{
    // The identity mapping has to be written out before one entry can differ from it. With three
    // materials, setting index 1 to 7 gives {0, 7, 2}.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t k = 0; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = static_cast<uint32_t>(k);
    }
    if (index >= 0 && static_cast<size_t>(index) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(index)] = value;
    SetDirty();
}

// Ends the batched state: GetSubsetIndex returns its argument again and GetTransform goes back to
// the game object's transform.
void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear_dealloc();
    SetDirty();
}

// --- Custom properties

ShaderPropertySheet& Renderer::GetOrCreateCustomProperties()
{
    ShaderPropertySheet* const current = GetCustomProperties();
    // With a count of 1 the renderer is the only holder, so the sheet can be changed in place. A
    // higher count means that others still read it, and they must keep the old values.
    if (current != nullptr && current->GetRefCount() == 1)
        return *current;

    ShaderPropertySheet* const sheet =
        current != nullptr ? NewWithLabel<ShaderPropertySheet>(GetMemoryLabel(), *current, GetMemoryLabel())
                           : NewWithLabel<ShaderPropertySheet>(GetMemoryLabel(), GetMemoryLabel());
    // The copy is finished before this call drops the renderer's reference to the old sheet. The
    // new sheet then has two references, and the Release below brings it back to one.
    SetCustomProperties(sheet);
    // SetCustomProperties took its own reference.
    sheet->Release(MemoryLabel::Shader);
    return *sheet;
}

void Renderer::ClearCustomProperties()
{
    SetCustomProperties(nullptr);
}

// --- Sorting

void Renderer::SetSortingLayerID(const int32_t id)
{
    if (id == m_SortingLayerID)
        return;
    const TagManager* const tags = RendererTagManager();
    // ID 0 is accepted even without a tag manager, so a renderer can return to the default layer
    // at any time. Other IDs need the tag manager to confirm them.
    const bool known = id == 0 || (tags != nullptr && tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(id)));
    ErrorAndReturnIf(!known,
                     "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in "
                     "the list).");
    m_SortingLayerID = id;
    UpdateSortingLayerValue();
    UpdateSortingKey();
}

const char* Renderer::GetSortingLayerName() const
{
    if (m_SortingLayerID == 0)
        return "Default";
    const TagManager* const tags = RendererTagManager();
    return tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(static_cast<uint32_t>(m_SortingLayerID))
                           : "<unknown layer>";
}

// Without a tag manager the name resolves to ID 0. The ID found goes through SetSortingLayerID and
// its validity check.
void Renderer::SetSortingLayerName(const char* name)
{
    const TagManager* const tags = RendererTagManager();
    const uint32_t id = tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(name) : 0;
    SetSortingLayerID(static_cast<int32_t>(id));
}

void Renderer::SetSortingOrder(const int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

// Only the layer ID and order are serialized; this value is derived from the ID and has to be
// looked up again after loading.
void Renderer::UpdateSortingLayerValue()
{
    const TagManager* const tags = RendererTagManager();
    const int32_t value =
        tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(m_SortingLayerID)) : 0;
    m_SortingLayerValue = static_cast<int16_t>(value);
}

// The layer fills the upper 16 bits and the order the lower, each shifted by 0x8000 so that
// negative values sort first as unsigned numbers. Layer 0 with order 5 gives 0x80008005, which is
// below 0x80017FFE for layer 1 with order -2.
void Renderer::UpdateSortingKey()
{
    SetSortingKey(MakeRendererSortingKey(m_SortingLayerValue, m_SortingOrder));
}

// --- BaseRenderer

int Renderer::GetLayer() const
{
    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

void Renderer::SendWillRenderObject()
{
    SendNativeMessage(kOnWillRenderObject, MessageArgument{});
}

// The flag is set first, so listeners of the event and the message already find IsVisible true.
void Renderer::RendererBecameVisible()
{
    SetVisibleFlag();
    InvokeEvent(kObjectEventBecameVisible);
    SendNativeMessage(kOnBecameVisible, MessageArgument{});
}

// Mirrors RendererBecameVisible: the flag changes first, but here the message goes out before the
// event.
void Renderer::RendererBecameInvisible()
{
    ClearVisibleFlag();
    SendNativeMessage(kOnBecameInvisible, MessageArgument{});
    InvokeEvent(kObjectEventBecameInvisible);
}
