#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"

// A capsule's size in the world: the radius scaled by the larger of the two
// axes across its direction (0 x, 1 y, 2 z), and the length of its straight
// part; both at least 1e-5.
struct CapsuleScaledSize
{
    float radius = 0.0f;
    float heightPart = 0.0f;
};

CapsuleScaledSize ComputeCapsuleScaledSize(float radius, float height, int direction, const Vector3f& lossyScale,
                                           const Vector3f& scaleFactor = Vector3f(1.0f, 1.0f, 1.0f));
// The rotation that turns the kit's x-axis capsule onto the direction.
Quaternionf CapsuleDirectionRotation(int direction);
// The radius scaled by the largest axis of the scale, at least 1e-5.
float ComputeSphereScaledRadius(float radius, const Vector3f& lossyScale,
                                const Vector3f& scaleFactor = Vector3f(1.0f, 1.0f, 1.0f));
// A wheel length scaled by the transform's lossy y scale, at least 1e-5 in magnitude.
float ScaleWheelLength(float length, float lossyScaleY);

// What a capsule collider provides to the module and the cloth: its record
// and geometry. No class is registered under kClassID by the engine.
class CapsuleShape : public Collider
{
public:
    static constexpr int32_t kClassID = 136;

    explicit CapsuleShape(MemoryLabel label) : Collider(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    void CreateShape(Deroz::Component* ignoredBody) override;
    void OnScaleChanged() override { RebuildShape(); }
    void OnTransformChanged(int32_t flags) override;

    CapsuleScaledSize GetScaledSize(const Vector3f& scaleFactor = Vector3f(1.0f, 1.0f, 1.0f)) const;
    // Stores the height and refits the kit capsule (the radius stays).
    void SetHeight(float height);
    // The world point of the centre, turned by the world rotation and the direction.
    Matrix4x4f GetWorldPose() const;

    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int32_t m_Direction = 1;

private:
    Vector3f GetLossyScale() const;
};

// What a sphere collider provides to the cloth. No class is registered under
// kClassID by the engine.
class SphereShape : public Collider
{
public:
    static constexpr int32_t kClassID = 135;

    explicit SphereShape(MemoryLabel label) : Collider(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    void CreateShape(Deroz::Component* ignoredBody) override;
    void OnScaleChanged() override { RebuildShape(); }
    void OnTransformChanged(int32_t flags) override;

    float GetScaledRadius(const Vector3f& scaleFactor = Vector3f(1.0f, 1.0f, 1.0f)) const;
    Vector3f GetWorldCenter() const;

    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Radius = 0.5f;
};
