#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/PPtr/ResolvedPPtr.h"
#include "Runtime/Objects/Transform/TransformType.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class RuntimeScene;

// The bits of the "OnTransformChanged" argument.
enum TransformChangeMask : uint32_t
{
    kTransformPositionChanged = 0x01,
    kTransformRotationChanged = 0x02,
    // Always sent together with position and rotation (0x0b).
    kTransformScaleChanged = 0x08,
    kTransformParentChanged = 0x20,
    // The engine placed the transform itself (set-up of an inactive object,
    // a rect transform following its anchors).
    kTransformPlacedByEngine = 0x40,
    kTransformSiblingOrderChanged = 0x80,
    kTransformChangedByAncestor = 0x100,
};

// Counts of the writes to local poses, rectangles and parent links, those that
// send no message included, rect transforms' apart from the others'. A result
// computed from transforms holds while the counts it depends on are unchanged.
struct TransformWriteCounts
{
    uint64_t rectTransforms;
    uint64_t otherTransforms;
};

// Options of Transform::SetParent.
enum SetParentOptions : int
{
    kSetParentWorldPositionStays = 1,
    // No message and no change mask; the moved subtree's caches are still invalidated.
    kSetParentWithoutMessages = 8,
};

// The supported-messages bit a transform answers when some component of its
// game object handles "OnTransformChanged".
constexpr uint32_t kSupportedMessageTransformChanged = 8;

