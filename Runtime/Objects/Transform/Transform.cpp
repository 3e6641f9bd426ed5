/*
 * Keeps a tree of transforms, turns local position, rotation and scale into world poses and back,
 * and tells game objects when a pose or a parent changes. World queries walk up the m_Father
 * links; matrix queries also store their result per node, and change messages travel down
 * m_Children and drop those stored matrices. The two links mirror each other, so the code that
 * reparents, loads or merges has to update both sides. Setters either send at once, or write and
 * collect bits in m_PendingChanges that the next message carries along. TransformChangeSender is a
 * faster route for writing the pose of many roots, reusing a handler table until a handler may
 * have changed it.
 */
#include "Runtime/Objects/Transform/Transform.h"

#include <bit>
#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"

namespace
{

// Meta flag the local pose fields carry in the type tree.
constexpr uint32_t kLocalPoseMetaFlags = 0x800;
// The hierarchy links: hidden, followed by the reference collector (children
// only), and left out when cloning (kTransferOptionCloneObject).
constexpr uint32_t kChildrenMetaFlags = 0x10041;
constexpr uint32_t kFatherMetaFlags = 0x10001;

// A new transform starts with changes pending, so its first message carries these bits even when
// the sender's mask is narrower.
constexpr uint8_t kPendingAtConstruction = 0x0b;
constexpr uint32_t kWholePoseChanged = 0x0b;
// Added to whatever an ancestor passes down. The position bit is included because a parent that
// merely rotates or scales still moves its children in the world.
constexpr uint32_t kDescendantChange = kTransformChangedByAncestor | kTransformPositionChanged;
// Setters without notification treat squared distances up to this as no change.
constexpr float kUnchangedSquaredDistance = 1e-10f;
constexpr float kScaleTypeTolerance = 1e-4f;
// An axis scaled to this size or less counts as flattened; its inverse is taken as 0 instead of a
// huge or infinite number.
constexpr float kZeroScale = 1e-5f;
// Compared with a squared length, so it stands for an axis about 0.0032 long.
constexpr float kZeroAxisSquaredLength = 1e-5f;
// Nested path lookups beyond this answer null.
constexpr int kMaxFindDepth = 2000;
// Transform::Find and FindTransformFromRoot can call each other, so one count covers both;
// separate counts would let mixed recursion run deeper than the limit.
int gFindDepth = 0;

Vector3f ScaleComponents(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

// A scale of 0.5 gives 2, and a scale of 0 gives 0. Points mapped back through a flattened axis
// therefore land on 0 in that axis and stay finite.
float InverseScaleComponent(const float s)
{
    return std::fabs(s) <= kZeroScale ? 0.0f : 1.0f / s;
}

Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(InverseScaleComponent(s.x), InverseScaleComponent(s.y), InverseScaleComponent(s.z));
}

// Adds up the squared component differences. For a unit q, the distance between q and -q is 4
// although they turn the same way, so callers that compare rotations have to test both signs.
float SquaredDistance(const Quaternionf& a, const Quaternionf& b)
{
    const Quaternionf d = a - b;
    return Dot(d, d);
}

// Infinity and not-a-number (all exponent bits set) become 0; true when one did.
bool RepairNonFinite(float& value)
{
    if ((std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u)
        return false;
    value = 0.0f;
    return true;
}

MessageArgument IntArgument(const uint32_t value)
{
    MessageArgument argument{};
    argument.type = kMessageArgumentInt;
    argument.value.intValue = static_cast<int32_t>(value);
    return argument;
}

// Accepts null so that callers can pass the object of a parent that may not exist, as SetParent
// does for both the old and the new parent.
void SendToGameObject(Deroz::GameObject* gameObject, const MessageDefinition& message)
{
    if (gameObject != nullptr)
        gameObject->SendNativeMessageToTakers(message, MessageArgument{});
}

// Whether the parent chain of loaded data leads back to the transform. A
// cycle further up, not through it, is left to one of its members.
bool IsOwnAncestor(const Transform& transform)
{
    // Two walkers climb the chain, one by single steps and one by double steps. If the chain ends,
    // the fast one runs out; if it loops, they meet inside the loop. No visited set is needed, and
    // the walk ends even on a loop that does not contain the start.
    const Transform* slow = &transform;
    const Transform* fast = &transform;
    while (fast != nullptr && fast->GetParent() != nullptr)
    {
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
        if (slow == fast)
            break;
    }
    if (fast == nullptr || fast->GetParent() == nullptr)
        return false;
    // The meeting point lies on the loop, so one trip round it settles whether the transform is a
    // member. With T under B, and B and C each other's parent, the walkers meet at C; the trip
    // visits C and B, not T, and the answer is false for T.
    const Transform* node = slow;
    do
    {
        if (node == &transform)
            return true;
        node = node->GetParent();
    } while (node != slow);
    return false;
}

// Scoped raise of the nesting count shared by every path lookup.
struct FindDepthScope
{
    FindDepthScope() { ++gFindDepth; }
    ~FindDepthScope() { --gFindDepth; }
    FindDepthScope(const FindDepthScope&) = delete;
    FindDepthScope& operator=(const FindDepthScope&) = delete;
    bool TooDeep() const { return gFindDepth > kMaxFindDepth; }
};

// Matches the object's own name against the start of the path, then searches below it for the
// rest. For an object "Body", the path "Body/Arm" leaves "Arm", and the path "Body" leaves nothing
// and returns the object's own transform. With rootOnly, an object whose transform has a parent is
// refused.
Transform* FindTransformUnderRoot(Deroz::GameObject& gameObject, const std::string_view path, const bool rootOnly)
{
    const std::string_view name(gameObject.GetName());
    if (path.substr(0, name.size()) != name)
        return nullptr;
    std::string_view rest = path.substr(name.size());
    if (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    Transform* transform = static_cast<Transform*>(gameObject.QueryTransform());
    if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
        return nullptr;
    if (rest.empty())
        return transform;
    return transform->Find(rest, true);
}

// The first match in list order wins, so among several objects that fit the path, their place in
// the list decides. The end test is needed because the list closes on its own end node, not on
// null.
Transform* FindTransformInActiveList(List<Deroz::GameObject>& list, const std::string_view path, const bool rootOnly)
{
    for (ListNode<Deroz::GameObject>* node = list.first(); node != nullptr && node != list.end();
         node = node->GetNext())
    {
        if (Transform* found = FindTransformUnderRoot(*node->GetOwner(), path, rootOnly))
            return found;
    }
    return nullptr;
}

} // namespace

// The stored matrix is set to identity but marked invalid, so the first matrix query still
// computes it from the local values and the parents.
Transform::Transform(const MemoryLabel label)
    : Component(label), m_LocalRotation(Quaternionf::identity()), m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f), m_SupportsTransformChanged(false), m_PendingChanges(kPendingAtConstruction),
      m_CachedLocalToWorldValid(false), m_Children(label), m_Father(nullptr), m_CachedTransformType(0),
      m_TransformType(0), m_SceneRootNode(this), m_Scene(nullptr)
{
    m_CachedLocalToWorld.SetIdentity();
}

Object* Transform::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<Transform>(label, mode);
}

