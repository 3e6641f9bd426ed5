#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Physics/Collider.h"

class Mesh;

// The collider whose shape is an engine mesh: a kit convex mesh or triangle
// mesh. It uses the mesh's shared cooked kit mesh with the transform's scale
// as the geometry's mesh scale, or a private copy cooked with the scale baked
// in when the scale mirrors or skews. A concave mesh is refused as a trigger.
// Main thread only.
class MeshCollider final : public Collider
{
public:
    static constexpr int32_t kClassID = 64;

    explicit MeshCollider(MemoryLabel label);
    ~MeshCollider() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void SetIsTrigger(bool trigger) override;
    void CreateShape(Deroz::Component* ignoredBody) override;
    void OnScaleChanged() override;
    void ReleaseShape() override;
    void OnTransformChanged(int32_t flags) override;
    const Object* GetSharedMeshForMessages() const override;

    // The kit mesh for the current transform and its geometry scale, or null.
    void* GetKitMesh(Vector3f& scale);
    bool NeedsBakedScale() const;
    void CreateGeometryShape(void* kitMesh, Deroz::Component* ignoredBody, const Vector3f& scale);
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMeshInstanceID() const { return m_Mesh.GetInstanceID(); }
    bool UsesSharedKitMesh() const { return m_SharedKitMesh; }
    // "OnDidModifyMesh": the shape is rebuilt at the next mesh assignment.
    void MarkDirty() { m_Dirty = true; }
    bool IsDirty() const { return m_Dirty; }

    static void RegisterClassInfo();
    static void InitializeClass();

private:
    void LeavePendingMessages();

    bool m_Convex;
    bool m_SharedKitMesh;
    PPtr<Mesh> m_Mesh;
    int32_t m_BuiltMesh;
    ListNode<Object> m_MeshUserNode;
    bool m_Dirty;
};
