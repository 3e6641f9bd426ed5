#include "Runtime/Objects/Scripting/ScriptGameObjectCreation.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
constexpr int32_t kScriptComponentClassID = 114;

ScriptGameObjectCreationHooks s_CreationHooks{};
} // namespace

void SetScriptGameObjectCreationHooks(const ScriptGameObjectCreationHooks& hooks)
{
    s_CreationHooks = hooks;
}

Deroz::GameObject* CreateGameObjectForScript(const char* name)
{
    if (s_CreationHooks.createGameObjectWithComponents == nullptr)
        return nullptr;
    static const char* const kComponents[] = {"Transform"};
    return s_CreationHooks.createGameObjectWithComponents(name != nullptr ? name : "New Game Object", kComponents, 1);
}

ScriptingObject AddComponentForScript(Deroz::GameObject& gameObject, ScriptingSystemType type)
{
    // Noted first: adding a component may destroy the game object.
    const int32_t gameObjectID = gameObject.GetInstanceID();

    ScriptingClass const klass = ScriptingClassFromSystemType(type);
    WarningAndReturnValueIf(klass == nullptr, "AddComponent asking for invalid type", nullptr);

    int32_t classID = kScriptComponentClassID;
    ScriptingClass scriptClass = nullptr;
    ScriptingClass const monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
    if (monoBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, monoBehaviour))
    {
        scriptClass = klass;
        if (s_CreationHooks.hasMonoScriptForClass == nullptr || !s_CreationHooks.hasMonoScriptForClass(klass))
        {
            if (s_CreationHooks.createMonoScriptForClass != nullptr)
                s_CreationHooks.createMonoScriptForClass(klass);
        }
    }
    else
    {
        const char* const className = ScriptingClassGetName(klass);
        classID = Object::StringToClassID(className);
        WarningAndReturnValueIf(
            classID == -1, FormatString("AddComponent asking for \"%s\" which is not a Deroz engine type.", className),
            nullptr);
    }

    EngineString error;
    Object* const component = s_CreationHooks.addComponent != nullptr
                                  ? s_CreationHooks.addComponent(gameObject, classID, scriptClass, error)
                                  : nullptr;
    if (component != nullptr)
        return GetScriptingWrapperForInstanceID(component->GetInstanceID(), klass, 0);

    LogMessageString(error.c_str(), kLogModeMessage, __LINE__,
                     Object::IDToPointer(gameObjectID) != nullptr ? gameObjectID : 0);
    return nullptr;
}