void Transform::RegisterClassInfo()
{
    // The base class has to be registered before a class that names it as its parent. The lookup
    // lets either class be registered first without registering the base twice.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "Transform", sizeof(Transform), &Transform::Produce,
                          false);
}

// Life cycle

void Transform::PrepareForDelete()
{
    // A root sits in its scene's list through m_SceneRootNode, so it has to leave that list before
    // the object goes away.
    NoteHierarchyWrite();
    RuntimeScene::RemoveRootTransform(*this);
}

void Transform::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    NoteHierarchyWrite();
    if (mode == 0)
    {
        // The stored matrices of the whole subtree and the scale type are put right before the
        // message goes out, because handlers may ask for world matrices while it is being sent.
        InvalidateWorldMatrixCache();
        RecalculateTransformType();
        SendTransformChanged(kTransformPlacedByEngine | kWholePoseChanged);
    }
    // Transforms already in a scene's list, children and persistent objects are not added to a
    // scene: a child belongs to a scene through its root.
    if (m_SceneRootNode.IsInList() || m_Father != nullptr || IsPersistent())
        return;

    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    if (manager == nullptr)
        return;
    // While a scene is being integrated its objects must land in that scene; the active scene is
    // used when none is.
    RuntimeScene* scene = manager->GetIntegratingScene();
    if (scene == nullptr)
        scene = manager->GetActiveScene();
    if (scene != nullptr)
        scene->AddRootTransform(*this);
}

bool Transform::BreakParentLoop()
{
    // A parent chain that leads back here would make every walk up or down
    // the hierarchy endless: this transform becomes a root instead.
    if (!IsOwnAncestor(*this))
        return false;
    ErrorStringObject("CheckConsistency: Transform is its own ancestor; removed the link to its parent",
                      GetInstanceID());
    NoteHierarchyWrite();
    // The parent drops its entry first, while m_Father still says who the parent is. IsOwnAncestor
    // answered true, so m_Father is not null here.
    m_Father->EraseChild(this);
    m_Father = nullptr;
    return true;
}

void Transform::CheckConsistency()
{
    Component::CheckConsistency();

    // Just the scale is tracked, because the transform type depends on it alone. Position and
    // rotation repairs need no further work.
    bool scaleRepaired = false;
    for (int i = 0; i < 4; ++i)
        RepairNonFinite(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i)
    {
        RepairNonFinite(m_LocalPosition[i]);
        scaleRepaired |= RepairNonFinite(m_LocalScale[i]);
    }
    // Normalizing comes after the repair: a single not-a-number would spread through the magnitude
    // into all four components. A rotation of (NaN, 0, 0, 1) is first mended to (0, 0, 0, 1) and
    // then keeps that value.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    if (scaleRepaired)
        RecalculateTransformType();

    RepairHierarchyLinks();
}

// Makes both directions of the links agree, with m_Father as the one that decides. A parent that
// does not list this transform gains it at the end, and listed children that name another parent
// are dropped. The loop check comes first because it may clear m_Father, and a link just cut must
// not be added again.
void Transform::RepairHierarchyLinks()
{
    BreakParentLoop();

    if (Transform* parent = m_Father; parent != nullptr && parent->FindChildSlot(this) == parent->m_Children.size())
        parent->m_Children.push_back(this);

    // The index advances only past an entry that is kept. After an erase the next entry slides
    // into the same slot, and stepping on would skip it.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i);
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        bool removedDuplicate = false;
        // The first entry keeps its place and later copies go, so the list A, B, A becomes A, B.
        // One message is logged however many copies were removed.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removedDuplicate = true;
                continue;
            }
            ++j;
        }
        if (removedDuplicate)
        {
            ErrorStringObject(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous "
                "links from parent",
                child->GetInstanceID());
        }
        ++i;
    }
}

// Takes this node out and gives its children its place, in their order. With a parent listing A,
// X, B and X holding C and D, removing X leaves A, C, D, B. Without a parent the children end up
// parentless; nothing here adds them to a scene, sends a message or drops stored matrices.
void Transform::SpliceOutOfHierarchy()
{
    NoteHierarchyWrite();
    Transform* const parent = m_Father;
    m_Father = nullptr;
    size_t slot = 0;
    if (parent != nullptr)
    {
        slot = parent->FindChildSlot(this);
        if (slot < parent->m_Children.size())
            parent->m_Children.erase(parent->m_Children.begin() + slot);
        else
            slot = parent->m_Children.size();
    }
    for (Transform* const child : m_Children)
    {
        // A child whose m_Father names someone else is left with that parent; moving it would
        // break a valid link.
        if (child == nullptr || child->m_Father != this)
            continue;
        child->m_Father = parent;
        if (parent != nullptr)
            parent->m_Children.insert(parent->m_Children.begin() + slot++, child);
    }
    m_Children.clear_dealloc();
}

void Transform::Reset()
{
    NoteWrite();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateTransformType();
    // Cleared here as well as in the send, because a transform without a game object sends nothing
    // and would otherwise keep its old matrix.
    m_CachedLocalToWorldValid = false;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kWholePoseChanged);
}

uint32_t Transform::GetSupportedMessages()
{
    const Deroz::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged)
               ? kSupportedMessageTransformChanged
               : 0;
}

// Keeps the answer as a flag, so that sending a change can skip the game object without looking it
// up when nothing on it listens.
void Transform::SupportedMessagesDidChange(const uint32_t supported)
{
    m_SupportsTransformChanged = (supported & kSupportedMessageTransformChanged) != 0;
}

// Local state

void Transform::RecalculateTransformType()
{
    // Sorts the scale into none, uniform or non-uniform, with a tolerance of 1e-4, so matrix code
    // can skip work. (2, 2, 2) is uniform and (1, 2, 1) is non-uniform. (-1, 1, 1) has a negative
    // product and also gets the odd-negative bit, while (-1, -1, 1) does not, since two flips
    // amount to a rotation. (-1, -1, -1) is equal on all axes but still mirrors, so it gets both
    // bits. Any write to m_LocalScale has to be followed by this, or by a copy of a matching type.
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) > kScaleTypeTolerance || std::fabs(s.y - s.z) > kScaleTypeTolerance)
        m_TransformType = s.x * s.y * s.z < 0.0f ? kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale
                                                 : kTransformTypeNonUniformScale;
    else if (std::fabs(s.x - 1.0f) > kScaleTypeTolerance)
        m_TransformType =
            s.x < 0.0f ? kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale : kTransformTypeUniformScale;
    else
        m_TransformType = kTransformTypeNoScale;
}

