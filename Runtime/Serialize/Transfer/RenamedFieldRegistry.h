#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

using FormerFieldNames =
    std::set<EngineString, std::less<EngineString>, STLLabelAllocator<EngineString, MemoryLabel::Serialization>>;
using TypeFieldNameKey = std::pair<EngineString, EngineString>;
// Former names of fields by (type name, current field name).
using RenamedFieldTable =
    std::map<TypeFieldNameKey, FormerFieldNames, std::less<TypeFieldNameKey>,
             STLLabelAllocator<std::pair<const TypeFieldNameKey, FormerFieldNames>, MemoryLabel::Serialization>>;

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
// Registers the former name for the class and every class derived from it, as the
// derived-class hook lists them (only the class itself while no hook is set).
void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName);
// The former names of a field, or null.
const FormerFieldNames* FindFormerFieldNames(const char* typeName, const char* currentName);
void ClearRenamedFields();

// Filled by the object model: calls visit for every registered class deriving from className.
using DerivedClassNamesHook = void (*)(const char* className, void (*visit)(const char* derivedName, void* context),
                                       void* context);
void SetDerivedClassNamesHook(DerivedClassNamesHook hook);
