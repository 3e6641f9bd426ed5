#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/ManagedRuntime/ManagedString.h"
#include "Support/InternalCallStandIn.h"

// The persistent data folder the game tests stand in for: an internal call
// binds once per process, so every test program's fixture shares this one.
inline std::string& GameTestDataFolder()
{
    static std::string folder;
    return folder;
}

inline System::String* GameTestDataPath()
{
    return System::String::NewUtf8(GameTestDataFolder().c_str());
}

// A test's own empty folder under /tmp as the data folder, removed again.
struct DataFolderStandIn
{
    static void Install()
    {
        char pattern[] = "/tmp/deroz-data-XXXXXX";
        GameTestDataFolder() = ::mkdtemp(pattern);
        StandInInternalCall("DerozEngine.Application::get_persistentDataPath()", &GameTestDataPath);
    }
    static void Remove() { std::filesystem::remove_all(GameTestDataFolder()); }
};