// An equal value returns before the message, so setting the same position again costs no walk over
// the children.
void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    NoteWrite();
    m_LocalPosition = position;
    SendTransformChanged(kTransformPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    NoteWrite();
    m_LocalRotation = rotation;
    SendTransformChanged(kTransformRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    NoteWrite();
    m_LocalScale = scale;
    // The type is renewed before the message, because a handler asking for a matrix would
    // otherwise get one built for the old scale.
    RecalculateTransformType();
    SendTransformChanged(kWholePoseChanged);
}

// Changes the three values with a single message. The rotation is normalized before it is
// compared, so passing a scaled copy of the current rotation can still count as no change. The
// mask names the whole pose only when the scale changed.
void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeSafe(rotation);
    const bool scaleChanged = !(scale == m_LocalScale);
    if (normalized == m_LocalRotation && position == m_LocalPosition && !scaleChanged)
        return;
    NoteWrite();
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    if (scaleChanged)
        m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(scaleChanged ? kWholePoseChanged : kTransformPositionChanged | kTransformRotationChanged);
}

// The type is copied along with the scale it was computed from, so it needs no recalculation. No
// message is sent, no pending bit is set and the stored world matrix is not dropped; those are up
// to the caller.
void Transform::CopyLocalTRS(const Transform& other)
{
    NoteWrite();
    m_LocalRotation = other.m_LocalRotation;
    m_LocalPosition = other.m_LocalPosition;
    m_LocalScale = other.m_LocalScale;
    m_TransformType = other.m_TransformType;
}

// Deferred changes

void Transform::NoteDeferredWrite()
{
    // Deferred setters may run on worker threads, where the write is not noted.
    // SendTransformChangedInFull notes it later, when it finds the pending bits.
    if (Thread::CurrentThreadIsMainThread())
        NoteWrite();
}

// Moves of up to 1e-5 units are ignored, since the limit is on the squared distance: a step of
// 0.001 gives 1e-6 and is written. The stored world matrix stays as it was until the pending bits
// are sent, so matrix queries may show the old pose until then, while GetPosition reads the new
// value.
void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) <= kUnchangedSquaredDistance)
        return;
    NoteDeferredWrite();
    m_LocalPosition = position;
    m_PendingChanges |= kTransformPositionChanged;
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    // q and -q are the same rotation.
    if (SquaredDistance(rotation, m_LocalRotation) <= kUnchangedSquaredDistance ||
        SquaredDistance(rotation, -m_LocalRotation) <= kUnchangedSquaredDistance)
        return;
    NoteDeferredWrite();
    m_LocalRotation = rotation;
    m_PendingChanges |= kTransformRotationChanged;
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) <= kUnchangedSquaredDistance)
        return;
    NoteDeferredWrite();
    m_LocalScale = scale;
    m_PendingChanges |= kTransformScaleChanged;
    // The type is not deferred: it describes m_LocalScale, and the local matrix code reads the two
    // together.
    RecalculateTransformType();
}

void Transform::SendChildrenPendingTransformChanges()
{
    // The children's flags were often written on other threads (animation jobs): their lines
    // are fetched together rather than one miss after another.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (const Transform* child = m_Children[i])
            __builtin_prefetch(&child->m_PendingChanges, 1);
    }
    // The size is read again on each turn because a handler run by a child may add or remove
    // children.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendPendingTransformChanges();
    }
}

// Change notification

void Transform::SendTransformChangedInFull(const uint32_t mask, const Component* const passedBy,
                                           const Component* const soleReceiver)
{
    const uint8_t pending = m_PendingChanges;
    // Covers deferred writes made off the main thread, which could not be noted when they
    // happened.
    if (pending != 0)
        NoteWrite();
    // Pending bits join this message and are cleared before any handler runs. A handler that makes
    // a new deferred change therefore sets fresh bits, which are not wiped afterwards.
    const uint32_t changes = mask | pending;
    m_PendingChanges = 0;
    // The transform's own pending change is not one that came from an ancestor.
    const uint32_t own = pending != 0 ? changes & ~kTransformChangedByAncestor : changes;
    // Dropped before the handlers are called, so one that reads the world matrix gets the new
    // pose.
    m_CachedLocalToWorldValid = false;

    // The game object is read only when there is something to tell it.
    const bool tell = m_SupportsTransformChanged && (soleReceiver == nullptr || soleReceiver != passedBy);
    // A childless transform with no listener and no parent change stops here; this is the cheap
    // and common way out.
    if (tell || (own & kTransformParentChanged) != 0 || !m_Children.empty())
        SendTransformChangedOnward(changes, own, tell, passedBy);
}

void Transform::SendTransformChangedOnward(const uint32_t changes, const uint32_t own, const bool tell,
                                           const Component* const passedBy)
{
    Deroz::GameObject* const gameObject = tell || (own & kTransformParentChanged) != 0 ? GetGameObjectPtr() : nullptr;
    if (gameObject != nullptr)
    {
        // The game object hears its own mask, while the children below get the full set. passedBy
        // is left out of this call, so a component that caused the change is not told about it. It
        // applies to this game object and is not handed down.
        if (tell)
            gameObject->SendNativeMessage(kOnTransformChanged, IntArgument(own), passedBy);
        if ((own & (kTransformParentChanged | kTransformSiblingOrderChanged)) != 0)
        {
            // Activation is brought up to date first, so handlers of the parent change see whether
            // the object is active under its new parent.
            gameObject->RefreshActivation();
            gameObject->SendNativeMessageToTakers(kOnTransformParentChanged, MessageArgument{});
        }
    }

    // Children added by a handler are not reached; removed ones end the walk early.
    const size_t count = m_Children.size();
    for (size_t i = 0; i < count && i < m_Children.size(); ++i)
    {
        // The children receive the incoming bits plus the descendant ones, so a parent change is
        // announced through the whole subtree.
        if (Transform* child = m_Children[i])
            child->SendTransformChanged(changes | kDescendantChange);
    }
}

inline void TransformChangeSender::ReadTable()
{
    // Caches the handler and the row of classes that take the message, so a series of transforms
    // can be written without fetching them each time. m_Stale marks that a handler may have run
    // since, and the table is then read again before its next use.
    m_Handler = GetMessageHandler();
    m_MessageID = kOnTransformChanged.messageID;
    if (m_Handler != nullptr)
        m_Support = m_Handler->GetSupportRow(m_MessageID);
    m_Stale = false;
}

