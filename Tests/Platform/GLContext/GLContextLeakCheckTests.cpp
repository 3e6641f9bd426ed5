#include <gtest/gtest.h>

#include <string>

#include "Support/ProcessRun.h"
#include "Tests/Support/TestPaths.h"

// The child inherits the suite's sanitizer settings, as every player the tests
// start does.
TEST(GLContextLeakCheckTests, TheGLDriverLeavesNothingToReportAndAnEngineLeakStillFailsTheProcess)
{
    const ProcessRun clean = RunShellCommand(std::string(DEROZ_GL_LEAK_PROBE) + " 2>&1");
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    EXPECT_EQ(clean.output.find("LeakSanitizer"), std::string::npos) << clean.output;

    const ProcessRun leaking = RunShellCommand(std::string(DEROZ_GL_LEAK_PROBE) + " -leak-engine-memory 2>&1");
    EXPECT_NE(leaking.output.find("LeakSanitizer"), std::string::npos) << leaking.output;
    EXPECT_NE(leaking.output.find("GLLeakProbeMain.cpp"), std::string::npos) << leaking.output;
    EXPECT_NE(leaking.exitCode, 0) << leaking.output;
}

// A module loaded with dlopen (the GL driver is one) whose thread-local block
// starts 16 bytes into a page (with the smallest redzones a large heap block
// starts there; the driver's small one lands there in some programs): with the
// settings of a player a test starts, the exit-time leak check does not die in
// its thread tracer.
TEST(GLContextLeakCheckTests, AModulesThreadLocalBlockSixteenBytesIntoAPageLeavesTheLeakCheckWhole)
{
    const ProcessRun run =
        RunShellCommand(std::string(kStartedPlayerSanitizerSettings) + ":redzone=16:max_redzone=16 " +
                        DEROZ_GL_LEAK_PROBE + " -thread-local-block 2>&1");
    EXPECT_NE(run.output.find("thread-local block at page offset 16\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}
