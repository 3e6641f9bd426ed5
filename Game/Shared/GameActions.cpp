/*
 * Builds delegates from a method's name: both functions look the method up through the same
 * search, then bind it to the target as a plain action or as an event listener. The lookup
 * finishes before the delegate is created, so a missing name throws without leaving one behind.
 */
#include "Game/Shared/GameActions.h"

#include <string>

#include "Managed/Engine/Core/ListenerCall.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
const ManagedMethod* FindParameterless(const ManagedClass* const klass, const char* const name)
{
    // Starts at the class itself, so its own method wins over a parent's of the same name;
    // overloads with parameters are passed over.
    for (const ManagedClass* owner = klass; owner != nullptr; owner = owner->parent)
    {
        for (const ManagedMethod* const candidate : owner->methods)
        {
            if (candidate->name == name && candidate->parameters.empty())
                return candidate;
        }
    }
    // Names the class the search began with, so klass must not be null.
    const std::string message = std::string("No parameterless method ") + name + " on " + klass->name;
    ThrowMissingMethodException(message.c_str());
}
} // namespace

System::Action<>* MethodAction(System::Object* const target, const ManagedClass* const klass, const char* const name)
{
    return static_cast<System::Action<>*>(
        System::Delegate::Create(System::Action<>::s_Class, target, FindParameterless(klass, name)));
}

DerozEngine::Events::EventAction<>* MethodEventAction(System::Object* const target, const ManagedClass* const klass,
                                                      const char* const name)
{
    return static_cast<DerozEngine::Events::EventAction<>*>(
        System::Delegate::Create(DerozEngine::Events::EventAction<>::s_Class, target, FindParameterless(klass, name)));
}
} // namespace game