// Answers true when the pose is written and the caller still has to send the message, false when
// the usual route has already done both. normalized must be the normalized form of rotation: the
// fast path stores it as it is, while the usual route normalizes for itself.
bool TransformChangeSender::WriteRootPose(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                                          const Quaternionf& normalized, const Deroz::Component* const passedBy)
{
    // A child's write converts into its parent's space, a pending change joins the message:
    // both go the usual way.
    if (transform.m_Father != nullptr || transform.m_PendingChanges != 0)
    {
        transform.SetPositionAndRotationWithoutNotification(position, rotation);
        transform.SendTransformChanged(kTransformPositionChanged | kTransformRotationChanged, passedBy);
        m_Stale = true;
        return false;
    }
    // For a root, world and local values are the same, so they are stored without conversion.
    transform.NoteWrite();
    transform.m_LocalPosition = position;
    transform.m_LocalRotation = normalized;
    transform.m_CachedLocalToWorldValid = false;
    return true;
}

// Sending to a child may run handlers that register receivers or add components, so the cached
// table counts as stale afterwards.
void TransformChangeSender::TellChildren(Transform& transform)
{
    // As SendTransformChanged walks them, children a handler added included.
    const size_t count = transform.m_Children.size();
    for (size_t i = 0; i < count && i < transform.m_Children.size(); ++i)
    {
        if (Transform* child = transform.m_Children[i])
        {
            child->SendTransformChanged(kPoseChanges | kDescendantChange);
            m_Stale = true;
        }
    }
}

// Lists the components that take the change message, with their slots, so they can be called
// without walking the whole component list. False means that there is no object or handler, or
// that the list could not hold all receivers; the list may then be partly filled and must not be
// used. True with a count of 0 means nobody listens.
bool FindTransformChangeReceivers(const Deroz::GameObject* const gameObject, const MessageHandler* const handler,
                                  TransformChangeReceivers& receivers)
{
    receivers.count = 0;
    if (gameObject == nullptr || handler == nullptr)
        return false;
    const int32_t messageID = kOnTransformChanged.messageID;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr || !handler->CanCall(component->GetClassID(), messageID))
            continue;
        // Slots are kept in one byte, so a receiver past slot 255 does not fit. Components that do
        // not take the message were passed over above and do not count against either limit.
        if (receivers.count == TransformChangeReceivers::kMaxCount || i > UINT8_MAX)
            return false;
        receivers.components[receivers.count] = component;
        receivers.indices[receivers.count] = static_cast<uint8_t>(i);
        ++receivers.count;
    }
    return true;
}

// soleReceiver is the caller's claim that this is the one component that takes the message. When
// it is also the one that caused the change, there is no one left to tell and the game object is
// not touched.
void TransformChangeSender::SetPositionAndRotationInFull(Transform& transform, const Vector3f& position,
                                                         const Quaternionf& rotation, const Quaternionf& normalized,
                                                         const Deroz::Component* const passedBy,
                                                         const Deroz::Component* soleReceiver)
{
    if (!WriteRootPose(transform, position, rotation, normalized, passedBy))
        return;
    // The caller's word holds while the stamps do: a handler may have added a component
    // or a receiver since.
    if (soleReceiver != nullptr && (m_ComponentListStamp != Deroz::GameObject::GetComponentListChanges() ||
                                    m_ReceiverStamp != MessageHandler::GetReceiverChanges()))
        soleReceiver = nullptr;
    if (transform.m_SupportsTransformChanged && (soleReceiver == nullptr || soleReceiver != passedBy))
    {
        if (m_Stale)
            ReadTable();
        // A sole receiver whose class is not reached by the message leaves no one to tell.
        Deroz::GameObject* const gameObject =
            m_Handler != nullptr && (soleReceiver == nullptr || m_Support.Has(soleReceiver->GetClassID()))
                ? transform.GetGameObjectPtr()
                : nullptr;
        if (gameObject != nullptr &&
            gameObject->SendNativeMessage(*m_Handler, m_Support, m_MessageID, IntArgument(kPoseChanges), passedBy))
            m_Stale = true;
    }
    TellChildren(transform);
}

// Works like SetPositionAndRotationInFull, but with a receiver list prepared beforehand. The list
// holds as long as no component list and no receiver has changed since the stamps were taken;
// otherwise the game object walks its components itself.
void TransformChangeSender::SetPositionAndRotation(Transform& transform, const Vector3f& position,
                                                   const Quaternionf& rotation, const Quaternionf& normalized,
                                                   const Deroz::Component* const passedBy,
                                                   const TransformChangeReceivers& receivers)
{
    if (!WriteRootPose(transform, position, rotation, normalized, passedBy))
        return;
    if (m_Stale && transform.m_SupportsTransformChanged)
        ReadTable();
    if (transform.m_SupportsTransformChanged && m_Handler != nullptr)
    {
        const MessageArgument argument = IntArgument(kPoseChanges);
        if (m_ComponentListStamp == Deroz::GameObject::GetComponentListChanges() &&
            m_ReceiverStamp == MessageHandler::GetReceiverChanges())
        {
            if (TellReceivers(transform, receivers, passedBy, argument))
                m_Stale = true;
        }
        else if (Deroz::GameObject* const gameObject = transform.GetGameObjectPtr())
        {
            if (gameObject->SendNativeMessage(*m_Handler, m_Support, m_MessageID, argument, passedBy))
                m_Stale = true;
        }
    }
    TellChildren(transform);
}

bool TransformChangeSender::TellReceivers(Transform& transform, const TransformChangeReceivers& receivers,
                                          const Deroz::Component* const passedBy, const MessageArgument& argument)
{
    // The other components cannot be called: the walk would pass them by to the same
    // effect. A receiver is called when the walk would call it; a call that changes a
    // component list or a receiver leaves the rest of the walk to the game object.
    bool called = false;
    for (int k = 0; k < receivers.count; ++k)
    {
        Deroz::Component* const component = receivers.components[k];
        if (component == passedBy)
            continue;
        // A class outside the row is never called, whatever the stored class.
        const int32_t classID = component->GetClassID();
        if (!m_Support.Has(classID))
            continue;
        // Fetched again for each receiver, because the previous call may have taken the transform
        // off its object.
        Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
        if (gameObject == nullptr)
            return called;
        const int index = receivers.indices[k];
        if (!m_Support.Has(gameObject->GetComponentClassIDAtIndex(index)))
            continue;
        m_Handler->Call(classID, component, m_MessageID, argument);
        called = true;
        // The handler just called may have changed who takes the message, so the row is read again
        // before the next receiver is judged.
        m_Support = m_Handler->GetSupportRow(m_MessageID);
        if (m_ComponentListStamp != Deroz::GameObject::GetComponentListChanges() ||
            m_ReceiverStamp != MessageHandler::GetReceiverChanges())
        {
            // The prepared slots can no longer be relied on, so the game object finishes the walk
            // from the next slot. If the receiver in slot 1 adds a component, the walk goes on at
            // slot 2, and the receiver already called is not called twice.
            gameObject->SendNativeMessage(*m_Handler, m_Support, m_MessageID, argument, passedBy,
                                          static_cast<size_t>(index) + 1);
            return called;
        }
    }
    return called;
}

