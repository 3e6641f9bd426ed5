/*
 * Copies and releases one heap string on four threads at once and checks that its reference count
 * ends where it began.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Objects/Strings/ConstantString.h"

namespace
{

// Names read on the loading thread are copied and released on the main thread.
TEST(ConstantStringConcurrencyTests, HoldersOnSeveralThreadsShareOneCountedCopy)
{
    ConstantString shared;
    shared.assign("Enemy", MemoryLabel::BaseObject);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&shared]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    // Each pass takes two more references, by copy and by assignment, and drops
                    // both at the end of the scope; 80000 passes must leave only the one of
                    // shared.
                    ConstantString copy(shared);
                    ConstantString other;
                    other = copy;
                    ASSERT_STREQ(other.c_str(), "Enemy");
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.GetReferenceCount(), 1u);
}

} // namespace
