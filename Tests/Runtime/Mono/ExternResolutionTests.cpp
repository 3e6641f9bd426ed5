/*
 * Scans the managed engine's sources for extern declarations and checks that each name found
 * resolves to a registered internal call. The scan works on plain text, so a newly declared extern
 * is covered without a list to keep up to date.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Tests/Support/TestPaths.h"

namespace
{
// The full names of every extern the managed engine sources declare: the
// string literals (adjacent ones joined) inside each DEROZ_EXTERN(...).
std::vector<std::string> DeclaredExternNames(const std::string& source)
{
    std::vector<std::string> names;
    const std::string marker = "DEROZ_EXTERN(";
    for (size_t at = source.find(marker); at != std::string::npos; at = source.find(marker, at + 1))
    {
        std::string name;
        int depth = 1;
        // Depth starts at 1 for the marker's own parenthesis, and the scan stops when that one
        // closes. DEROZ_EXTERN("A::" "B(int)") gives A::B(int).
        for (size_t index = at + marker.size(); index < source.size() && depth > 0; ++index)
        {
            const char c = source[index];
            if (c == '"')
            {
                const size_t end = source.find('"', index + 1);
                name += source.substr(index + 1, end - index - 1);
                // Jumping to the closing quote keeps parentheses inside a literal out of the depth
                // count.
                index = end;
            }
            else if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
        }
        names.push_back(name);
    }
    return names;
}

TEST(ExternResolutionTests, EveryExternOfTheManagedEngineResolvesToARegisteredInternalCall)
{
    RegisterAllInternalCalls();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DEROZ_MANAGED_ENGINE_DIR))
    {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        for (const std::string& name : DeclaredExternNames(text.str()))
            names.push_back(name);
    }
    // Without this, a directory with no declarations would pass the loop below without checking
    // anything.
    ASSERT_FALSE(names.empty());
    // EXPECT rather than ASSERT, so one run lists every unresolved name.
    for (const std::string& name : names)
        EXPECT_NE(ManagedResolveInternalCall(name.c_str()), nullptr) << name;
}
} // namespace