// A game object's rotation, position and scale relative to its parent, and
// its ordered children. A root transform is linked into its scene's list of
// roots. The local-to-world matrix is cached per transform and recomputed
// from the nearest valid ancestor; every change invalidates the subtree and
// is announced with "OnTransformChanged". Main thread only.
class Transform : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 4;
    // Transforms one matrix computation caches: the queried one and 30 ancestors.
    static constexpr int kMaxCachedChainLength = 31;

    explicit Transform(MemoryLabel label);

    // Leaves the scene's root list.
    void PrepareForDelete() override;
    // Mode 0 (added to an inactive game object) announces the whole pose
    // (0x4b); then a parentless, non-persistent transform joins the scene
    // being loaded, else the active scene.
    void PostLoadSetup(int mode) override;
    // Repairs loaded data: non-finite pose values, a degenerate rotation and
    // the hierarchy links (RepairHierarchyLinks).
    void CheckConsistency() override;
    // When the parent chain leads back here, the link to the parent goes
    // (logged) and this transform is a root; false when there was no loop.
    bool BreakParentLoop();
    // A parent chain that loops (BreakParentLoop), a missing link from the
    // parent, and null, foreign and duplicate children: afterwards the parent
    // lists this transform and every child listed names it as its parent.
    void RepairHierarchyLinks();
    // Takes this transform out of its hierarchy before it goes (a loaded one
    // no game object holds would outlive its parent): its children take its
    // place in its parent's list, or become roots.
    void SpliceOutOfHierarchy();
    // Identity rotation, zero position, unit scale; announced only when attached.
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t supported) override;

    // Local state. The setters compare exactly and do nothing for an unchanged value.
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    // Stored as given, not normalised.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Rotation, position, scale and scale type; nothing is sent (cloning).
    void CopyLocalTRS(const Transform& other);
    // Scale type flags of m_LocalScale.
    uint8_t GetTransformType() const { return m_TransformType; }
    void RecalculateTransformType();

    // Setters for many transforms at once (animation): values within 1e-5 of
    // the current ones count as unchanged; nothing is sent and the caches stay
    // in use until SendPendingTransformChanges.
    void SetLocalPositionWithoutNotification(const Vector3f& position);
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleWithoutNotification(const Vector3f& scale);
    // Sends each marked subtree's changes once, from the top-most marked transforms. A
    // component of this transform's game object passed by (the one that made the change)
    // is not told of this transform's own changes. A sole receiver is the caller's word that
    // no other component of the game object can take "OnTransformChanged": when it is the one
    // passed by, the game object is not told at all.
    // Inline: most calls find nothing pending on a leaf, or a leaf's change that tells no one.
    void SendPendingTransformChanges(const Component* const passedBy = nullptr,
                                     const Component* const soleReceiver = nullptr)
    {
        const uint8_t pending = m_PendingChanges;
        if (pending == 0)
        {
            if (!m_Children.empty())
                SendChildrenPendingTransformChanges();
            return;
        }
        // A leaf none of whose components is told, its parent unchanged: the changes are taken
        // and only its cache goes stale.
        if (m_Children.empty() && (pending & kTransformParentChanged) == 0 &&
            (!m_SupportsTransformChanged || (soleReceiver != nullptr && soleReceiver == passedBy)))
        {
            NoteWrite();
            m_PendingChanges = 0;
            m_CachedLocalToWorldValid = false;
            return;
        }
        SendTransformChangedInFull(pending, passedBy, soleReceiver);
    }
    uint8_t GetPendingChanges() const { return m_PendingChanges; }
    // Whether SendPendingTransformChanges would do nothing: no change pending, no child.
    bool HasNothingToSend() const { return m_PendingChanges == 0 && m_Children.empty(); }
    // Whether sending this transform's pending changes reaches no one and needs nothing of
    // the main thread: a plain transform without children, no component of whose game object
    // takes "OnTransformChanged", with no parent or sibling change pending.
    bool PendingChangesReachNoOne() const
    {
        return m_Children.empty() && !m_SupportsTransformChanged && !m_IsRectTransform &&
               (m_PendingChanges & (kTransformParentChanged | kTransformSiblingOrderChanged)) == 0;
    }
    // Sends the pending changes of a transform whose changes reach no one, on the thread that
    // alone writes it: the flags cleared, the cache invalidated. Returns the writes to count
    // (1 with a change pending, else 0), given to CountSentWrites on the main thread.
    uint32_t SendPendingChangesReachingNoOne()
    {
        if (m_PendingChanges == 0)
            return 0;
        m_PendingChanges = 0;
        m_CachedLocalToWorldValid = false;
        return 1;
    }
    static void CountSentWrites(const uint32_t count) { s_WriteCounts.otherTransforms += count; }
    // SendPendingTransformChanges when the children's changes were sent already: only this
    // transform's own pending changes go out, to its subtree as usual.
    void SendOwnPendingTransformChanges()
    {
        if (m_PendingChanges != 0)
            SendTransformChanged(m_PendingChanges);
    }
    // Marks changes made to fields directly (animated rect fields) for SendPendingTransformChanges.
    void AddPendingChanges(const uint8_t changes) { m_PendingChanges |= changes; }

    // World queries. They walk the parent chain on every call; only the
    // matrix getters that say so use the cache.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    // TransformPoint of each point, walking the parent chain once.
    void TransformPoints(Vector3f* points, size_t count) const;
    // Components of a scale within 1e-5 of zero map to 0.
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    // The cached local-to-world matrix, recomputed when invalid; returns its combined scale type.
    uint8_t CalculateTransformMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    // Never cached.
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Matrix4x4f GetWorldScaleMatrix() const;
    bool IsWorldMatrixCacheValid() const { return m_CachedLocalToWorldValid; }
    static const TransformWriteCounts& GetWriteCounts() { return s_WriteCounts; }
    bool IsRectTransform() const { return m_IsRectTransform; }

    // World setters convert into the parent's space and store locally.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    // Stored without comparison; sends 0x03.
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // The same, sent to every component but the writer, which would take no
    // action on its own write (the 2D bodies' pose write-back).
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation, const Component& writer);
    // The same conversions and stores; the caller announces the change.
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    // axis in world space, angle in radians; a (near) zero axis changes nothing.
    void RotateAround(const Vector3f& axis, float angle);
    // Sets the local scale so that the world rotation-scale comes as close as
    // a scale can to the given one.
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    size_t GetChildrenCount() const { return m_Children.size(); }
    Transform* GetChild(const size_t index) const { return m_Children[index]; }
    // False, changing nothing, for a game object being destroyed, a cycle, or
    // (with an error) while the old or new parent's game object is being
    // activated or deactivated. options: SetParentOptions.
    bool SetParent(Transform* newParent, int options);
    // A negative or too large index moves the transform to the last place.
    void SetSiblingIndex(int index, bool notify);
    // Takes the transform out of its parent's children before destruction;
    // m_Father is left as it was.
    void RemoveFromParent(bool sendMessages);
    // Takes the transform out of its parent's children, clears its parent and
    // makes it a root of the active scene, without messages: for a transform
    // kept while the hierarchy around it is destroyed.
    void DetachAsRoot();
    // True for the ancestor itself too.
    bool IsChildOf(const Transform& ancestor) const;
    int GetDepth() const;
    // Game object names from just below the ancestor down to this transform,
    // joined with "/"; up to the root when ancestor is not an ancestor.
    EngineString GetPath(const Transform* ancestor) const;
    // Lookup by relative path ("a/b", "..", "../a", "/root/a"); null when absent.
    Transform* Find(std::string_view path, bool onlyActive);
    // The child's position in m_Children, or the count when it is not a child.
    size_t FindChildSlot(const Transform* child) const;
    // Removes the child (a child is listed once); the order of the others is kept.
    void EraseChild(const Transform* child);
    // Appends the child and makes this its parent; nothing is sent (hierarchies
    // being built, as cloning does).
    void AppendChildRaw(Transform& child);

    // Announces a change to this transform and, with 0x101 added, to every
    // descendant, merging pending changes; invalidates their caches. The
    // passed-by component of this transform's game object is not told, nor the game object
    // when it is also the sole receiver.
    void SendTransformChanged(const uint32_t mask, const Component* const passedBy = nullptr,
                              const Component* const soleReceiver = nullptr)
    {
        // A leaf with nothing pending that no component listens to: only its cache goes stale.
        if (m_PendingChanges == 0 && !m_SupportsTransformChanged && m_Children.empty() &&
            (mask & kTransformParentChanged) == 0)
        {
            m_CachedLocalToWorldValid = false;
            return;
        }
        SendTransformChangedInFull(mask, passedBy, soleReceiver);
    }
    // To this transform's game object, then each child's subtree in order.
    void BroadcastNativeMessage(const MessageDefinition& message, const MessageArgument& argument);
    void InvalidateWorldMatrixCache();

    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }
    RuntimeScene* GetScene() const { return m_Scene; }
    void SetScene(RuntimeScene* scene) { m_Scene = scene; }

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