// Sends to this object first and then down, depth first. The child count is read afresh on each
// turn, so children a handler appends are reached, unlike in the change notification.
void Transform::BroadcastNativeMessage(const MessageDefinition& message, const MessageArgument& argument)
{
    if (Deroz::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendNativeMessage(message, argument);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->BroadcastNativeMessage(message, argument);
    }
}

// Visits the whole subtree and does not stop at a node that is already invalid.
// CalculateTransformMatrixIterative can leave a node valid below ancestors that are not, so an
// invalid node says nothing about its children.
void Transform::InvalidateWorldMatrixCache()
{
    m_CachedLocalToWorldValid = false;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->InvalidateWorldMatrixCache();
    }
}

void Transform::SendBeforeTransformParentChanged()
{
    SendToGameObject(GetGameObjectPtr(), kOnBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendBeforeTransformParentChanged();
    }
}

// World queries

Vector3f Transform::GetPosition() const
{
    // Carries the point up through each ancestor: scale, rotate, then add the ancestor's position.
    // A local (1, 0, 0) under an unrotated root at (5, 0, 0) with scale 2 ends at (7, 0, 0). It
    // reads local values, not the stored matrix, so deferred writes are already visible.
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = ancestor->m_LocalPosition +
                   RotateVectorByQuat(ancestor->m_LocalRotation, ScaleComponents(ancestor->m_LocalScale, position));
    }
    return position;
}

// The walk starts at this node, so its own rotation and scale take part; in GetPosition they do
// not, because they cannot move its origin.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f position = point;
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
    {
        position = node->m_LocalPosition +
                   RotateVectorByQuat(node->m_LocalRotation, ScaleComponents(node->m_LocalScale, position));
    }
    return position;
}

// Converts the points in place. The nodes form the outer loop, so each node's rotation is prepared
// once for all the points.
void Transform::TransformPoints(Vector3f* const points, const size_t count) const
{
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
    {
        const QuaternionRotation rotation(node->m_LocalRotation);
        for (size_t i = 0; i < count; ++i)
            points[i] = node->m_LocalPosition + rotation.Apply(ScaleComponents(node->m_LocalScale, points[i]));
    }
}

// Multiplies rotations alone; a mirroring or skewing scale in the chain does not show in the
// result.
Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = ancestor->m_LocalPosition +
                   RotateVectorByQuat(ancestor->m_LocalRotation, ScaleComponents(ancestor->m_LocalScale, position));
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

// Recurses to the root first, then undoes each node on the way back: subtract the position, rotate
// by the conjugate, divide by the scale. The conjugate is the inverse only for a unit rotation.
// With a root at x = 5 and scale 2, a world x of 7 becomes 1 in the root's space.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Vector3f inParent = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    Vector3f local = RotateVectorByQuat(Conjugate(m_LocalRotation), inParent - m_LocalPosition);
    if (m_TransformType != kTransformTypeNoScale)
        local = ScaleComponents(local, InverseScale(m_LocalScale));
    return local;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Neither scale nor position is applied, so with unit rotations the vector keeps its length.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    // R(q) x S(s) of every node, the root's leftmost.
    Matrix3x3f result;
    result.SetIdentity();
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
    {
        Matrix3x3f local;
        QuaternionToMatrix3x3(node->m_LocalRotation, local);
        for (int column = 0; column < 3; ++column)
        {
            // Scaling whole columns of the rotation is the same as multiplying by the scale matrix
            // on the right, which applies the scale first.
            for (int row = 0; row < 3; ++row)
                local.Get(row, column) *= node->m_LocalScale[column];
        }
        Matrix3x3f product;
        MultiplyMatrices3x3(local, result, product);
        result = product;
    }
    return result;
}

// Takes the world rotation out of the combined matrix and leaves the scale as seen along this
// transform's own axes. Under a parent scaled (2, 1, 1), a child turned 90 degrees about z gets
// (1, 2, 1) on the diagonal. At 45 degrees the diagonal is (1.5, 1.5, 1) and off-diagonal entries
// of size 0.5 appear, which is skew.
Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    Matrix3x3f scale;
    MultiplyMatrices3x3(inverseRotation, GetWorldRotationAndScale(), scale);
    return scale;
}

// Reads the diagonal and drops any skew, so the result is exact only when no rotated node sits
// under a non-uniform scale.
Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

uint8_t Transform::CalculateLocalMatrix(Matrix4x4f& matrix) const
{
    // A scale within 1e-4 of one is treated as exactly one, which saves the scaling step. The
    // returned type lets callers combine the types of a chain.
    if (m_TransformType == kTransformTypeNoScale)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_TransformType;
}

// accumulated is the union of the types along the chain. A union cannot tell one mirrored node
// from two, so when the odd-negative bit is set the chain is counted again. A child scaled (-1, 1,
// 1) under a parent scaled the same way gives 1 xor 1 = 0, and the bit is cleared.
uint8_t Transform::CombineTransformType(const uint8_t accumulated) const
{
    uint8_t result = accumulated;
    if ((accumulated & kTransformTypeOddNegativeScale) != 0)
    {
        // Two negative flips cancel: the bit is the parity over the chain.
        uint8_t parity = 0;
        uint8_t others = 0;
        for (const Transform* node = this; node != nullptr; node = node->m_Father)
        {
            parity ^= node->m_TransformType & kTransformTypeOddNegativeScale;
            others |= node->m_TransformType & ~kTransformTypeOddNegativeScale;
        }
        result = static_cast<uint8_t>((accumulated & ~kTransformTypeOddNegativeScale) | others | parity);
    }
    // One non-uniform node makes the whole chain non-uniform, so the two scale bits are not
    // reported together.
    if ((result & kTransformTypeNonUniformScale) != 0)
        result &= ~kTransformTypeUniformScale;
    return result;
}

// Handles a chain of any length without an array, by multiplying each ancestor on the left while
// walking up. It stores the matrix of this node alone; the ancestors it passes stay as they were.
void Transform::CalculateTransformMatrixIterative() const
{
    Matrix4x4f matrix;
    uint8_t type = CalculateLocalMatrix(matrix);
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        Matrix4x4f product;
        if (ancestor->m_CachedLocalToWorldValid)
        {
            // A stored matrix already covers everything above that ancestor, so the walk can stop
            // there.
            MultiplyMatrices3x4(ancestor->m_CachedLocalToWorld, matrix, product);
            type |= ancestor->m_CachedTransformType;
            matrix = product;
            break;
        }
        Matrix4x4f local;
        type |= ancestor->CalculateLocalMatrix(local);
        MultiplyMatrices3x4(local, matrix, product);
        matrix = product;
    }
    m_CachedLocalToWorld = matrix;
    m_CachedTransformType = CombineTransformType(type);
    m_CachedLocalToWorldValid = true;
}

