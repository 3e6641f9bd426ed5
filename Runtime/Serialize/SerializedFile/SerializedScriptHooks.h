#pragma once

#include <cstdint>

class Object;

// What the loader needs to know of script behaviours (class 114) and their scripts.
// The scripting layer installs these at start-up; unset entries answer "no script".
struct SerializedScriptHooks
{
    // The class name of the behaviour's script when that script object is loaded, else null.
    const char* (*getLoadedScriptClassName)(Object* behaviour);
    // Stores the script's instance ID as the new behaviour's script pointer and, when the
    // script object is a loaded script, hands the behaviour its managed class.
    void (*setBehaviourScript)(Object* behaviour, int32_t scriptInstanceID, Object* script);
    // The execution order of the behaviour's loaded script; 0 without one. The same
    // function as the scene objects' awake-queue hook.
    int32_t (*getScriptExecutionOrder)(const Object& behaviour);
    // Main thread: objects read from files were just entered in the instance-ID
    // map, before their PostLoadSetup. Script fields read before their target
    // had a managed object are filled in here. wholeBatch is false when one
    // object was taken out of a load still under way: the targets of its
    // batch may not be entered yet.
    void (*objectsRegistered)(bool wholeBatch);
};

// Calls objectsRegistered when it is set.
void NotifySerializedObjectsRegistered(bool wholeBatch);

void SetSerializedScriptHooks(const SerializedScriptHooks& hooks);
const SerializedScriptHooks& GetSerializedScriptHooks();
