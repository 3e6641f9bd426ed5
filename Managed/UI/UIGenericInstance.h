#pragma once

#include <string>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

// The toolkit's generic classes (ObjectPool`1, ListPool`1, IndexedSet`1,
// ExecuteEvents/EventFunction`1) are registered once per type argument, as
// the runtime's own List`1 is.

// The generic definition of the toolkit's image under the name; made on
// first request.
ManagedClass* UIGenericDefinition(const char* nameSpace, const char* name);

// Makes the class of C, an instance of the definition over the argument,
// once; the builder of the new class, or of the existing one.
template <class C>
ManagedClassBuilder RegisterUIGenericInstance(ManagedClass* definition, ManagedClass* argument, ManagedClass* parent)
{
    if (C::s_Class != nullptr)
        return ManagedClassBuilder(C::s_Class);
    ManagedClass* const klass = ManagedClassCreateInstance(definition, argument);
    C::s_Class = klass;
    klass->instanceSize = sizeof(C);
    if constexpr (!std::is_abstract_v<C>)
        klass->construct = &ManagedConstructInPlace<C>;
    klass->cppPart = [](const System::Object* object) -> const void* { return dynamic_cast<const C*>(object); };
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    ManagedClassBuilder builder(klass);
    builder.Parent(parent);
    return builder;
}

template <class T>
void RegisterUIListInstance()
{
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

// The registered method of the class by name (the first of that name); null
// when absent.
const ManagedMethod* UIFindMethod(const ManagedClass* klass, const char* name);