// Returns the stored matrix, or fills it together with those of the uncached ancestors. Although
// const, it writes those caches. Siblings asked for later then start from their parent's matrix
// and need just one multiplication.
uint8_t Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    if (!m_CachedLocalToWorldValid)
    {
        // This transform and its uncached ancestors, nearest first; deeper
        // chains start from an ancestor computed by one walk up.
        const Transform* chain[kMaxCachedChainLength];
        int count = 0;
        const Transform* base = nullptr;
        for (const Transform* node = this; node != nullptr; node = node->m_Father)
        {
            if (node->m_CachedLocalToWorldValid)
            {
                base = node;
                break;
            }
            // The array is full, so this node is computed by the walk that needs no array and
            // serves as the starting point for the collected ones.
            if (count == kMaxCachedChainLength)
            {
                node->CalculateTransformMatrixIterative();
                base = node;
                break;
            }
            chain[count++] = node;
        }

        uint8_t accumulated = 0;
        // Goes from the topmost collected node down, since each product needs its parent's
        // finished matrix. For a root A with B and then C below it and nothing stored, the chain
        // holds C, B, A and is worked off as A, B, C.
        for (int i = count - 1; i >= 0; --i)
        {
            const Transform* node = chain[i];
            Matrix4x4f local;
            const uint8_t localType = node->CalculateLocalMatrix(local);
            if (base != nullptr)
            {
                MultiplyMatrices3x4(base->m_CachedLocalToWorld, local, node->m_CachedLocalToWorld);
                accumulated |= localType | base->m_CachedTransformType;
            }
            else
            {
                // Without a base this node is the root, so its local matrix is its world matrix.
                node->m_CachedLocalToWorld = local;
                accumulated |= localType;
            }
            node->m_CachedTransformType = node->CombineTransformType(accumulated);
            node->m_CachedLocalToWorldValid = true;
            base = node;
        }
    }
    matrix = m_CachedLocalToWorld;
    return m_CachedTransformType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // inverse(local) of every node, the root's rightmost.
    Matrix4x4f result;
    result.SetIdentity();
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
    {
        Matrix4x4f inverse;
        inverse.SetTRInverse(node->m_LocalPosition, node->m_LocalRotation);
        // The inverse scale goes on the left, because undoing a local matrix removes the position
        // and rotation first and the scale last. A flattened axis gets factor 0, so the result is
        // finite there but no true inverse.
        if (node->m_TransformType != kTransformTypeNoScale)
        {
            Matrix4x4f scale;
            scale.SetScale(InverseScale(node->m_LocalScale));
            Matrix4x4f scaled;
            MultiplyMatrices3x4(scale, inverse, scaled);
            inverse = scaled;
        }
        Matrix4x4f product;
        MultiplyMatrices3x4(result, inverse, product);
        result = product;
    }
    return result;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    // Leaves out scale in the axes only: the position still includes the ancestors' scales. A
    // child at local x = 1 under a root at the origin with scale 2 gets translation 2 and axes of
    // length 1.
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldScaleMatrix() const
{
    Matrix4x4f localToWorld;
    const uint8_t type = CalculateTransformMatrix(localToWorld);
    Matrix4x4f result;
    // Nothing in the chain is scaled, so the answer is identity without the inverse and the
    // product.
    if ((type & (kTransformTypeUniformScale | kTransformTypeNonUniformScale)) == 0)
        return result.SetIdentity();
    MultiplyMatrices3x4(GetWorldToLocalMatrixNoScale(), localToWorld, result);
    // The translations of the two matrices cancel except for rounding; clearing these entries
    // leaves a pure scale and skew matrix.
    result.m_Data[12] = 0.0f;
    result.m_Data[13] = 0.0f;
    result.m_Data[14] = 0.0f;
    return result;
}

// World setters

void Transform::SetPosition(const Vector3f& position)
{
    // Converts into the parent's space and leaves the comparison, the write and the message to
    // SetLocalPosition.
    SetLocalPosition(m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    // The product of several rotations drifts away from unit length through rounding, and the
    // conjugates used as inverses rely on unit length.
    SetLocalRotation(NormalizeSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation));
}

// Writes the pose and nothing else: unlike the local setters without notification, it sets no
// pending bits. The stored matrices stay old until the caller sends a change, as both
// SetPositionAndRotation overloads do right after.
void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    NoteWrite();
    if (m_Father != nullptr)
    {
        m_LocalPosition = m_Father->InverseTransformPoint(position);
        m_LocalRotation = NormalizeSafe(Conjugate(m_Father->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeSafe(rotation);
    }
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kTransformPositionChanged | kTransformRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation, const Component& writer)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    // The writer is passed along so that it is not called back about its own change.
    SendTransformChanged(kTransformPositionChanged | kTransformRotationChanged, &writer);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    NoteWrite();
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    NoteWrite();
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

// Turns the transform in place about a world axis; the position stays. The axis is brought into
// local space, so multiplying on the right gives the same turn as applying the world axis on the
// left. An axis of nearly zero length has no direction and changes nothing.
void Transform::RotateAround(const Vector3f& axis, const float angle)
{
    const Vector3f localAxis = InverseTransformDirection(axis);
    if (SqrMagnitude(localAxis) <= kZeroAxisSquaredLength)
        return;
    NoteWrite();
    const Quaternionf rotated = m_LocalRotation * AxisAngleToQuaternion(Normalize(localAxis), angle);
    // Brought back to unit length so that many small turns do not add up to a drifting rotation.
    m_LocalRotation = rotated / Magnitude(rotated);
    SendTransformChanged(kTransformRotationChanged);
}

// Compares exactly, without tolerance, so a true answer means the chain's rotation and scale are
// exactly identity. A not-a-number fails the test as well. A null node answers true, which covers
// a move to the root level.
bool Transform::HasUnitRotationAndScaleToRoot(const Transform* node)
{
    for (; node != nullptr; node = node->m_Father)
    {
        const Quaternionf& q = node->m_LocalRotation;
        const Vector3f& s = node->m_LocalScale;
        if (!(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f && s.x == 1.0f && s.y == 1.0f && s.z == 1.0f))
            return false;
    }
    return true;
}

void Transform::KeepUnitScale()
{
    // The writes SetWorldRotationAndScale makes for an identity world matrix.
    NoteWrite();
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateTransformType();
}

// Finds the local scale that gives the wanted world matrix. The parent and the local rotation must
// already be in place, since both enter the result. With the local scale set to one, the inverse
// of the current matrix times the target leaves the scale: a target of 3 under a parent scaled 2
// gives 1.5. Skew that a local scale cannot express is dropped. No message is sent.
void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    NoteWrite();
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    // A parent scaled to nothing cannot be undone: the unit scale stays.
    if (inverse.Invert())
    {
        Matrix3x3f local;
        MultiplyMatrices3x3(inverse, worldRotationAndScale, local);
        m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    }
    RecalculateTransformType();
}

// Hierarchy

