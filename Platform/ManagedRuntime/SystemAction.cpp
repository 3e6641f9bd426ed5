/*
 * Creates the delegate classes of the core library by name and makes the multicast delegate class
 * their parent. Nothing is cached here: each request goes through ManagedClassCreate again.
 */
#include "Platform/ManagedRuntime/SystemAction.h"

#include "Platform/ManagedRuntime/ManagedRuntime.h"

ManagedClass* ManagedActionClass(const int argumentCount)
{
    // A second creation of a name answers the class made first.
    ManagedClass* const klass =
        ManagedClassCreate(ManagedGetCoreLibrary(), "System", argumentCount == 0 ? "Action" : "Action`1");
    // With 0 arguments "Action" is itself the usable class; with 1, "Action`1" is only the
    // definition that instances are created from.
    klass->isGenericDefinition = argumentCount != 0;
    // A parent already set is kept. MulticastDelegate::s_Class must be set by now, or the parent
    // stays null.
    if (klass->parent == nullptr)
        klass->parent = System::MulticastDelegate::s_Class;
    return klass;
}

ManagedClass* ManagedFuncDefinition()
{
    ManagedClass* const klass = ManagedClassCreate(ManagedGetCoreLibrary(), "System", "Func`2");
    klass->isGenericDefinition = true;
    if (klass->parent == nullptr)
        klass->parent = System::MulticastDelegate::s_Class;
    return klass;
}

namespace
{
ManagedClass* GenericDelegateDefinition(const char* name)
{
    ManagedClass* const klass = ManagedClassCreate(ManagedGetCoreLibrary(), "System", name);
    klass->isGenericDefinition = true;
    if (klass->parent == nullptr)
        klass->parent = System::MulticastDelegate::s_Class;
    return klass;
}
} // namespace

ManagedClass* ManagedComparisonDefinition()
{
    return GenericDelegateDefinition("Comparison`1");
}

ManagedClass* ManagedPredicateDefinition()
{
    return GenericDelegateDefinition("Predicate`1");
}
