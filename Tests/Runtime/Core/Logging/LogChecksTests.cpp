/*
 * Checks that the macros which log and return early write the same entries as the plain log
 * macros, and that they return only when their condition holds. Small functions wrap one macro
 * each, and a constant after each function gives the line its entry must carry.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Support/LogCapture.h"

namespace
{

// The entries carry the caller's line: each constant counts back to its check.
void ErrorCheck(const bool fail, int& reached)
{
    ErrorAndReturnIf(fail, "error check");
    // Reached only if the check let the function go on, so the counter tells an early return from
    // a normal one.
    ++reached;
}
constexpr int kErrorCheckLine = __LINE__ - 3;

int ErrorValueCheck(const bool fail)
{
    ErrorAndReturnValueIf(fail, "error value check", -1);
    return 1;
}
constexpr int kErrorValueCheckLine = __LINE__ - 3;

void WarningCheck(const bool fail, int& reached)
{
    WarningAndReturnIf(fail, std::string("warning check"));
    ++reached;
}
constexpr int kWarningCheckLine = __LINE__ - 3;

int WarningValueCheck(const bool fail)
{
    WarningAndReturnValueIf(fail, "warning value check", -1);
    return 1;
}
constexpr int kWarningValueCheckLine = __LINE__ - 3;

void Invariant(const int value)
{
    DebugAssert(value > 0);
}
// Counts back 2 lines, not 3, as the check is the last statement. Adding or removing lines in
// between means changing the offset.
constexpr int kInvariantLine = __LINE__ - 2;

// What the plain log macros write for the same message, mode and line.
std::string Expected(const char* message, const int mode, const int line)
{
    // Collects the reference entry in its own capture, opened while the caller's may still be
    // active.
    LogCapture capture;
    LogMessageString(message, mode, line);
    return capture.Text();
}

TEST(LogChecksTests, AFailedCheckLogsAsThePlainMacrosDoAndReturns)
{
    int reached = 0;
    {
        LogCapture capture;
        ErrorCheck(true, reached);
        WarningCheck(true, reached);
        EXPECT_EQ(ErrorValueCheck(true), -1);
        EXPECT_EQ(WarningValueCheck(true), -1);
        EXPECT_EQ(capture.Text(), Expected("error check", kLogModeError, kErrorCheckLine) +
                                      Expected("warning check", kLogModeWarning, kWarningCheckLine) +
                                      Expected("error value check", kLogModeError, kErrorValueCheckLine) +
                                      Expected("warning value check", kLogModeWarning, kWarningValueCheckLine));
    }
    // Both void checks returned before their increment. The two passing calls below then raise the
    // counter to 2.
    EXPECT_EQ(reached, 0);

    LogCapture capture;
    ErrorCheck(false, reached);
    WarningCheck(false, reached);
    EXPECT_EQ(ErrorValueCheck(false), 1);
    EXPECT_EQ(WarningValueCheck(false), 1);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(reached, 2);
}

TEST(LogChecksTests, ABrokenInvariantLogsAnAssertEntryInDebugBuildsOnly)
{
    LogCapture capture;
    Invariant(1);
    EXPECT_EQ(capture.Text(), "");
    Invariant(0);
#ifndef NDEBUG
    // The entry quotes the condition as written in the source, and the function returns normally
    // after logging it.
    EXPECT_EQ(capture.Text(), Expected("Invariant failed: value > 0", kLogModeAssert, kInvariantLine));
#else
    EXPECT_EQ(capture.Text(), "");
#endif
}

} // namespace
