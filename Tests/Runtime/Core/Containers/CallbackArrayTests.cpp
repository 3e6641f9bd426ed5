/*
 * Registers plain functions in a CallbackArray and checks the order in which Invoke calls them and
 * what happens past 64 entries. The functions report through static variables, so a test resets
 * the counters it relies on before invoking.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Support/LogCapture.h"

namespace
{
int s_Calls[3];
int s_Order = 0;

void First(int value)
{
    // The running number makes the stored value show the position: Invoke(10) leaves 10 here and
    // 11 in Second, and the reverse order would swap them.
    s_Calls[0] = value + s_Order++;
}

void Second(int value)
{
    s_Calls[1] = value + s_Order++;
}

void Counter(int)
{
    ++s_Calls[2];
}
} // namespace

TEST(CallbackArrayTests, CallsEntriesInRegistrationOrder)
{
    CallbackArray<void (*)(int)> callbacks;
    s_Order = 0;
    ASSERT_TRUE(callbacks.Register(First));
    ASSERT_TRUE(callbacks.Register(Second));
    callbacks.Invoke(10);
    EXPECT_EQ(s_Calls[0], 10);
    EXPECT_EQ(s_Calls[1], 11);
}

TEST(CallbackArrayTests, SixtyFifthRegistrationIsLoggedAndDropped)
{
    CallbackArray<void (*)(int)> callbacks;
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(callbacks.Register(Counter));
    LogCapture capture;
    EXPECT_FALSE(callbacks.Register(Counter));
    EXPECT_EQ(callbacks.GetNumRegistered(), 64u);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Entries()[0].text.find("Callback registration failed. Increase kMaxCallback."),
              std::string::npos);

    s_Calls[2] = 0;
    callbacks.Invoke(0);
    EXPECT_EQ(s_Calls[2], 64);
}
