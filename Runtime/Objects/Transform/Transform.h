#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/Component.h"

class RuntimeScene;

// A game object's rotation, position and scale relative to its parent, and
// its ordered children. A root transform is linked into its scene's list of
// roots.
class Transform : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 4;

    explicit Transform(MemoryLabel label);

    // Leaves the scene's root list.
    void PrepareForDelete() override;
    // Links a parentless, non-persistent transform into the scene being
    // loaded, else the active scene.
    void PostLoadSetup(int mode) override;
    // Identity rotation, zero position, unit scale.
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    // Scale type flags of m_LocalScale: 0 none, 1 uniform, 2 non-uniform, 6 odd negative.
    uint8_t GetTransformType() const { return m_TransformType; }
    void RecalculateTransformType();

    Transform* GetParent() const { return m_Father; }
    size_t GetChildrenCount() const { return m_Children.size(); }
    Transform* GetChild(const size_t index) const { return m_Children[index]; }
    // The child's position in m_Children, or the count when it is not a child.
    size_t FindChildSlot(const Transform* child) const;
    // Removes the first occurrence of the child; the order of the others is kept.
    void EraseChild(const Transform* child);

    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }
    RuntimeScene* GetScene() const { return m_Scene; }
    void SetScene(RuntimeScene* scene) { m_Scene = scene; }

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

protected:
    // Merges the hierarchy and, with copyLocal, the local pose of one transform into another.
    friend void MergeTransforms(Transform& from, Transform& into, bool copyLocal);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    bool m_SupportsTransformChanged;
    uint8_t m_PendingChanges;
    uint8_t m_TransformType;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
    ListNode<Transform> m_SceneRootNode;
    RuntimeScene* m_Scene;
};

// When a game object holds two transforms, the one kept takes the other's
// parent slot, children and change-message flag, and with copyLocal its
// local pose.
void MergeTransforms(Transform& from, Transform& into, bool copyLocal);
