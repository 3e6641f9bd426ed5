// The graphics start-up stage refusing a device below the minimum version.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"

TEST(GraphicsStartUpTests, AnUnsupportedGpuFailsTheStageWithItsReasonBeforeAnyManagerIsRead)
{
    InitializeEngineRuntime();
    CreatePathNamePersistentManager();
    InitializeEngine();
    {
        // Gone before the engine runtime that its allocations belong to.
        RecordingGfxDevice device(kGfxRendererOpenGLES3x);
        // The device is a local and only its address is handed over, so it has to be taken out
        // again before this block ends.
        SetGfxDevice(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        SetGraphicsCapsText(caps.rendererText, "Mali-400");
        // The level says ES 3 while the version says 2.0, and the expected refusal quotes the
        // version.
        caps.gles.level = kGLESLevelES3;
        caps.gles.majorVersion = 2;
        caps.gles.minorVersion = 0;
        // Value-initialised, so the GPU check is the only hook set.
        PlayerLifecycleHooks hooks{};
        hooks.checkGpuSupport = &CheckGraphicsMinimumVersion;
        SetPlayerLifecycleHooks(hooks);

        LogCapture log;
        EXPECT_FALSE(PlayerInitEngineGraphics());
        const std::string expected = "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. Your GPU "
                                     "(Mali-400) or OpenGL ES drivers only supports OpenGL 2.0\n";
        const std::string text = log.Text();
        // The last thing the stage prints: no manager was read after the check.
        EXPECT_TRUE(text.ends_with(expected)) << text;
        // Equal first and last positions mean a single occurrence. Both would also be equal if the
        // text were absent, which the check above covers.
        EXPECT_EQ(text.find("GPU not supported"), text.rfind("GPU not supported")) << "printed once";

        SetPlayerLifecycleHooks(PlayerLifecycleHooks{});
        // Cleanup runs while the device is still set. Afterwards the device is removed and the
        // shared caps are reset, so later tests do not find this GPU's values.
        PlayerCleanup(true);
        SetGfxDevice(nullptr);
        ResetGraphicsCapsForTests();
    }
    ShutdownEngineRuntime();
}
