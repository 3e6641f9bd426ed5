#include <gtest/gtest.h>

#include <string>

#include "Support/ProcessRun.h"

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
