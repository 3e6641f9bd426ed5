#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"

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
        for (size_t index = at + marker.size(); index < source.size() && depth > 0; ++index)
        {
            const char c = source[index];
            if (c == '"')
            {
                const size_t end = source.find('"', index + 1);
                name += source.substr(index + 1, end - index - 1);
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

// Classes whose managed side is complete while their native internal calls
// belong to subsystems not built yet (animation); their tests register
// recording fakes. Remove an entry when its bindings land.
bool NativeSideIsPending(const std::string& name)
{
    static const char* const kPendingClasses[] = {
        "DerozEngine.Animator::",
    };
    for (const char* prefix : kPendingClasses)
    {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

TEST(ExternResolutionTests, EveryExternOfTheManagedEngineResolvesToARegisteredInternalCall)
{
    RegisterAllInternalCalls();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DEROZ_MANAGED_ENGINE_DIR))
    {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        for (const std::string& name : DeclaredExternNames(text.str()))
            names.push_back(name);
    }
    ASSERT_FALSE(names.empty());
    std::set<std::string> awaiting;
    for (const std::string& name : names)
    {
        if (NativeSideIsPending(name))
        {
            if (ManagedResolveInternalCall(name.c_str()) == nullptr)
                awaiting.insert(name);
            continue;
        }
        EXPECT_NE(ManagedResolveInternalCall(name.c_str()), nullptr) << name;
    }
    // The misses allowed above, listed in the test's output.
    std::cout << awaiting.size() << " externs await their engine side:\n";
    for (const std::string& name : awaiting)
        std::cout << "  " << name << "\n";
}
} // namespace
