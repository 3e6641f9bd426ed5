#include "Game/Shared/GameScriptRegistry.h"

namespace game
{
namespace
{
std::vector<std::string>& RefusalList()
{
    static std::vector<std::string> refusals;
    return refusals;
}
} // namespace

const std::vector<std::string>& RefusedGameScripts()
{
    return RefusalList();
}

void NoteRefusedGameScript(const char* nameSpace, const char* name)
{
    RefusalList().push_back(std::string(nameSpace) + "." + name);
}
} // namespace game
