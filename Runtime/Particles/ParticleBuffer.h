#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"

// One particle collision, in world space. colliderInstanceID is the collider
// component that was hit (never 0: the collision code records nothing else);
// bodyInstanceID keys the "OnParticleCollision" messages.
struct ParticleCollisionRecord
{
    ParticleCollisionRecord() = default;
    ParticleCollisionRecord(const Vector3f& inPosition, const Vector3f& inNormal, const Vector3f& inVelocity,
                            const int32_t inColliderInstanceID, const int32_t inBodyInstanceID)
        : position(inPosition), normal(inNormal), velocity(inVelocity), colliderInstanceID(inColliderInstanceID),
          bodyInstanceID(inBodyInstanceID)
    {
    }

    Vector3f position;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};

// The particle record scripts exchange with the engine: 112 bytes,
// little-endian, at fixed offsets.
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f emitterVelocity;
    Vector3f axisOfRotation;
    float rotationX;
    float rotationY;
    float rotation;
    float angularVelocityX;
    float angularVelocityY;
    float angularVelocity;
    float size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float subEmitterAccumulators[2];
};

static_assert(sizeof(ScriptParticle) == 112, "the script particle record is 112 bytes");
static_assert(offsetof(ScriptParticle, rotationX) == 60 && offsetof(ScriptParticle, size) == 84 &&
                  offsetof(ScriptParticle, remainingLifetime) == 96 &&
                  offsetof(ScriptParticle, subEmitterAccumulators) == 104,
              "script particle field offsets");

// The particles of one system as parallel arrays of one length, so that each
// pass streams only what it needs. Optional arrays exist once turned on. One
// user at a time (main thread, the system's update job, or a geometry job);
// refCount is the only field several threads change.
class ParticleBuffer
{
public:
    static constexpr int kMaxSubEmitterAccumulators = 2;
    // Emission reserves ahead in whole blocks of particles.
    static constexpr size_t kEmissionReserveBlock = 64;

    ParticleBuffer();

    size_t Count() const { return position.size(); }

    // Capacity of every present array; contents kept.
    void Reserve(size_t capacity);
    // Capacity for count rounded up to a whole block.
    void ReserveForEmission(size_t count);
    // Sets every present array to count; short arrays grow to exactly count.
    // New elements are not initialised.
    void Resize(size_t count);
    void Swap(size_t i, size_t j);
    // Copies particle j over particle i.
    void CopyElement(size_t i, size_t j);
    // Copies the source's particles into [start, start + source count), which
    // the caller has sized; optional arrays follow this buffer's flags, the
    // axis and accumulator arrays only when asked.
    void AppendFrom(const ParticleBuffer& source, size_t start, bool includeAxis, bool includeAccumulators);

    // Called while the flag is clear; existing particles get (0, 1, 0).
    void EnableAxisOfRotation();
    // Zeroed; X and Y too when 3D rotation is on.
    void EnableAngularVelocity();
    // Zeroed rotationX/Y; with angular velocity on, all three angular arrays exist.
    void Enable3DRotation();
    // Zeroed.
    void EnableEmitterVelocity();
    // Arrays from the current count up to count are sized and zeroed; lowering
    // keeps the storage of the dropped arrays.
    void SetSubEmitterCount(int count);

    // A mode with bit 0 clear frees both collision lists.
    void SetCollisionEventMode(uint8_t mode);
    uint8_t GetCollisionEventMode() const { return collisionEventMode; }
    // Appended to the current list only while bit 0 of the mode is set.
    void AddCollisionEvent(const ParticleCollisionRecord& record);
    // The current list becomes the other one, emptied and freed; returns the
    // list filled last, to be delivered.
    const dynamic_array<ParticleCollisionRecord>& FlipCollisionEvents();
    dynamic_array<ParticleCollisionRecord>& GetCurrentCollisionEvents()
    {
        return collisionEvents[currentCollisionEvents];
    }
    // By bodyInstanceID; equal keys in any order.
    void SortCurrentCollisionEvents();

    // Records into elements [0, n) and back. The caller has turned on the axis
    // and two accumulator arrays and sized the buffer; angular velocities are
    // exchanged only where the arrays exist (written as 0, ignored when read
    // otherwise).
    void CopyFromRecords(const ScriptParticle* records, size_t n);
    void CopyToRecords(ScriptParticle* records, size_t n) const;

    // Shared ownership with render jobs: the holder that drops the count to 0
    // frees (Release returns true to it).
    void Retain() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    bool Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> emitterVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotationX;
    dynamic_array<float> rotationY;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocityX;
    dynamic_array<float> angularVelocityY;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    // Age as a percentage of the lifetime; above 100 the particle is dead.
    dynamic_array<float> agePercent;
    dynamic_array<float> invStartLifetime;
    // One emission carry per particle for each birth sub-emitter.
    dynamic_array<float> subEmitterAccumulators[kMaxSubEmitterAccumulators];
    dynamic_array<ParticleCollisionRecord> collisionEvents[2];
    uint32_t currentCollisionEvents;
    bool hasAxisOfRotation;
    bool hasAngularVelocity;
    bool has3DRotation;
    bool hasEmitterVelocity;
    uint8_t collisionEventMode;
    int32_t subEmitterCount;
    std::atomic<int32_t> refCount;

private:
    template <class Function>
    void ForEachPresentArray(Function&& function);
};
