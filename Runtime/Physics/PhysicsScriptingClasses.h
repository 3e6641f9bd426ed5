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

    // Field offsets of Collision and of the ContactPoint value.
    int collisionImpulseOffset = 0;
    int collisionRelativeVelocityOffset = 0;
    int collisionRigidbodyOffset = 0;
    int collisionColliderOffset = 0;
    int collisionContactsOffset = 0;
    int contactPointOffset = 0;
    int contactNormalOffset = 0;
    int contactThisColliderOffset = 0;
    int contactOtherColliderOffset = 0;
    int contactElementSize = 0;
};

const PhysicsScriptingClasses& GetPhysicsScriptingClasses();
