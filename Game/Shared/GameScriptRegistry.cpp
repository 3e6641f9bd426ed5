/*
 * Keeps one process-wide list of refused class names, appended to and reported together.
 */
#include "Game/Shared/GameScriptRegistry.h"

#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace game
{
namespace
{
std::vector<std::string>& RefusalList()
{
    // Constructed on the first call, so it exists even if a static initialiser elsewhere notes a
    // refusal.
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
    ManagedReportError("The game script %s.%s was refused: the image already holds a class of that name", nameSpace,
                       name);
}
} // namespace game