bool Transform::SetParent(Transform* newParent, const int options)
{
    // Reparents and returns whether the new parent is in place; asking for the current one
    // succeeds at once. The refusals below come before any message or write, so after one the
    // hierarchy is as it was.
    if (newParent == m_Father)
        return true;

    Deroz::GameObject* gameObject = GetGameObjectPtr();
    Deroz::GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    Transform* oldParent = m_Father;
    Deroz::GameObject* oldParentObject = oldParent != nullptr ? oldParent->GetGameObjectPtr() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParentObject != nullptr && newParentObject->IsDestroying()))
        return false;
    if ((oldParentObject != nullptr && oldParentObject->IsActivating()) ||
        (newParentObject != nullptr && newParentObject->IsActivating()))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    // Refuses this transform itself or one of its descendants as the parent, which would close a
    // loop and make the walks up the chain endless.
    for (const Transform* ancestor = newParent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
            return false;
    }

    const bool sendMessages = (options & kSetParentWithoutMessages) == 0;
    const bool keepWorldPose = (options & kSetParentWorldPositionStays) != 0;
    // Sent while the old links still stand, so handlers can look at the old parent.
    if (sendMessages)
        SendBeforeTransformParentChanged();

    UI::RectTransform* rectTransform =
        GetClassID() == UI::RectTransform::kClassID ? static_cast<UI::RectTransform*>(this) : nullptr;
    // Kept unit scale: the matrices below hold only ones and signed zeros,
    // so the recomputed local scale is (1, 1, 1) exactly.
    const bool unitScaleKept = keepWorldPose && sendMessages && rectTransform == nullptr &&
                               HasUnitRotationAndScaleToRoot(this) && HasUnitRotationAndScaleToRoot(newParent);
    Vector3f worldPosition(0.0f, 0.0f, 0.0f);
    Quaternionf worldRotation = Quaternionf::identity();
    Matrix3x3f worldRotationAndScale;
    if (keepWorldPose)
    {
        // Recorded before the links change, because these values are computed through m_Father.
        GetPositionAndRotation(worldPosition, worldRotation);
        if (!unitScaleKept)
            worldRotationAndScale = GetWorldRotationAndScale();
    }
    UI::RectTransform::ParentChangeRecord rectRecord{};
    if (rectTransform != nullptr)
        rectRecord = rectTransform->BeforeParentChange();

    if (oldParent != nullptr)
        oldParent->EraseChild(this);
    // A new child goes to the end of the list; SetSiblingIndex can move it afterwards.
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    NoteHierarchyWrite();
    m_Father = newParent;

    // Restoring the world pose is part of this branch: with kSetParentWithoutMessages the local
    // values are kept and the world pose follows the new parent.
    if (sendMessages)
    {
        uint32_t mask = kTransformParentChanged | kWholePoseChanged;
        if (keepWorldPose)
        {
            // The rotation has to be written before the scale is worked out, since
            // SetWorldRotationAndScale uses it. The message comes after both, when the pose is
            // final.
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            if (unitScaleKept)
                KeepUnitScale();
            else
                SetWorldRotationAndScale(worldRotationAndScale);
            if (rectTransform != nullptr)
                rectTransform->AfterParentChange(rectRecord);
            // The world pose was put back, so just the parent is reported as changed.
            mask = kTransformParentChanged;
        }
        SendTransformChanged(mask);
        SendToGameObject(oldParentObject, kOnTransformChildrenChanged);
        SendToGameObject(newParentObject, kOnTransformChildrenChanged);
    }

    // Scenes list roots only: a former root leaves its list and a former child without a new
    // parent enters one. A move between two parents touches neither.
    if (oldParent == nullptr)
        RuntimeScene::RemoveRootTransform(*this);
    else if (newParent == nullptr)
        AddToActiveSceneRoots();
    // Needed because a silent reparent sends no message that would drop the stored matrices of
    // this transform and those below it.
    InvalidateWorldMatrixCache();
    return true;
}

// m_Father has to be cleared before this call, or the transform is taken for a child and not
// added.
void Transform::AddToActiveSceneRoots()
{
    if (m_Father != nullptr || IsPersistent())
        return;
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = manager != nullptr ? manager->GetActiveScene() : nullptr;
    if (scene != nullptr)
        scene->AddRootTransform(*this);
}

// Does nothing for a root or when the place is already right. An index out of range means the last
// place: with A, B, C, moving A to -1 or 9 gives B, C, A.
void Transform::SetSiblingIndex(const int index, const bool notify)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    dynamic_array<ResolvedPPtr<Transform>>& siblings = parent->m_Children;
    const int count = static_cast<int>(siblings.size());
    if (index >= 0 && index < count && siblings[index] == this)
        return;

    const int target = index < 0 || index > count - 1 ? count - 1 : index;
    // The entry is taken out before it is put in, so target counts places in the shortened list
    // and the transform ends exactly at that index. Moving A to 1 in A, B, C goes through B, C to
    // B, A, C.
    parent->EraseChild(this);
    siblings.insert(siblings.begin() + target, ResolvedPPtr<Transform>(this));
    if (notify)
        SendTransformChanged(kTransformSiblingOrderChanged);
}

// Makes the transform a root without telling anyone, keeping the local values. The parent's entry
// goes first, while m_Father still leads to it, and the link must be cleared before the transform
// can join the scene's roots.
void Transform::DetachAsRoot()
{
    if (m_Father == nullptr)
        return;
    RemoveFromParent(false);
    NoteHierarchyWrite();
    m_Father = nullptr;
    InvalidateWorldMatrixCache();
    AddToActiveSceneRoots();
}

// Removes the parent's entry but leaves m_Father set, so the caller has to clear it, as
// DetachAsRoot does. Without a game object nothing is announced.
void Transform::RemoveFromParent(const bool sendMessages)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    const bool announce = sendMessages && GetGameObjectPtr() != nullptr;
    if (announce)
        SendBeforeTransformParentChanged();

    // Children are usually destroyed last first.
    dynamic_array<ResolvedPPtr<Transform>>& siblings = parent->m_Children;
    // Tests before it decrements, so the unsigned index stops at 0 without wrapping and an empty
    // list is not entered.
    for (size_t i = siblings.size(); i-- > 0;)
    {
        if (siblings[i] == this)
        {
            siblings.erase(siblings.begin() + i);
            break;
        }
    }

    if (announce)
    {
        SendTransformChanged(kTransformParentChanged);
        SendToGameObject(parent->GetGameObjectPtr(), kOnTransformChildrenChanged);
    }
}

// The walk starts at the transform itself, so it counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
    {
        if (node == &ancestor)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        ++depth;
    return depth;
}

// Puts names in front while walking up, and leaves the given ancestor out. For Hand under Arm
// under Root, the ancestor Root gives "Arm/Hand" and null gives "Root/Arm/Hand". The transform
// itself as ancestor gives an empty path, and one that is not in the chain gives the full path.
EngineString Transform::GetPath(const Transform* ancestor) const
{
    EngineString path;
    for (const Transform* node = this; node != nullptr && node != ancestor; node = node->m_Father)
    {
        const Deroz::GameObject* gameObject = node->GetGameObjectPtr();
        const std::string_view name(gameObject != nullptr ? gameObject->GetName() : "");
        if (node != this)
            path.insert(0, "/");
        path.insert(0, name);
    }
    return path;
}

