#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Physics/PhysicsManager.h"

class Transform;

// The base of the 3D colliders: one kit shape in the main scene, on a static
// actor of its own (no body component exists to carry it). The shape's
// flags, material and filter records follow the trigger and enabled state,
// the game object's layer, its scripts' collision messages and the
// transform. A concrete collider builds the kit geometry and calls
// CreateActorAndShape. Main thread only.
class Collider : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 56;

    explicit Collider(MemoryLabel label);
    ~Collider() override;

    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    void SupportedMessagesDidChange(uint32_t supported) override;
    void Deactivate(int reason) override;
    DECLARE_OBJECT_TRANSFERS;

    virtual void SetEnabled(bool enabled);
    virtual bool AcceptsMaterial() const { return true; }
    virtual bool AcceptsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The body owning the shape's actor; null without a shape or a body.
    virtual Deroz::Component* GetAttachedBody() const;
    virtual AABB GetWorldBounds() const;
    // Builds the geometry and calls CreateActorAndShape; the ignored body
    // (one going away) must not carry the shape.
    virtual void CreateShape(Deroz::Component* ignoredBody) = 0;
    virtual void OnScaleChanged() = 0;
    virtual void ReleaseShape();
    virtual void RebuildShape();
    virtual void CreateShapeIfNeeded();
    // The transform's world position and rotation, without scale.
    virtual Matrix4x4f BuildPoseMatrix(const Transform& transform) const;
    // Flag bits: 1 position, 2 rotation, 8 scale, 0x20 parent changed.
    virtual void OnTransformChanged(int32_t flags);
    virtual void SetStaticActorPose();
    // The mesh whose name the collider's queued messages carry, or null.
    virtual const Object* GetSharedMeshForMessages() const { return nullptr; }

    // Puts a shape of the geometry into the scene on a new static actor.
    void CreateActorAndShape(const PhysicsKit::Geometry& geometry, Deroz::Component* ignoredBody);
    // The shape on the actor with its material, flags, filter records and offsets.
    void CreateKitShape(const PhysicsKit::Geometry& geometry, PhysicsKit::RigidActor& actor, int bodyMode,
                        bool suppressCollisions);
    // The body that should carry the shape: the first active class-54
    // component on the game object or its nearest ancestor with one.
    Deroz::Component* FindAttachedBody(Deroz::Component* ignoredBody) const;
    // The collider's pose relative to the body's transform, without scale;
    // false (with an error) when it is not finite.
    bool CalculateShapeLocalPose(const Transform& bodyTransform, Matrix4x4f& matrix) const;
    void SetMaterial(const PhysicMaterialReference& material);
    int32_t GetMaterialInstanceID() const { return m_Material.instanceID; }
    void UpdateBodyMass();
    void CreateShapeIgnoringBody(Deroz::Component* body);
    void SetCollisionSuppressed(bool suppressed);
    // "OnLayersChanged": the layer bits of word0, the report bits kept.
    void RefreshLayer();
    // "ForceRecreateCollider".
    void OnForceRecreate();

    bool GetEnabled() const { return m_Enabled; }
    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }
    bool IsIgnoring(const Collider& other) const;

    static void RegisterClassInfo();
    // The native message handlers of the class.
    static void InitializeClass();

protected:
    PhysicMaterialReference m_Material;
    PhysicsKit::Shape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
    // Sorted by address, without duplicates.
    dynamic_array<Collider*> m_IgnoredColliders;
    float m_ContactOffset;

private:
    PhysicsKit::Material* ResolveKitMaterial() const;
    uint8_t ComputeSolidFlags(uint8_t flags) const;
    void RemoveIgnoredCollider(const Collider& other);
};

// Sets the shape's local pose from a matrix and wakes a simulated body.
void SetShapeLocalPose(PhysicsKit::Shape& shape, PhysicsKit::RigidActor& actor, const Matrix4x4f& matrix);
// The pose of a shape's owner in kit form.
PhysicsKit::Transform ToKitTransform(const Vector3f& position, const Quaternionf& rotation);
// The filter word0 report bits for a supported-messages mask.
uint32_t ReportBitsForMessages(uint32_t supportedMessages);
