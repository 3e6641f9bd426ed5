#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's data, built once in a child process into a fresh temporary
// folder (the application folder, with "Data" in it); the persistent data
// folder (XDG_DATA_HOME) lies in that folder too, so no run touches the
// user's save or preferences. The console is kept quiet from then on
// (damaged data is reported at every load) unless DEROZ_FUZZ_CONSOLE is set.
struct InProcessGamePlayer
{
    std::string folder;
    std::string data;
};

// The first call forks the child: make it from LLVMFuzzerInitialize, before
// the fuzzer starts its own threads (a later first call fails the target).
const InProcessGamePlayer& BuildInProcessGameData(const char* name);
// The engine started in this process over that data, without the managed
// images: the stored classes and the engine's own components.
const InProcessGamePlayer& StartInProcessGamePlayer(const char* name);
std::vector<uint8_t> ReadWholeFile(const std::string& path);
