#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

// Former names of fields by (type name, current field name).
using RenamedFieldTable = std::map<std::pair<std::string, std::string>, std::set<std::string>>;

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
// Registers the former name for the class and every class derived from it, as the
// derived-class hook lists them (only the class itself while no hook is set).
void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName);
// The former names of a field, or null.
const std::set<std::string>* FindFormerFieldNames(const char* typeName, const char* currentName);
void ClearRenamedFields();

// Filled by the object model: calls visit for every registered class deriving from className.
using DerivedClassNamesHook = void (*)(const char* className, void (*visit)(const char* derivedName, void* context),
                                       void* context);
void SetDerivedClassNamesHook(DerivedClassNamesHook hook);
