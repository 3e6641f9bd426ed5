#include "Runtime/Physics2D/Module/Physics2DScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";
constexpr int kStaticFieldFlag = 0x10;

// The offsets of the class's first count instance fields (for a value type
// within the unboxed value: fields report their boxed offsets); false when it
// declares fewer.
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

void FillPhysics2DScriptingClasses(Physics2DScriptingClasses& entries)
{
    Physics2DScriptingClasses* const table = &entries;
    table->collision2D = RequireScriptingClass(kEngineAssembly, kEngineNamespace, "Collision2D");
    table->contactPoint2D = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "ContactPoint2D");
    table->raycastHit2D = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "RaycastHit2D");

    int* const collisionFields[] = {&table->collisionRigidbodyOffset, &table->collisionColliderOffset,
                                    &table->collisionContactsOffset, &table->collisionRelativeVelocityOffset,
                                    &table->collisionEnabledOffset};
    if (table->collision2D != nullptr && !ReadFieldOffsets(table->collision2D, collisionFields, 5))
        table->collision2D = nullptr;
    int* const contactFields[] = {&table->contactPointOffset, &table->contactNormalOffset,
                                  &table->contactColliderOffset, &table->contactOtherColliderOffset};
    if (table->contactPoint2D != nullptr && !ReadFieldOffsets(table->contactPoint2D, contactFields, 4))
        table->contactPoint2D = nullptr;
    if (table->contactPoint2D != nullptr)
        table->contactElementSize = ScriptingClassGetElementSize(table->contactPoint2D);
}
} // namespace

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    return ScriptingClassTable<Physics2DScriptingClasses, &FillPhysics2DScriptingClasses>::Get();
}
