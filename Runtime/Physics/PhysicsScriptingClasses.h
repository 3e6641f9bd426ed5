#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes physics code builds values of, looked up in
// "DerozEngine.dll" whenever the managed classes are set up.
struct PhysicsScriptingClasses
{
    ScriptingClass clothSphereColliderPair = nullptr;
    ScriptingClass collision = nullptr;
    ScriptingClass contactPoint = nullptr;
    ScriptingClass controllerColliderHit = nullptr;
    ScriptingClass raycastHit = nullptr;
};

const PhysicsScriptingClasses& GetPhysicsScriptingClasses();
