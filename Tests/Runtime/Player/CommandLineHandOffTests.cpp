/*
 * Checks when the command line is stored relative to the process-wide initialisation, and which
 * flags the stored options switch. A probe registered through the hand-off's callback looks up an
 * option while initialisation runs and leaves what it saw in file-level variables, which the tests
 * compare with lookups made after the hand-off. The option store and those variables outlive a
 * single test, so the fixture resets them around each case.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Player/EngineRuntime.h"

namespace
{
// What the engine's initialisation callbacks saw of the command line.
int gHandOffInits = 0;
bool gBatchModeDuringInit = false;

// Handed to InitCommandLineArguments, which has to call it before the initialisation callbacks
// run; registered any later, the lambda would miss that pass and the count would stay 0.
void RegisterHandOffProbe()
{
    RegisterInitCleanupCallbacks(
        [](void*)
        {
            ++gHandOffInits;
            gBatchModeDuringInit = HasCommandLineArgument("batchmode");
        },
        nullptr, 0, nullptr);
}

class CommandLineHandOffTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As at process start: nothing stored yet.
        ParseCommandLineArguments(0, nullptr);
        gHandOffInits = 0;
        gBatchModeDuringInit = false;
        m_StackTraceLogType = GetStackTraceLogType();
    }
    void TearDown() override
    {
        // Ends the once-only initialisation, so that the next test's hand-off can run its probe
        // again.
        ShutdownEngineRuntime();
        ParseCommandLineArguments(0, nullptr);
        SetStackTraceLogType(m_StackTraceLogType);
    }

    int m_StackTraceLogType = 0;
};

TEST_F(CommandLineHandOffTests, OptionsAreStoredOnlyAfterTheEnginesInitialisation)
{
    char program[] = "deroz-player";
    char batchMode[] = "-BATCHMODE";
    char* arguments[] = {program, batchMode, nullptr};
    InitCommandLineArguments(2, arguments, &RegisterHandOffProbe);
    EXPECT_EQ(gHandOffInits, 1);
    EXPECT_FALSE(gBatchModeDuringInit) << "the store is still empty while the initialisation runs";
    EXPECT_TRUE(HasCommandLineArgument("batchmode")) << "names match without regard to case";
    EXPECT_FALSE(IsHumanControllingUs());
}

TEST_F(CommandLineHandOffTests, NoArgumentsLeaveTheFlagsClearAndTheStackTraceLogType)
{
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    char program[] = "deroz-player";
    char* arguments[] = {program, nullptr};
    InitCommandLineArguments(1, arguments);
    EXPECT_TRUE(IsHumanControllingUs()) << "neither batch mode nor automated mode";
    EXPECT_FALSE(IsRunningNativeTests());
    EXPECT_EQ(GetStackTraceLogType(), kStackTraceLogScriptOnly);
}

TEST_F(CommandLineHandOffTests, ASecondHandOffOnlyReplacesTheArguments)
{
    char program[] = "deroz-player";
    char batchMode[] = "-batchmode";
    char automated[] = "-automated";
    char* first[] = {program, batchMode, nullptr};
    char* second[] = {program, automated, nullptr};
    InitCommandLineArguments(2, first, &RegisterHandOffProbe);
    // The probe is passed again, yet the count stays at 1. The two argument lists share no option,
    // so a store that merged them would still report batchmode.
    InitCommandLineArguments(2, second, &RegisterHandOffProbe);
    EXPECT_EQ(gHandOffInits, 1) << "the process-wide initialisation runs once";
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(HasCommandLineArgument("automated"));
    EXPECT_FALSE(IsHumanControllingUs());
}
} // namespace
