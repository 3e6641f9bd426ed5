/*
 * Looks up the managed classes and field offsets the physics code needs and hands them out as one
 * shared table. GetPhysicsScriptingClasses returns the table held by ScriptingClassTable, which is
 * given the fill function as a template argument. Filling goes in two passes, classes first and
 * then the offsets inside them, since an offset can be read only from a class that was found.
 */
#include "Runtime/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

void FillPhysicsScriptingClasses(PhysicsScriptingClasses& table)
{
    table.clothSphereColliderPair =
        OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "ClothSphereColliderPair");
    table.collision = RequireScriptingClass(kEngineAssembly, kEngineNamespace, "Collision");
    table.contactPoint = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "ContactPoint");
    table.controllerColliderHit = RequireScriptingClass(kEngineAssembly, kEngineNamespace, "ControllerColliderHit");
    table.raycastHit = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "RaycastHit");

    int* const collisionFields[] = {&table.collisionImpulseOffset, &table.collisionRelativeVelocityOffset,
                                    &table.collisionRigidbodyOffset, &table.collisionColliderOffset,
                                    &table.collisionContactsOffset};
    // A failed read clears the class, so a non-null collision tells callers that its five offsets
    // were read too. The count passed must match the array.
    if (table.collision != nullptr && !ScriptingClassReadInstanceFieldOffsets(table.collision, collisionFields, 5))
        table.collision = nullptr;
    int* const contactFields[] = {&table.contactPointOffset, &table.contactNormalOffset,
                                  &table.contactThisColliderOffset, &table.contactOtherColliderOffset};
    if (table.contactPoint != nullptr && !ScriptingClassReadInstanceFieldOffsets(table.contactPoint, contactFields, 4))
        table.contactPoint = nullptr;
    // Tested again because the offset read above may have cleared the class.
    if (table.contactPoint != nullptr)
        table.contactElementSize = ScriptingClassGetElementSize(table.contactPoint);
}
} // namespace

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    return ScriptingClassTable<PhysicsScriptingClasses, &FillPhysicsScriptingClasses>::Get();
}