protected:
    // Merges the hierarchy and, with copyLocal, the local pose of one transform into another.
    friend void MergeTransforms(Transform& from, Transform& into, bool copyLocal);
    friend class TransformChangeSender;

    // TRS, or TR when the own scale type is 0; returns the own scale type.
    uint8_t CalculateLocalMatrix(Matrix4x4f& matrix) const;
    // Caches this transform's matrix by one product walk up to the first cached ancestor.
    void CalculateTransformMatrixIterative() const;
    uint8_t CombineTransformType(uint8_t accumulated) const;
    // Every node from this one up has the identity rotation (w exactly 1) and
    // the unit scale; true for none.
    static bool HasUnitRotationAndScaleToRoot(const Transform* node);
    // SetWorldRotationAndScale of a world matrix that is the identity, under
    // a parent chain of identity rotations and unit scales.
    void KeepUnitScale();
    // SendTransformChanged past its plain leaf.
    void SendTransformChangedInFull(uint32_t mask, const Component* passedBy, const Component* soleReceiver);
    // SendTransformChangedInFull's messages to the game object and walk of the children, out of
    // line so that a leaf whose game object is told nothing returns without their frame.
    [[gnu::noinline]] void SendTransformChangedOnward(uint32_t changes, uint32_t own, bool tell,
                                                      const Component* passedBy);
    // SendPendingTransformChanges' walk of the children, out of line so that a transform
    // with a change pending sends it without the walk's frame.
    [[gnu::noinline]] void SendChildrenPendingTransformChanges();
    // Before every write of this transform's pose or rectangle.
    void NoteWrite() { ++(m_IsRectTransform ? s_WriteCounts.rectTransforms : s_WriteCounts.otherTransforms); }
    // Before a deferred write, which animation jobs make on other threads:
    // counted here on the main thread only, else when the change is sent.
    void NoteDeferredWrite();
    // Before every write of a parent link, and for whole objects set up or going.
    static void NoteHierarchyWrite()
    {
        ++s_WriteCounts.rectTransforms;
        ++s_WriteCounts.otherTransforms;
    }
    // A transfer that writes into the transform; objects read on the loading
    // thread are counted on the main thread, when they are set up.
    template <class TransferFunction>
    static void NoteTransferWrite(TransferFunction& transfer)
    {
        bool writes = transfer.IsReading();
        if constexpr (requires { transfer.IsWritingBack(); })
            writes = writes || transfer.IsWritingBack();
        if (writes && (transfer.GetFlags() & kTransferOptionThreadedObjectRead) == 0)
            NoteHierarchyWrite();
    }
    void SendBeforeTransformParentChanged();
    // Links a root into the active scene (or the one integrating) unless persistent.
    void AddToActiveSceneRoots();

    // The pose, the flags and the children a change notification reads lie together, right
    // after the game object link: sending many deferred changes touches few lines.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    bool m_SupportsTransformChanged;
    uint8_t m_PendingChanges;
    mutable bool m_CachedLocalToWorldValid;
    bool m_IsRectTransform = false;
    dynamic_array<ResolvedPPtr<Transform>> m_Children;
    ResolvedPPtr<Transform> m_Father;
    mutable uint8_t m_CachedTransformType;
    uint8_t m_TransformType;
    mutable Matrix4x4f m_CachedLocalToWorld;
    ListNode<Transform> m_SceneRootNode;
    RuntimeScene* m_Scene;
    // Where the last child left m_Children: children often leave in the
    // order they came (pooled objects), so the next is looked for there first.
    uint32_t m_ErasedChildSlot = 0;

    static inline TransformWriteCounts s_WriteCounts{};
};

