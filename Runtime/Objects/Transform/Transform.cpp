#include "Runtime/Objects/Transform/Transform.h"

#include <cmath>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"

namespace
{

// Meta flag the local pose fields carry in the type tree.
constexpr uint32_t kLocalPoseMetaFlags = 0x800;
// Pending change bits (the change mask of "OnTransformChanged").
constexpr uint8_t kPositionChanged = 0x01;
constexpr uint8_t kRotationAndScaleChanged = 0x0a;
constexpr uint8_t kPendingAtConstruction = 0x0b;

} // namespace

Transform::Transform(const MemoryLabel label)
    : Component(label), m_LocalRotation(Quaternionf::identity()), m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f), m_SupportsTransformChanged(false), m_PendingChanges(kPendingAtConstruction),
      m_TransformType(0), m_Children(label), m_Father(nullptr), m_SceneRootNode(this), m_Scene(nullptr)
{
}

Object* Transform::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<Transform>(label, mode);
}

void Transform::RegisterClassInfo()
{
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "Transform", sizeof(Transform), &Transform::Produce,
                          false);
}

void Transform::PrepareForDelete()
{
    if (m_SceneRootNode.IsInList() && m_Scene != nullptr)
        m_Scene->RemoveRootTransform(*this);
    m_SceneRootNode.RemoveFromList();
}

void Transform::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    if (m_SceneRootNode.IsInList() || m_Father != nullptr || IsPersistent())
        return;

    RuntimeSceneManager* manager = GetRuntimeSceneManagerIfExists();
    if (manager == nullptr)
        return;
    RuntimeScene* scene = manager->GetIntegratingScene();
    if (scene == nullptr)
        scene = manager->GetActiveScene();
    if (scene != nullptr)
        scene->AddRootTransform(*this);
}

void Transform::Reset()
{
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateTransformType();
}

void Transform::RecalculateTransformType()
{
    constexpr float kTolerance = 1e-4f;
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) > kTolerance || std::fabs(s.y - s.z) > kTolerance)
        m_TransformType = s.x * s.y * s.z < 0.0f ? 6 : 2;
    else if (std::fabs(s.x - 1.0f) > kTolerance)
        m_TransformType = s.x < 0.0f ? 6 : 1;
    else
        m_TransformType = 0;
}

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
    const size_t slot = FindChildSlot(child);
    if (slot < m_Children.size())
        m_Children.erase(m_Children.begin() + slot);
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kLocalPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kLocalPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kLocalPoseMetaFlags);
    if (transfer.IsReading())
        RecalculateTransformType();
}

IMPLEMENT_OBJECT_TRANSFERS(Transform, "Transform", 1)

void MergeTransforms(Transform& from, Transform& into, const bool copyLocal)
{
    into.m_SupportsTransformChanged = from.m_SupportsTransformChanged;

    if (Transform* parent = from.m_Father)
    {
        from.m_Father = nullptr;
        const size_t slot = parent->FindChildSlot(&from);
        if (into.m_Father != nullptr)
        {
            parent->EraseChild(&from);
        }
        else
        {
            if (into.m_Scene != nullptr && into.m_SceneRootNode.IsInList())
                into.m_Scene->RemoveRootTransform(into);
            if (slot < parent->m_Children.size())
                parent->m_Children[slot] = &into;
            else
                parent->m_Children.push_back(&into);
            into.m_Father = parent;
        }
    }

    for (Transform* child : from.m_Children)
    {
        if (child == nullptr || into.FindChildSlot(child) < into.m_Children.size())
            continue;
        child->m_Father = &into;
        into.m_Children.push_back(child);
    }
    from.m_Children.clear_dealloc();

    if (!copyLocal)
        return;
    into.m_LocalPosition = from.m_LocalPosition;
    into.m_PendingChanges |= kPositionChanged;
    into.m_LocalRotation = from.m_LocalRotation;
    into.m_LocalScale = from.m_LocalScale;
    into.m_PendingChanges |= kRotationAndScaleChanged;
    into.RecalculateTransformType();
}
