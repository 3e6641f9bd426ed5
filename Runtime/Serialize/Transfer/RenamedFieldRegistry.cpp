/*
 * Maintains a process-wide table from a type and its current field name to the set of former
 * names. Registration for derived classes expands into one entry per class, so a lookup needs only
 * the exact type name.
 */
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
RenamedFieldTable& GetRenamedFieldTable()
{
    static RenamedFieldTable table;
    return table;
}

DerivedClassNamesHook gDerivedClassNamesHook = nullptr;

// Carries both names through the hook's untyped context pointer.
struct DerivedRegistration
{
    const char* formerName;
    const char* currentName;
};

void RegisterForDerived(const char* derivedName, void* context)
{
    const DerivedRegistration* registration = static_cast<const DerivedRegistration*>(context);
    RegisterRenamedField(derivedName, registration->formerName, registration->currentName);
}
} // namespace

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName)
{
    // Creates the set on first use; a repeated former name is ignored.
    GetRenamedFieldTable()[{typeName, currentName}].insert(EngineString(formerName));
}

void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName)
{
    RegisterRenamedField(className, formerName, currentName);
    if (gDerivedClassNamesHook != nullptr)
    {
        DerivedRegistration registration = {formerName, currentName};
        // The context lives on this stack frame, so the hook must finish its visits before
        // returning.
        gDerivedClassNamesHook(className, RegisterForDerived, &registration);
    }
}

// The result points into the table and is invalidated by ClearRenamedFields.
const FormerFieldNames* FindFormerFieldNames(const char* typeName, const char* currentName)
{
    const RenamedFieldTable& table = GetRenamedFieldTable();
    const auto found = table.find({typeName, currentName});
    return found == table.end() ? nullptr : &found->second;
}

void ClearRenamedFields()
{
    GetRenamedFieldTable().clear();
}

void SetDerivedClassNamesHook(const DerivedClassNamesHook hook)
{
    gDerivedClassNamesHook = hook;
}