// The components of a transform's game object that "OnTransformChanged" can call (their
// class has a handler or a fallback for it), in component order with their indices, as a
// caller that writes many transforms found them; at most kMaxCount, the writer's own included.
struct TransformChangeReceivers
{
    static constexpr int kMaxCount = 4;
    Deroz::Component* components[kMaxCount];
    uint8_t indices[kMaxCount];
    uint8_t count;
};

// The components of the game object that can be called with "OnTransformChanged", in
// component order; false (receivers not to be used) without a game object or a handler, or
// when there are more than receivers holds.
bool FindTransformChangeReceivers(const Deroz::GameObject* gameObject, const MessageHandler* handler,
                                  TransformChangeReceivers& receivers);

// Writes poses into many transforms in a row, each write and its change message as
// SetPositionAndRotation makes them; the message table is read once for all of them
// until a handler runs. Main thread only; for one short run of writes at a time.
class TransformChangeSender
{
public:
    TransformChangeSender() = default;
    // Receiver lists given to the writes hold while GameObject::GetComponentListChanges and
    // MessageHandler::GetReceiverChanges answer these; otherwise the components are walked.
    TransformChangeSender(const uint64_t componentListStamp, const uint64_t receiverStamp)
        : m_ComponentListStamp(componentListStamp), m_ReceiverStamp(receiverStamp)
    {
    }

