#pragma once

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"

// The engine bring-up that scripted benchmarks share, in two steps around the
// registration of their managed images.

// The event manager (once per process) and the scripting runtime.
inline void StartBenchScripting()
{
    if (GetEventManager() == nullptr)
    {
        RegisterEventManagerInitCleanup();
        ExecuteInitializeCallbacks();
    }
    ScriptingInitializeRuntime();
}

// The object world over the registered images: the game object and behaviour
// classes plus those registerClasses adds, the message handlers, the scripting
// hooks and every internal call.
inline void StartBenchObjectWorld(void (*const registerClasses)())
{
    Object::StaticInitialize(nullptr);
    RegisterBuiltinMessageDefinitions(nullptr);
    RegisterClassCallbacks(Deroz::GameObject::kClassID, registerClasses, &Deroz::GameObject::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(Behaviour::kClassID, nullptr, &Behaviour::InitializeClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    Deroz::GameObject::CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    Object::CallInitializeClassCallbacks();
    Deroz::GameObject::InitializeMessageHandlers();
    InstallObjectScriptingHooks();
    RegisterAllInternalCalls();
}
