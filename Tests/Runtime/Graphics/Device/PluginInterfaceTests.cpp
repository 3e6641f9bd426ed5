/*
 * Checks the registry that plugins find interfaces in, and the graphics interface's device-event
 * callbacks and renderer kind. The fixture creates the registry, registers the graphics interface
 * and hands it to the tests as m_Graphics; events then run from GfxDeviceEvent through the
 * registered callbacks into gPluginDeviceEvents. The callback list and the last announced device
 * type outlive a test, so teardown empties and resets them. The start-up test goes without the
 * fixture, because engine start-up has to create the registry itself.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Support/NativePlugins.h"
#include "Runtime/Player/Support/ShaderPropertyID.h"
#include "Support/LogCapture.h"

namespace
{
std::vector<std::pair<int, int>> gPluginDeviceEvents;

void RecordPluginDeviceEvent(const int eventType, const int rendererKind)
{
    gPluginDeviceEvents.emplace_back(eventType, rendererKind);
}

// A second address to tell registrations apart; it records nothing.
void OtherPluginDeviceEvent(int, int)
{
}

class PluginInterfaceTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry has to exist before the graphics interface can be put into it.
        CreatePluginInterfaceMap(nullptr);
        RegisterGraphicsPluginInterface(nullptr);
        ResetLastAnnouncedDeviceType();
        gPluginDeviceEvents.clear();
        m_Graphics = static_cast<GraphicsPluginInterface*>(
            GetPluginInterfaceRegistry().FindInterface(kGraphicsPluginInterfaceGUID));
        ASSERT_NE(m_Graphics, nullptr);
    }

    void TearDown() override
    {
        auto& list = EngineCallbackRegistry::Get().deviceEvent;
        // Unregistering shortens the list, so taking entry 0 until none is left reaches them all.
        while (list.GetNumRegistered() > 0)
            list.Unregister(list.GetCallback(0));
        DestroyPluginInterfaceMap(nullptr);
        ResetLastAnnouncedDeviceType();
    }

    GraphicsPluginInterface* m_Graphics = nullptr;
};
} // namespace

TEST_F(PluginInterfaceTests, TheRegistryKeepsTheFirstInterfaceOfAnIdentifier)
{
    PluginInterfaceRegistry& registry = GetPluginInterfaceRegistry();
    int first = 0;
    int second = 0;
    const PluginInterfaceGUID guid{1, 2};
    EXPECT_EQ(registry.FindInterface(guid), nullptr);
    registry.AddInterface(guid, &first);
    registry.AddInterface(guid, &second);
    EXPECT_EQ(registry.FindInterface(guid), &first);
    EXPECT_EQ(registry.FindInterface(PluginInterfaceGUID{2, 1}), nullptr);

    // The reference stays usable and the search finds nothing. Teardown destroys the map a second
    // time, which has to work too.
    DestroyPluginInterfaceMap(nullptr);
    EXPECT_EQ(registry.FindInterface(kGraphicsPluginInterfaceGUID), nullptr);
}

TEST_F(PluginInterfaceTests, RendererKindIsTheNullRendererUntilADeviceAnnouncesItself)
{
    EXPECT_EQ(m_Graphics->CurrentRendererKind(), 4u);
    m_Graphics->AddDeviceEventCallback(&RecordPluginDeviceEvent);

    int device = 0;
    GfxDeviceEvent(&device, 11, kGfxDeviceEventInitialize);
    EXPECT_EQ(m_Graphics->CurrentRendererKind(), 11u);
    GfxDeviceEvent(&device, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(m_Graphics->CurrentRendererKind(), 11u);
    // Initialize is event 0 and shutdown event 1; both arrive with the kind, which shutdown does
    // not reset.
    EXPECT_EQ(gPluginDeviceEvents, (std::vector<std::pair<int, int>>{{0, 11}, {1, 11}}));
}

TEST_F(PluginInterfaceTests, RemovingACallbackRemovesItsFirstRegistration)
{
    m_Graphics->AddDeviceEventCallback(&RecordPluginDeviceEvent);
    m_Graphics->AddDeviceEventCallback(&OtherPluginDeviceEvent);
    m_Graphics->AddDeviceEventCallback(&RecordPluginDeviceEvent);
    const auto& list = EngineCallbackRegistry::Get().deviceEvent;
    ASSERT_EQ(list.GetNumRegistered(), 3u);

    // From record, other, record the front entry goes and the rest move up; removing the last
    // match would leave record, other.
    m_Graphics->RemoveDeviceEventCallback(&RecordPluginDeviceEvent);
    EXPECT_EQ(list.GetNumRegistered(), 2u);
    EXPECT_EQ(list.GetCallback(0), &OtherPluginDeviceEvent);
    EXPECT_EQ(list.GetCallback(1), &RecordPluginDeviceEvent);

    m_Graphics->RemoveDeviceEventCallback([](int, int) {}); // not registered: nothing changes
    EXPECT_EQ(list.GetNumRegistered(), 2u);
}

TEST_F(PluginInterfaceTests, TheSixtyFifthCallbackIsRefused)
{
    for (int i = 0; i < 64; ++i)
        m_Graphics->AddDeviceEventCallback(&RecordPluginDeviceEvent);
    LogCapture capture;
    m_Graphics->AddDeviceEventCallback(&OtherPluginDeviceEvent);

    const auto& list = EngineCallbackRegistry::Get().deviceEvent;
    EXPECT_EQ(list.GetNumRegistered(), 64u);
    // The refused callback must not have overwritten an earlier entry.
    for (uint32_t i = 0; i < list.GetNumRegistered(); ++i)
        EXPECT_EQ(list.GetCallback(i), &RecordPluginDeviceEvent);
    EXPECT_NE(capture.Text().find("Callback registration failed. Increase kMaxCallback."), std::string::npos);
}

TEST(GraphicsDeviceStartUpTests, StartUpCreatesTheRegistryWithTheGraphicsInterfaceAndThePropertyNames)
{
    InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
    const auto* const graphics =
        static_cast<GraphicsPluginInterface*>(GetPluginInterfaceRegistry().FindInterface(kGraphicsPluginInterfaceGUID));
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->CurrentRendererKind(), 4u);
    // Scripts intern property names through the device layer's table.
    EXPECT_EQ(ShaderPropertyToID("_MainTex"), 0);
    // _Time carries bit 30 on top of its number 70, while _MainTex is plain 0.
    EXPECT_EQ(uint32_t(ShaderPropertyToID("_Time")), 0x40000000u | 70);

    ShutdownEngineRuntime();
    EXPECT_EQ(GetPluginInterfaceRegistry().FindInterface(kGraphicsPluginInterfaceGUID), nullptr);
    EXPECT_EQ(ShaderPropertyToID("_MainTex"), -1);
    // Both hooks are global, so they are cleared for the tests that follow.
    SetShaderPropertyNameHook(nullptr);
    SetPluginEventDeviceHooks(PluginEventDeviceHooks{});
}
