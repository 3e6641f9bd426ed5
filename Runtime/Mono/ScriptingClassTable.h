#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"

// A module's table of managed classes and methods: filled by Fill on first
// use, rebuilt when the scripting classes are set up again (they may have
// moved) and freed when they are cleaned up. Until it is built, Get answers
// an empty table (every entry null). Include it only where a table is kept.
template <class Table, void (*Fill)(Table&)>
class ScriptingClassTable
{
public:
    static const Table& Get()
    {
        if (s_Table == nullptr)
        {
            Build();
            // The scripting clean-up runs Release and forgets both.
            if (s_Table != nullptr)
                RegisterScriptingClassesCallbacks(&Build, &Release);
        }
        static const Table kEmpty{};
        return s_Table != nullptr ? *s_Table : kEmpty;
    }

    static bool IsBuilt() { return s_Table != nullptr; }

    static void Build()
    {
        Release();
        Table* const table = NewWithLabel<Table>(MemoryLabel::ScriptManager);
        if (table == nullptr)
            return; // reported by the memory manager
        *table = Table{};
        Fill(*table);
        s_Table = table;
    }

    static void Release()
    {
        DeleteWithLabel(s_Table, MemoryLabel::ScriptManager);
        s_Table = nullptr;
    }

private:
    static inline Table* s_Table = nullptr;
};
