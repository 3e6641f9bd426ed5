#include <gtest/gtest.h>

#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/MeshCollision/MeshCollisionData.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"
#include "Support/LogCapture.h"

namespace
{
// The animation module's stand-in: the renderer classes register their
// bindings with it while they initialise.
class NullAnimation : public IAnimation
{
public:
    void RegisterAnimationBinding(int32_t, int32_t, IAnimationBinding*) override {}
};

// Stand-ins for the modules' interface objects: the slots only store them.
struct FakeModuleObjects
{
    NullAnimation animation;
    int enlighten;
    int imgui;
    int textRendering;
};

// Static storage keeps the addresses valid for as long as any slot can hold them.
FakeModuleObjects gFakeModules;

// Turns the address of a plain int into an interface pointer. The result may be stored and
// compared, but a virtual call through it would be undefined, since no such object lives there.
// The animation module is called during start-up and is therefore a real object instead.
template <class Interface>
Interface* Fake(int& object)
{
    return reinterpret_cast<Interface*>(&object);
}

// Every module but audio, the particle system, 2D and 3D physics (their own
// modules register themselves).
void InitializeFakeModules()
{
    SetIAnimation(&gFakeModules.animation);
    SetIEnlighten(Fake<IEnlighten>(gFakeModules.enlighten));
    SetIIMGUI(Fake<IIMGUI>(gFakeModules.imgui));
    SetITextRendering(Fake<TextRendering::ITextRendering>(gFakeModules.textRendering));
}

// Has to null the same slots that InitializeFakeModules fills, or the check after CleanupEngine
// fails.
void CleanupFakeModules()
{
    SetIAnimation(nullptr);
    SetIEnlighten(nullptr);
    SetIIMGUI(nullptr);
    SetITextRendering(nullptr);
}

// Reads the registry as an array of 15 pointers, so it covers slots that have no getter in these
// tests. The static_assert stops the build when the registry's size changes, as a reminder to
// adjust both uses of 15.
bool AllSlotsNull()
{
    const ModuleInterfaceRegistry& slots = GetModuleInterfaceRegistry();
    const void* const* const first = reinterpret_cast<const void* const*>(&slots);
    static_assert(sizeof(ModuleInterfaceRegistry) == 15 * sizeof(void*));
    for (int index = 0; index < 15; ++index)
    {
        if (first[index] != nullptr)
            return false;
    }
    return true;
}

class ModuleRegistryTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
        callbacks.initialize.Register(&InitializeFakeModules);
        callbacks.cleanup.Register(&CleanupFakeModules);
        InitializeEngineRuntime();
    }

    void TearDown() override
    {
        // The runtime goes down while the callbacks are still registered, mirroring SetUp, which
        // registers them before bringing it up.
        ShutdownEngineRuntime();
        ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
        callbacks.initialize.Unregister(&InitializeFakeModules);
        callbacks.cleanup.Unregister(&CleanupFakeModules);
    }
};
} // namespace

TEST_F(ModuleRegistryTests, StartUpFillsThePresentModulesAndShutdownEmptiesEverySlot)
{
    // Initialising the runtime in SetUp fills nothing; that is left to InitializeEngine.
    EXPECT_TRUE(AllSlotsNull());

    InitializeEngine();
    EXPECT_NE(GetIAudio(), nullptr);
    EXPECT_NE(GetIParticleSystem(), nullptr);
    EXPECT_NE(GetIPhysics2D(), nullptr);
    EXPECT_NE(GetIPhysics(), nullptr);
    // Comparing with the fake's own address shows that the registered callback filled this slot.
    EXPECT_EQ(GetITextRendering(), Fake<TextRendering::ITextRendering>(gFakeModules.textRendering));
    // The slots without a module in this system stay empty.
    EXPECT_EQ(GetIReservedModule1(), nullptr);
    EXPECT_EQ(GetIReservedModule5(), nullptr);
    EXPECT_EQ(GetStereoDevice(), nullptr);

    CleanupEngine();
    EXPECT_TRUE(AllSlotsNull());
}

TEST_F(ModuleRegistryTests, AnAbsentModuleLeavesItsSlotNullAndItsFeatureIsSkippedQuietly)
{
    InitializeEngine();
    // A build without 3D physics: its slot stays empty.
    SetIPhysics(nullptr);

    LogCapture capture;
    MeshCollisionData collision;
    // The address of an int serves as a non-null mesh. This holds only while the mesh is not read,
    // which is part of what the test relies on with the physics slot empty.
    int meshStandIn = 0;
    Mesh* const mesh = reinterpret_cast<Mesh*>(&meshStandIn);
    // Both flags are set so that the triangle and the convex request each meet the empty slot.
    collision.PrepareForUsage(mesh, MeshCollisionData::kNeedsTriangleMesh | MeshCollisionData::kNeedsConvexMesh);
    EXPECT_EQ(collision.GetTriangleMesh(mesh), nullptr);
    EXPECT_EQ(collision.GetConvexMesh(mesh), nullptr);
    collision.Release();
    EXPECT_TRUE(capture.Entries().empty()) << capture.Text();

    CleanupEngine();
}
