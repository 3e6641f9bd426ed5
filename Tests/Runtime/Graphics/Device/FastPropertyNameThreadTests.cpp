#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Graphics/Device/FastPropertyName.h"

// The main thread interns names while other threads read names of indices,
// the count and hash lookups: readers take the table's shared lock, so this
// runs clean under ThreadSanitizer.
TEST(FastPropertyNameThreadTests, ReadersRunWhileTheMainThreadInterns)
{
    FastPropertyName::InitializeNameTable();
    constexpr int kNameCount = 3000;
    const int base = FastPropertyName::GetUserNameCount();
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};

    const auto reader = [&](const int seed)
    {
        int index = seed;
        while (!done.load(std::memory_order_acquire))
        {
            const int count = FastPropertyName::GetUserNameCount();
            FastPropertyName name;
            name.index = count > 0 ? index % count : -1;
            const char* const text = name.GetName();
            // Names are "_P<k>" at base + k: a resolved index reads its own name.
            if (name.index >= base && std::string(text) != "_P" + std::to_string(name.index - base))
                mismatches.fetch_add(1);
            if (index % 64 == 0)
                FindPropertyByNameHash(ComputePropertyNameHash(text));
            index += 7;
        }
    };
    std::vector<std::thread> readers;
    for (int seed = 0; seed < 3; ++seed)
        readers.emplace_back(reader, seed);

    for (int i = 0; i < kNameCount; ++i)
        EXPECT_EQ(FastPropertyName::InternName(("_P" + std::to_string(i)).c_str()), base + i);
    done.store(true, std::memory_order_release);
    for (std::thread& thread : readers)
        thread.join();

    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(FastPropertyName::GetUserNameCount(), base + kNameCount);
    FastPropertyName::CleanupNameTable();
}
