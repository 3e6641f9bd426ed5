#include "Runtime/Objects/Registration/ObjectModelInitCleanup.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"

void RegisterObjectModelInitCleanup()
{
    RegisterInitCleanupCallbacks(&Object::StaticInitialize, &Object::StaticDestroy, 0, nullptr);
    RegisterEventManagerInitCleanup();
    RegisterInitCleanupCallbacks(&RegisterBuiltinMessageDefinitions, &ReleaseMessageDefinitionList, 0, nullptr);
}
