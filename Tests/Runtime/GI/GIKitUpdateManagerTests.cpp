/*
 * Drives the update manager through its public calls and reads back its objects, lights,
 * environment, command log and probe output. Cores are made by hand, turned into systems or probe
 * sets by the manager, and then added by command. Until the first Update a command has taken
 * effect when its call returns; after that a worker carries commands out, so FlushCommands has to
 * come before any result is read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "Platform/GIKit/GIKitUpdateManager.h"

namespace
{
// A kit manager without a thread group: commands run at once until the first
// update starts its worker.
class KitManager
{
public:
    // The manager is constructed in place in 16-byte aligned memory from the kit's own allocator,
    // so it must be ended through Release, as the destructor does, and not with delete.
    KitManager()
        : manager(new (GIKit::Allocate(sizeof(GIKit::MultithreadCpuUpdateManager), 16, "test"))
                      GIKit::MultithreadCpuUpdateManager(GIKit::UpdateManagerProperties(), nullptr))
    {
    }
    ~KitManager() { manager->Release(); }
    GIKit::MultithreadCpuUpdateManager* operator->() { return manager; }

    GIKit::MultithreadCpuUpdateManager* manager;
};

// Writes just the header fields these tests need: width at byte 16, height at 20, output count at
// 24 and the first GUID byte at 32. memcpy places the integers in the byte header without relying
// on its alignment.
GIKit::RadSystemCore SystemCore(const uint8_t guidByte, const int32_t width, const int32_t height,
                                const int32_t outputCount)
{
    GIKit::RadSystemCore core;
    std::memcpy(core.header + 16, &width, 4);
    std::memcpy(core.header + 20, &height, 4);
    std::memcpy(core.header + 24, &outputCount, 4);
    core.header[32] = guidByte;
    return core;
}
} // namespace

TEST(GIKitUpdateManagerTest, SystemsComeFromTheirCores)
{
    KitManager manager;
    const GIKit::RadSystemCore core = SystemCore(0x42, 16, 8, 2);
    GIKit::CpuSystem* const system = manager->AllocateSystem(&core, nullptr, nullptr, 1);
    ASSERT_NE(system, nullptr);
    Hash128 guid;
    // Only the first byte is set, matching the single GUID byte that SystemCore writes.
    guid.hashData.bytes[0] = 0x42;
    EXPECT_EQ(system->description.guid, guid);
    EXPECT_EQ(system->description.outputWidth, 16);
    EXPECT_EQ(system->description.outputHeight, 8);
    // The core's output count of 2 is what is expected to show up as a directional system.
    EXPECT_TRUE(system->description.directional);
    EXPECT_EQ(manager->AllocateSystem(nullptr, nullptr, nullptr, 1), nullptr);
    // Without a worker the command runs before the call returns.
    EXPECT_TRUE(manager->AddSystem(system));
    // The manager keeps the very object it was given, so the lookup returns the same pointer. Do
    // not use `system` after the removal below.
    EXPECT_EQ(manager->FindSystem(guid), system);
    EXPECT_FALSE(manager->AddSystem(nullptr));
    manager->RemoveSystem(guid, false);
    EXPECT_EQ(manager->GetSystemCount(), 0);
}

TEST(GIKitUpdateManagerTest, CommandsAreLoggedInOrder)
{
    KitManager manager;
    GIKit::LightRecord light;
    // No system or probe set exists here: commands are logged whether or not there is an object
    // for them to act on.
    manager->UpdateLight(Hash128(1, 1), light, true, true, 0, 1);
    manager->RemoveLight(Hash128(1, 1));
    manager->SetUpdateCounterOfEveryObject(-1);
    manager->EnvironmentChanged();
    const GIKit::CommandType expected[] = {GIKit::CommandType::UpdateLight, GIKit::CommandType::RemoveLight,
                                           GIKit::CommandType::SetUpdateCounter,
                                           GIKit::CommandType::EnvironmentChanged};
    ASSERT_EQ(manager->GetCommandLogSize(), 4u);
    // Names are compared instead of raw enum values, so a mismatch prints which command was found.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(GIKit::GetCommandTypeName(manager->GetCommandLog()[i].type),
                     GIKit::GetCommandTypeName(expected[i]));
    EXPECT_EQ(manager->GetCommandLog()[0].guid, Hash128(1, 1));
    EXPECT_EQ(manager->CountLoggedCommands(GIKit::CommandType::RemoveLight), 1u);
    manager->ClearCommandLog();
    EXPECT_EQ(manager->GetCommandLogSize(), 0u);
}

TEST(GIKitUpdateManagerTest, ALogNeverClearedKeepsItsLatestCommandsInOrderAndStaysBounded)
{
    // A player logs an update a frame and never clears the log.
    KitManager manager;
    constexpr size_t kLimit = GIKit::MultithreadCpuUpdateManager::kCommandLogLimit;
    // Passes the limit several times over, so that old entries have to be dropped repeatedly and
    // not just once.
    constexpr uint64_t kCommands = 3 * kLimit + 5;
    // The light does not exist, so the command changes nothing; its GUID carries the running
    // number that identifies the entry later.
    for (uint64_t i = 0; i < kCommands; ++i)
        manager->RemoveLight(Hash128(i, 0));
    const size_t size = manager->GetCommandLogSize();
    // Entries may be dropped in bulk, so the size is held to a range, from half the limit up to
    // the limit, and not to an exact value.
    ASSERT_GE(size, kLimit / 2);
    ASSERT_LE(size, kLimit);
    // The log must be the unbroken tail of the sequence. With 29 commands and 6 entries kept,
    // entry 0 would carry number 23 and entry 5 number 28.
    for (size_t i = 0; i < size; ++i)
        ASSERT_EQ(manager->GetCommandLog()[i].guid, Hash128(kCommands - size + i, 0)) << "entry " << i;
}

TEST(GIKitUpdateManagerTest, LightsEnvironmentAndParameters)
{
    KitManager manager;
    GIKit::LightRecord light;
    light.type = GIKit::kLightTypeSpot;
    light.range = 5.0f;
    manager->UpdateLight(Hash128(7, 0), light, false, true, 0, 1);
    light.range = 6.0f;
    // The second update with the same GUID replaces the stored record: the count stays 1 and the
    // range reads 6.
    manager->UpdateLight(Hash128(7, 0), light, false, true, 0, 1);
    ASSERT_EQ(manager->GetLightCount(), 1);
    EXPECT_EQ(manager->FindLight(Hash128(7, 0))->record.range, 6.0f);
    manager->RemoveLight(Hash128(7, 0));
    // Removing a light that is not there has to be harmless.
    manager->RemoveLight(Hash128(8, 0));
    EXPECT_EQ(manager->GetLightCount(), 0);

    // The environment takes a copy; clearing another GUID leaves it.
    std::vector<uint8_t> texels(2 * 2 * 96, 9);
    manager->SetEnvironment(Hash128(0, 8), 2, texels.data());
    // Changing the source after the call shows that the manager reads its own copy: its first byte
    // is still 9.
    texels[0] = 1;
    ASSERT_NE(manager->GetEnvironmentTexels(), nullptr);
    EXPECT_EQ(manager->GetEnvironmentTexels()[0], 9);
    manager->ClearEnvironment(Hash128(1, 8));
    EXPECT_EQ(manager->GetEnvironmentResolution(), 2);
    manager->ClearEnvironment(Hash128(0, 8));
    EXPECT_EQ(manager->GetEnvironmentTexels(), nullptr);

    // A parameter reaches the object of its GUID; without one nothing happens.
    const GIKit::RadSystemCore core = SystemCore(3, 4, 4, 1);
    GIKit::CpuSystem* const system = manager->AllocateSystem(&core, nullptr, nullptr, 1);
    manager->AddSystem(system);
    manager->SetParameter(GIKit::ObjectKind::System, system->description.guid, GIKit::ObjectParameter::EnvironmentGuid,
                          Hash128(0, 8));
    // The GUID is right but the kind is not. The system must keep its environment, so the lookup
    // has to go by kind as well as by GUID.
    manager->SetParameter(GIKit::ObjectKind::ProbeSet, system->description.guid,
                          GIKit::ObjectParameter::EnvironmentGuid, Hash128(5, 5));
    EXPECT_EQ(system->environmentGuid, Hash128(0, 8));

    // Worker properties count only with a sixth field above 0.
    GIKit::UpdateManagerWorkerProperties properties;
    properties.mode = 2;
    properties.fixedPointScale = 0.0f;
    // With fixedPointScale at 0 the whole set is ignored, mode included, and the earlier mode 1
    // remains. Raising it to 1 lets the same mode 2 through.
    manager->SetWorkerProperties(properties);
    EXPECT_EQ(manager->GetWorkerProperties().mode, 1);
    properties.fixedPointScale = 1.0f;
    properties.bounceScale = 0.5f;
    manager->SetWorkerProperties(properties);
    EXPECT_EQ(manager->GetWorkerProperties().mode, 2);
    EXPECT_EQ(manager->GetWorkerProperties().bounceScale, 0.5f);
}

// Probe sets write 27 coefficients per probe from their output address;
// update counters stop the solve when they run out, -1 never does.
TEST(GIKitUpdateManagerTest, ProbeSetsWriteTheirRecordsWhileTheirCounterLasts)
{
    KitManager manager;
    GIKit::RadProbeSetCore core;
    core.header[16] = 0x11;
    // Four floats per probe, so the second probe's position starts at positions + 4.
    const float positions[8] = {1, 2, 3, 1, 4, 5, 6, 1};
    // Room for three probes, though only two are solved. The output address starts one probe in,
    // so the first 27 floats keep their -1 unless something writes ahead of that address.
    std::vector<float> output(3 * GIKit::kProbeCoefficientCount, -1.0f);
    // Without an output address there is no probe set.
    EXPECT_EQ(manager->AllocateProbeSet(&core, 0, positions, 2, 9, nullptr), nullptr);
    GIKit::CpuProbeSet* const probeSet = manager->AllocateProbeSet(&core, 0, positions, 2, 9, output.data() + 27);
    ASSERT_NE(probeSet, nullptr);
    EXPECT_EQ(probeSet->guid, GIKit::GetProbeSetGuid(core));
    manager->AddProbeSet(probeSet);
    // Has to follow AddProbeSet, since it reaches the objects the manager holds at that point. A
    // counter of 1 pays for one solve.
    manager->SetUpdateCounterOfEveryObject(1);
    manager->Update();
    // The update has started the worker, so the output may be read only once the flush has
    // returned.
    manager->FlushCommands();
    EXPECT_EQ(output[0], -1.0f);
    // Index 53 is the first probe's last coefficient and index 54 the second probe's first, which
    // checks both sides of the border between them.
    EXPECT_EQ(output[27 + 26], GIKit::MultithreadCpuUpdateManager::SolvedProbeCoefficient(positions, 26, 0, 1));
    EXPECT_EQ(output[54], GIKit::MultithreadCpuUpdateManager::SolvedProbeCoefficient(positions + 4, 0, 0, 1));
    // A marker the solver would overwrite: it survives the next update because the counter has run
    // out.
    output[27] = -2.0f;
    manager->Update();
    manager->FlushCommands();
    EXPECT_EQ(output[27], -2.0f);
    manager->SetUpdateCounterOfEveryObject(-1);
    manager->Update();
    manager->FlushCommands();
    // The last argument is 3, not 2: the update that solved nothing still counted.
    EXPECT_EQ(output[27], GIKit::MultithreadCpuUpdateManager::SolvedProbeCoefficient(positions, 0, 0, 3));
    EXPECT_TRUE(manager->IsWorkerRunning());
    manager->RemoveProbeSet(probeSet->guid, false);
    // With the worker running the removal is only queued, so the count is read after a flush.
    manager->FlushCommands();
    EXPECT_EQ(manager->GetProbeSetCount(), 0);
}
