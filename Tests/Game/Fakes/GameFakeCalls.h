#pragma once

#include <string>
#include <vector>

// The calls the game's fakes received, in order; tests clear it.
inline std::vector<std::string>& GameFakeCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

inline void RecordGameFakeCall(const char* name)
{
    GameFakeCalls().emplace_back(name);
}
