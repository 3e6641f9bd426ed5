#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed classes 2D physics builds objects and arrays of. Collision2D
// is required (its absence is logged when the table is built); the other two
// read null when missing. The records are filled through the field offsets
// of their declared fields, in declaration order; a class declaring fewer
// fields than the engine writes is not used.
struct Physics2DScriptingClasses
{
    ScriptingClass collision2D;
    ScriptingClass contactPoint2D;
    ScriptingClass raycastHit2D;

    // Collision2D: rigidbody, collider, contacts, relativeVelocity, enabled.
    int collisionRigidbodyOffset;
    int collisionColliderOffset;
    int collisionContactsOffset;
    int collisionRelativeVelocityOffset;
    int collisionEnabledOffset;
    // ContactPoint2D: point, normal, collider, otherCollider.
    int contactPointOffset;
    int contactNormalOffset;
    int contactColliderOffset;
    int contactOtherColliderOffset;
    int contactElementSize;
};

// Built on first use; rebuilt when the scripting classes are set up again and
// freed when they are cleaned up.
const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
