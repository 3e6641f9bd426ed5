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
}
} // namespace

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    return ScriptingClassTable<PhysicsScriptingClasses, &FillPhysicsScriptingClasses>::Get();
}
