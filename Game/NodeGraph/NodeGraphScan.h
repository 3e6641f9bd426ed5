#pragma once

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemReflection.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozGame
{
// The registries scan the loaded assemblies whose name holds this text: the
// game's image ("DerozGame") and images named after it.
constexpr const char* kScannedAssemblyText = "DerozGame";

// True when the text of the assembly's simple name (or full name) holds the
// scanned text.
bool IsScannedAssemblyName(System::String* name);

// Calls visit(assembly, type) for every type of every scanned assembly, in
// load order and then in the assembly's order; byFullName selects the
// assembly's full name for the test instead of its simple name.
template <class Visit>
void ForEachScannedType(const bool byFullName, Visit visit)
{
    System::ArrayOf<System::Reflection::Assembly*>* const assemblies =
        System::AppDomain::get_CurrentDomain()->GetAssemblies();
    for (int32_t index = 0; index < assemblies->Length(); ++index)
    {
        System::Reflection::Assembly* const assembly = (*assemblies)[index];
        if (!IsScannedAssemblyName(byFullName ? assembly->get_FullName() : assembly->GetName()->get_Name()))
            continue;
        System::ArrayOf<System::Type*>* const types = assembly->GetTypes();
        for (int32_t type = 0; type < types->Length(); ++type)
            visit(assembly, (*types)[type]);
    }
}

// A concrete class (not abstract, no interface, no value type).
inline bool IsConcreteClass(const System::Type* type)
{
    return type->get_IsClass() && !type->get_IsAbstract();
}
} // namespace DerozGame
