/*
 * Owns the manager object behind the 2D physics module and plugs the module into the player
 * through lifecycle callbacks, player-loop hooks, the class list and the internal calls. The
 * owning pointer is a global of this file, and the same object is published through SetIPhysics2D.
 * The hooks fetch the module through GetPhysics2DManager on each call and do nothing when it
 * returns null.
 */
#include "Runtime/Physics2D/Module/Physics2DModule.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/ConstantForce2D.h"
#include "Runtime/Physics2D/Components/DistanceJoint2D.h"
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"
#include "Runtime/Physics2D/Components/HingeJoint2D.h"
#include "Runtime/Physics2D/Components/PolygonCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Components/SpringJoint2D.h"
#include "Runtime/Physics2D/Module/Physics2DBindings.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
Physics2DManager* gPhysics2DManagerObject = nullptr;
} // namespace

void RegisterPhysics2DModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.initialize.Register(&CreatePhysics2DModule);
    callbacks.cleanup.Register(&DestroyPhysics2DModule);
}

void CreatePhysics2DModule()
{
    // A repeated call keeps the existing manager; a second allocation would overwrite the owning
    // pointer and leak the first object.
    if (gPhysics2DManagerObject != nullptr)
        return;
    gPhysics2DManagerObject = NewWithLabel<Physics2DManager>(MemoryLabel::Physics2D);
    SetIPhysics2D(gPhysics2DManagerObject);
}

void DestroyPhysics2DModule()
{
    // The published pointer is withdrawn before the delete, or GetIPhysics2D would go on returning
    // a freed object. The comparison leaves a different published implementation in place.
    if (GetIPhysics2D() == gPhysics2DManagerObject)
        SetIPhysics2D(nullptr);
    if (gPhysics2DManagerObject != nullptr)
        DeleteWithLabel(gPhysics2DManagerObject, MemoryLabel::Physics2D);
    // Reset so that a second destroy deletes nothing and a later create can allocate again.
    gPhysics2DManagerObject = nullptr;
}

Physics2DManager* GetPhysics2DManagerObject()
{
    return gPhysics2DManagerObject;
}

void Physics2DFixedStepHook()
{
    if (IPhysics2D* const module = GetPhysics2DManager())
        module->Simulate();
}

void Physics2DInterpolationHook()
{
    if (IPhysics2D* const module = GetPhysics2DManager())
        module->Interpolate();
}

void RegisterPhysics2DClasses(ClassRegistrationList& list)
{
    // Entries without an InitializeClass argument leave it to the default of Add.
    list.Add(Rigidbody2D::kClassID, &Rigidbody2D::RegisterClassInfo, &Rigidbody2D::InitializeClass);
    list.Add(Collider2D::kClassID, &Collider2D::RegisterClassInfo, &Collider2D::InitializeClass);
    list.Add(BoxCollider2D::kClassID, &BoxCollider2D::RegisterClassInfo);
    list.Add(EdgeCollider2D::kClassID, &EdgeCollider2D::RegisterClassInfo, &EdgeCollider2D::InitializeClass);
    list.Add(Joint2D::kClassID, &Joint2D::RegisterClassInfo, &Joint2D::InitializeClass);
    list.Add(ConstantForce2D::kClassID, &ConstantForce2D::RegisterClassInfo);
    list.Add(PhysicsUpdateBehaviour2D::kClassID, &PhysicsUpdateBehaviour2D::RegisterClassInfo);
    list.Add(HingeJoint2D::kClassID, &HingeJoint2D::RegisterClassInfo);
    list.Add(AnchoredJoint2D::kClassID, &AnchoredJoint2D::RegisterClassInfo);
    list.Add(CircleCollider2D::kClassID, &CircleCollider2D::RegisterClassInfo);
    // The nullptr holds the fourth position so that CleanupClass lands in the fifth; no other
    // entry here hands over a cleanup function.
    list.Add(Physics2DSettings::kClassID, &Physics2DSettings::RegisterClassInfo, &Physics2DSettings::InitializeClass,
             nullptr, &Physics2DSettings::CleanupClass);
    list.Add(PolygonCollider2D::kClassID, &PolygonCollider2D::RegisterClassInfo, &PolygonCollider2D::InitializeClass);
    list.Add(SpringJoint2D::kClassID, &SpringJoint2D::RegisterClassInfo);
    list.Add(DistanceJoint2D::kClassID, &DistanceJoint2D::RegisterClassInfo);
}

void RegisterPhysics2DInternalCalls()
{
    RegisterPhysics2DBindings();
}
