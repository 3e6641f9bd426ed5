#pragma once

#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
// The managed namespaces of the game's scripts: classes both sides of the
// game share, classes of the framework alone, classes of the gameplay alone.
inline constexpr const char* kSharedNamespace = "Game";
inline constexpr const char* kFrameworkNamespace = "Framework";
inline constexpr const char* kGameplayNamespace = "Gameplay";

// Scripts are found by their qualified name ("Framework.Orbiter"), so the game
// refuses a second class under a name its image already holds, reporting it
// as a runtime error. The refusals of the process, in order, as qualified
// names.
const std::vector<std::string>& RefusedGameScripts();
void NoteRefusedGameScript(const char* nameSpace, const char* name);

// The class of a game script backed by the C++ class T, or null (the refusal
// noted, T left bound to nothing new) when the image already holds a class of
// that qualified name.
template <class T>
ManagedClass* CreateGameScriptClass(ManagedImage* image, const char* nameSpace, const char* name)
{
    if (ManagedClassFromName(image, nameSpace, name) != nullptr)
    {
        NoteRefusedGameScript(nameSpace, name);
        return nullptr;
    }
    return RegisterManagedClass<T>(image, nameSpace, name).Get();
}

template <class T>
ManagedClass* CreateGameInterfaceClass(ManagedImage* image, const char* nameSpace, const char* name)
{
    if (ManagedClassFromName(image, nameSpace, name) != nullptr)
    {
        NoteRefusedGameScript(nameSpace, name);
        return nullptr;
    }
    return RegisterManagedInterface<T>(image, nameSpace, name).Get();
}
} // namespace game
