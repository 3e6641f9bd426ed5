/*
 * Fills the keyword registry to its limit of 128 and checks that one more name shares the last
 * index and is reported a single time. Logging callbacks run before the registry is set up, and
 * are cleaned up after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Support/LogCapture.h"

TEST(ShaderKeywordLimitTests, The129thNameAliasesIndex127AndLogsOnce)
{
    // The once-logged message registry.
    RegisterLoggingInitCleanup();
    ExecuteInitializeCallbacks();
    ShaderKeywordRegistry::Initialize();
    // Built-in names already hold the low indices, so filling starts at the current count and each
    // KW_ name lands on the index in its own name.
    for (int i = ShaderKeywordRegistry::GetCount(); i < kMaxShaderKeywords; ++i)
        EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate(("KW_" + std::to_string(i)).c_str()), i);
    ASSERT_EQ(ShaderKeywordRegistry::GetCount(), 128);

    LogCapture log;
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("ONE_TOO_MANY"), 127);
    const size_t entriesAfterFirst = log.Entries().size();
    ASSERT_GE(entriesAfterFirst, 1u);
    // Every registered name, in byte order, each after one space.
    std::vector<std::string> names;
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        names.emplace_back(ShaderKeywordRegistry::GetName(i));
    std::sort(names.begin(), names.end());
    std::string expected = "Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\n"
                           "You will have to delete some shaders or make them use less keywords.\n"
                           "Keywords used in project now:";
    for (const std::string& name : names)
        expected += " " + name;
    EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();

    // Asking again for the refused name gives 127 without a new log entry, and the count shows
    // that it was never stored.
    EXPECT_EQ(ShaderKeywordRegistry::GetOrCreate("ONE_TOO_MANY"), 127);
    EXPECT_EQ(log.Entries().size(), entriesAfterFirst);
    EXPECT_EQ(ShaderKeywordRegistry::GetCount(), 128);
    ShaderKeywordRegistry::Cleanup();
    ExecuteCleanupCallbacks();
}
