/*
 * Looks up three managed classes by name and records where the fields of two of them sit inside an
 * instance, so that native code can write those fields by offset. The fill function is a template
 * argument of the class table, and the accessor returns the record that table holds.
 */
#include "Runtime/Physics2D/Module/Physics2DScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

void FillPhysics2DScriptingClasses(Physics2DScriptingClasses& entries)
{
    Physics2DScriptingClasses* const table = &entries;
    table->collision2D = RequireScriptingClass(kEngineAssembly, kEngineNamespace, "Collision2D");
    table->contactPoint2D = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "ContactPoint2D");
    table->raycastHit2D = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "RaycastHit2D");

    // The pointers stand in the order the managed class declares its fields, so both must change
    // together, along with the count passed below.
    int* const collisionFields[] = {&table->collisionRigidbodyOffset, &table->collisionColliderOffset,
                                    &table->collisionContactsOffset, &table->collisionRelativeVelocityOffset,
                                    &table->collisionEnabledOffset};
    // A failed read nulls the class, so one null test covers both a missing class and unusable
    // offsets.
    if (table->collision2D != nullptr &&
        !ScriptingClassReadInstanceFieldOffsets(table->collision2D, collisionFields, 5))
        table->collision2D = nullptr;
    int* const contactFields[] = {&table->contactPointOffset, &table->contactNormalOffset,
                                  &table->contactColliderOffset, &table->contactOtherColliderOffset};
    if (table->contactPoint2D != nullptr &&
        !ScriptingClassReadInstanceFieldOffsets(table->contactPoint2D, contactFields, 4))
        table->contactPoint2D = nullptr;
    // Runs after the offset check, so a rejected class gets no element size.
    if (table->contactPoint2D != nullptr)
        table->contactElementSize = ScriptingClassGetElementSize(table->contactPoint2D);
}
} // namespace

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    return ScriptingClassTable<Physics2DScriptingClasses, &FillPhysics2DScriptingClasses>::Get();
}
