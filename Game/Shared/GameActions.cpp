#include "Game/Shared/GameActions.h"

#include <string>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
System::Action<>* MethodAction(System::Object* const target, const ManagedClass* const klass, const char* const name)
{
    for (const ManagedClass* owner = klass; owner != nullptr; owner = owner->parent)
    {
        for (const ManagedMethod* const candidate : owner->methods)
        {
            if (candidate->name == name && candidate->parameters.empty())
                return static_cast<System::Action<>*>(
                    System::Delegate::Create(System::Action<>::s_Class, target, candidate));
        }
    }
    const std::string message = std::string("No parameterless method ") + name + " on " + klass->name;
    ThrowMissingMethodException(message.c_str());
}
} // namespace game