    // SetPositionAndRotation(position, rotation), or with *passedBy as the writer; normalized
    // is NormalizeSafe(rotation), which the caller computed (many at once): a root stores it
    // as it stands, a child converts rotation into its parent's space. A sole receiver is the
    // caller's word that no other component of the transform's game object can be called
    // with "OnTransformChanged": while the stamps hold, the others are not looked at. Inline
    // for a childless root without pending changes whose message reaches no one.
    void SetPositionAndRotation(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                                const Quaternionf& normalized, const Deroz::Component* passedBy,
                                const Deroz::Component* soleReceiver = nullptr);
    // The same with the receivers the caller found: while the stamps hold, only they are
    // looked at.
    void SetPositionAndRotation(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                                const Quaternionf& normalized, const Deroz::Component* passedBy,
                                const TransformChangeReceivers& receivers);

private:
    static constexpr uint32_t kPoseChanges = kTransformPositionChanged | kTransformRotationChanged;

    // Whether the message of a write would call no component: the sole receiver, while the
    // stamps hold, is the writer, or its class is outside the row read (no handler: no one).
    bool ReachesNoOne(const Deroz::Component* passedBy, const Deroz::Component* soleReceiver) const;
    void SetPositionAndRotationInFull(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                                      const Quaternionf& normalized, const Deroz::Component* passedBy,
                                      const Deroz::Component* soleReceiver);

    // The local pose of a root without pending changes; false when the write went the
    // usual way, message included.
    bool WriteRootPose(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                       const Quaternionf& normalized, const Deroz::Component* passedBy);
    void TellChildren(Transform& transform);
    void ReadTable();
    // The component walk over the receivers alone; true when one was called.
    bool TellReceivers(Transform& transform, const TransformChangeReceivers& receivers,
                       const Deroz::Component* passedBy, const MessageArgument& argument);

    const MessageHandler* m_Handler = nullptr;
    MessageHandler::SupportRow m_Support{nullptr, 0, 0};
    int32_t m_MessageID = -1;
    bool m_Stale = true;
    uint64_t m_ComponentListStamp = ~uint64_t(0);
    uint64_t m_ReceiverStamp = ~uint64_t(0);
};

// Lookup from the game objects active in the hierarchy (tagged ones first):
// the first whose name starts the path answers for the rest of it; a leading
// "/" admits root game objects only.
Transform* FindTransformFromRoot(std::string_view path);

// When a game object holds two transforms, the one kept takes the other's
// parent slot, children and change-message flag, and with copyLocal its
// local pose.
void MergeTransforms(Transform& from, Transform& into, bool copyLocal);

// Normalised, or the identity when the length is below 1e-5. Inline: every
// rotation written into a transform passes through it.
inline Quaternionf NormalizeSafe(const Quaternionf& rotation)
{
    const float length = Magnitude(rotation);
    if (length < 1e-5f)
        return Quaternionf::identity();
    return rotation / length;
}

inline bool TransformChangeSender::ReachesNoOne(const Deroz::Component* const passedBy,
                                                const Deroz::Component* const soleReceiver) const
{
    if (soleReceiver == nullptr || m_ComponentListStamp != Deroz::GameObject::GetComponentListChanges() ||
        m_ReceiverStamp != MessageHandler::GetReceiverChanges())
        return false;
    if (soleReceiver == passedBy)
        return true;
    return !m_Stale && (m_Handler == nullptr || !m_Support.Has(soleReceiver->GetClassID()));
}

inline void TransformChangeSender::SetPositionAndRotation(Transform& transform, const Vector3f& position,
                                                          const Quaternionf& rotation, const Quaternionf& normalized,
                                                          const Deroz::Component* const passedBy,
                                                          const Deroz::Component* const soleReceiver)
{
    if (transform.m_Father != nullptr || transform.m_PendingChanges != 0 || !transform.m_Children.empty() ||
        (transform.m_SupportsTransformChanged && !ReachesNoOne(passedBy, soleReceiver)))
    {
        SetPositionAndRotationInFull(transform, position, rotation, normalized, passedBy, soleReceiver);
        return;
    }
    transform.NoteWrite();
    transform.m_LocalPosition = position;
    transform.m_LocalRotation = normalized;
    transform.m_CachedLocalToWorldValid = false;
}
