/*
 * Hands create and destroy functions in pairs to the init/cleanup table, so the objects exist only
 * once that table has been run.
 */
#include "Runtime/Objects/Registration/ObjectModelInitCleanup.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Strings/ConstantString.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"
#include "Runtime/Serialize/TypeTrees/CommonStringIndex.h"

void RegisterObjectModelInitCleanup()
{
    // The second pointer is start plus size, so the buffer is passed as a half-open range.
    SetConstantStringCommonStrings(kCommonStringBuffer, kCommonStringBuffer + kCommonStringBufferSize,
                                   &CommonStringLookup);
    RegisterCommonStringIndexInitCleanup();
    InstallPersistentPointerHooks();
    RegisterInitCleanupCallbacks(&Object::StaticInitialize, &Object::StaticDestroy, 0, nullptr);
    RegisterEventManagerInitCleanup();
    RegisterInitCleanupCallbacks(&RegisterBuiltinMessageDefinitions, &ReleaseMessageDefinitionList, 0, nullptr);
    // The pair may be run again: creation does nothing while a manager exists, and destruction
    // nulls the pointer so that a later creation works.
    RegisterInitCleanupCallbacks(&CreateRuntimeSceneManager, &DestroyRuntimeSceneManager, 0, nullptr);
}
