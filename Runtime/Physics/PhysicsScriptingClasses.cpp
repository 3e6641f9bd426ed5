#include "Runtime/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";
constexpr int kStaticFieldFlag = 0x10;

// The offsets of the class's first count instance fields (a value type's
// within the unboxed value); false when it declares fewer.
bool ReadFieldOffsets(const ScriptingClass klass, int* const* offsets, const int count)
{
    const int boxHeader = ScriptingClassIsValueType(klass)
                              ? ScriptingClassGetInstanceSize(klass) - ScriptingClassGetElementSize(klass)
                              : 0;
    const int fieldCount = ScriptingClassGetFieldCount(klass);
    int found = 0;
    for (int index = 0; index < fieldCount && found < count; ++index)
    {
        const ScriptingField field = ScriptingClassGetField(klass, index);
        if ((ScriptingFieldGetFlags(field) & kStaticFieldFlag) != 0)
            continue;
        *offsets[found++] = ScriptingFieldGetOffset(field) - boxHeader;
    }
    return found == count;
}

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
    if (table.collision != nullptr && !ReadFieldOffsets(table.collision, collisionFields, 5))
        table.collision = nullptr;
    int* const contactFields[] = {&table.contactPointOffset, &table.contactNormalOffset,
                                  &table.contactThisColliderOffset, &table.contactOtherColliderOffset};
    if (table.contactPoint != nullptr && !ReadFieldOffsets(table.contactPoint, contactFields, 4))
        table.contactPoint = nullptr;
    if (table.contactPoint != nullptr)
        table.contactElementSize = ScriptingClassGetElementSize(table.contactPoint);
}
} // namespace

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    return ScriptingClassTable<PhysicsScriptingClasses, &FillPhysicsScriptingClasses>::Get();
}
