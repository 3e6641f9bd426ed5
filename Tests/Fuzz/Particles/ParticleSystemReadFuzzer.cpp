// Reads arbitrary bytes as a stored particle system through the plain, swapped
// and converting reads (the current layout and the version-1 one), then counts
// emission and evaluates the curves and gradients of what the read accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystemTransfer.h"
#include "Tests/Fuzz/Serialize/FuzzReadKinds.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

namespace
{
struct GameObjectPointer
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<GameObject>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

// The stored form of class 198 without the object around it.
struct StoredParticleSystem
{
    GameObjectPointer gameObject;
    ParticleSystemSettings settings;
    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    ParticleDrawModules draw;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    CollisionModule collision;
    SubModule sub;

    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        ParticleSystemSerializedData data{settings,        initial, shape,          emission,      draw,      velocity,
                                          inheritVelocity, force,   externalForces, clampVelocity, collision, sub};
        TransferParticleSystemData(transfer, data);
    }
};

// The current tree stored as version 1 (the system and its modules).
void StoreTreeAsVersion1(TypeTree& tree)
{
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        if (tree.GetNodes()[i].m_Level <= 1)
            tree.GetNodes()[i].m_Version = 1;
    }
}

void ReadInto(StoredParticleSystem& system, const uint8_t selector, const std::vector<uint8_t>& bytes,
              const size_t blockSize)
{
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    ReadStoredKind(system, selector % 4, (selector & 4) != 0, cacher, bytes.size(),
                   selector % 4 == 3 ? &StoreTreeAsVersion1 : nullptr);
}

// Uses what was read the way a frame would.
void Exercise(StoredParticleSystem& system)
{
    const ParticleSystemSettings& settings = system.settings;
    // The consistency steps bound the cycle length and keep the speed from
    // going negative (a stored NaN speed stays NaN and simulates nothing).
    if (!(settings.lengthInSec >= 0.1f && settings.lengthInSec <= 100000.0f) || settings.speed < 0.0f)
        __builtin_trap();
    if (system.emission.data.GetBurstCount() > EmissionData::kMaxBursts)
        __builtin_trap();

    volatile float sink = 0.0f;
    EmissionState state{0.0f, 0.0f};
    for (int i = 0; i <= 4; ++i)
    {
        int32_t rateCount = 0;
        const float t = settings.lengthInSec * float(i) * 0.25f;
        sink = sink + float(CountEmission(state, rateCount, system.emission.random, system.emission.data,
                                          Vector3f(1.0f, 0.0f, 0.0f), t - 0.02f, t, 0.02f, settings.lengthInSec));
    }
    const StoredParticleSystem& read = system;
    for (const MinMaxCurve* curve :
         {&settings.startDelay, &read.initial.startLifetime, &read.initial.startSpeed, &read.initial.startSize,
          &read.collision.bounce, &read.collision.dampen, &read.collision.energyLossOnCollision,
          &read.inheritVelocity.m_Curve, &read.emission.data.rate})
    {
        for (const float t : {0.0f, 0.5f, 1.0f})
            sink = sink + curve->Evaluate(t, 0.5f);
    }
    for (const float t : {0.0f, 0.5f, 1.0f})
    {
        sink = sink + float(system.initial.startColor.Evaluate(128, t));
        sink = sink + float(system.draw.color.gradient.Evaluate(128, t));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t selector = input[0];
    const size_t blockSize = size_t(4) << (input[1] % 8);
    const std::vector<uint8_t> bytes(input + 2, input + size);
    StoredParticleSystem system;
    ReadInto(system, selector, bytes, blockSize);
    Exercise(system);
    return 0;
}