// Resolves one path element per call and hands the rest to the child or parent found. A path that
// ends in a slash leaves an empty rest, which names the transform reached so far. onlyActive
// applies to the first element, as the nested calls pass false.
Transform* Transform::Find(const std::string_view path, const bool onlyActive)
{
    const FindDepthScope depth;
    if (depth.TooDeep())
        return nullptr;
    if (path.empty())
        return this;

    const size_t slash = path.find('/');
    const std::string_view element = path.substr(0, slash);
    if (element == "..")
    {
        if (m_Father == nullptr)
            return nullptr;
        if (slash == std::string_view::npos)
            return m_Father;
        return m_Father->Find(path.substr(slash + 1), false);
    }
    // A leading slash leaves this transform out of it and searches from the scene's roots.
    if (slash == 0)
        return FindTransformFromRoot(path);

    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        const Deroz::GameObject* gameObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || (onlyActive && !gameObject->IsActiveInHierarchy()))
            continue;
        if (std::string_view(gameObject->GetName()) != element)
            continue;
        if (slash == std::string_view::npos)
            return child;
        // A failed search below one child goes on with the next child of the same name, so with
        // two children "Arm" the one that holds "Hand" is found.
        if (Transform* found = child->Find(path.substr(slash + 1), false))
            return found;
    }
    return nullptr;
}

// With a leading slash the first name must be a transform without a parent; without one, any
// object in the active lists may match it. Tagged objects are searched before untagged ones, which
// decides between equal names. A lone slash finds nothing.
Transform* FindTransformFromRoot(std::string_view path)
{
    const FindDepthScope depth;
    if (depth.TooDeep())
        return nullptr;
    const bool rootOnly = !path.empty() && path.front() == '/';
    if (rootOnly)
        path.remove_prefix(1);
    GameObjectActiveLists* lists = GetGameObjectActiveLists();
    if (path.empty() || lists == nullptr)
        return nullptr;
    if (Transform* found = FindTransformInActiveList(lists->tagged, path, rootOnly))
        return found;
    return FindTransformInActiveList(lists->untagged, path, rootOnly);
}

// The list's size stands for not found, so callers compare the result with the size before using
// it as an index.
size_t Transform::FindChildSlot(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
            return i;
    }
    return m_Children.size();
}

void Transform::EraseChild(const Transform* child)
{
    // Tries the slot of the last erase first. When children leave from front to back, the next one
    // has moved into that slot: after A goes from A, B, C, B sits at 0. The entry is checked
    // before use, so an outdated slot costs just a search.
    size_t slot = m_ErasedChildSlot;
    if (slot >= m_Children.size() || m_Children[slot] != child)
        slot = FindChildSlot(child);
    if (slot < m_Children.size())
    {
        m_Children.erase(m_Children.begin() + slot);
        m_ErasedChildSlot = static_cast<uint32_t>(slot);
    }
}

// Sets both links and nothing more: no loop check, message, scene list update or matrix reset. The
// child must not be listed under another parent.
void Transform::AppendChildRaw(Transform& child)
{
    NoteHierarchyWrite();
    m_Children.push_back(&child);
    child.m_Father = this;
}

// Serialization

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kLocalPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kLocalPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kLocalPoseMetaFlags);
    // The type is not stored with the data, so it is worked out again as soon as the scale has
    // been read.
    if (transfer.IsReading())
        RecalculateTransformType();
    NoteTransferWrite(transfer);
    if ((transfer.GetFlags() & kTransferOptionCloneObject) != 0)
        return;
    // A stored child count larger than the data reads as no children.
    transfer.Transfer(m_Children, "m_Children", kChildrenMetaFlags);
    transfer.Transfer(m_Father, "m_Father", kFatherMetaFlags);
}

IMPLEMENT_OBJECT_TRANSFERS(Transform, "Transform", 1)

void MergeTransforms(Transform& from, Transform& into, const bool copyLocal)
{
    Transform::NoteHierarchyWrite();
    into.m_SupportsTransformChanged = from.m_SupportsTransformChanged;

    // A damaged file may put one below the other: the lower one never takes
    // a place above itself. One below the merged transform leaves its parent
    // first; when the merged one is below, it only leaves its own.
    if (&into != &from && into.m_Father != nullptr && into.m_Father->IsChildOf(from))
    {
        into.m_Father->EraseChild(&into);
        into.m_Father = nullptr;
    }
    // Asked before from loses its parent below, since the answer depends on that link.
    const bool fromBelowInto = &into != &from && from.IsChildOf(into);

    if (Transform* parent = from.m_Father)
    {
        from.m_Father = nullptr;
        const size_t slot = parent->FindChildSlot(&from);
        // When into already has a parent, or from lies below it, into keeps its own place and from
        // merely leaves its parent's list.
        if (into.m_Father != nullptr || fromBelowInto)
        {
            parent->EraseChild(&from);
        }
        else
        {
            // About to become a child, into must leave the scene's roots. It takes over the very
            // slot of from, so a parent listing A, from, B ends with A, into, B and the sibling
            // order holds.
            RuntimeScene::RemoveRootTransform(into);
            if (slot < parent->m_Children.size())
                parent->m_Children[slot] = &into;
            else
                parent->m_Children.push_back(&into);
            into.m_Father = parent;
        }
    }

    for (size_t i = 0; i < from.m_Children.size(); ++i)
    {
        Transform* child = from.m_Children[i];
        // Skips into itself, which cannot be its own child, and children it already lists, which
        // would otherwise be linked twice.
        if (child == nullptr || child == &into || into.FindChildSlot(child) < into.m_Children.size())
            continue;
        child->m_Father = &into;
        into.m_Children.push_back(child);
    }
    from.m_Children.clear_dealloc();

    if (!copyLocal)
        return;
    into.m_LocalPosition = from.m_LocalPosition;
    // The copied pose is marked as pending, not sent, so it goes out with the next change message
    // of into.
    into.m_PendingChanges |= kTransformPositionChanged;
    // A rect transform derives its local position from its anchored position, so that has to be
    // set as well or the next recomputation would undo the copy.
    if (UI::RectTransform* rectTransform = CastToRectTransform(&into))
        rectTransform->SetAnchoredPosition(Vector2f(from.m_LocalPosition.x, from.m_LocalPosition.y));
    into.m_LocalRotation = from.m_LocalRotation;
    into.m_LocalScale = from.m_LocalScale;
    into.m_PendingChanges |= kTransformRotationChanged | kTransformScaleChanged;
    into.RecalculateTransformType();
}
