#pragma once

#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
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
        const Table* table = s_Table.load(std::memory_order_acquire);
        if (table == nullptr)
        {
            // The loading thread may ask first at the same time as the main
            // thread: one of them builds the table.
            AutoLock lock(BuildMutex());
            if (s_Table.load(std::memory_order_relaxed) == nullptr)
            {
                Build();
                // The scripting clean-up runs Release and forgets both.
                if (s_Table.load(std::memory_order_relaxed) != nullptr)
                    RegisterScriptingClassesCallbacks(&Build, &Release);
            }
            table = s_Table.load(std::memory_order_acquire);
        }
        static const Table kEmpty{};
        return table != nullptr ? *table : kEmpty;
    }

    static bool IsBuilt() { return s_Table.load(std::memory_order_acquire) != nullptr; }

    static void Build()
    {
        AutoLock lock(BuildMutex());
        Release();
        Table* const table = NewWithLabel<Table>(MemoryLabel::ScriptManager);
        if (table == nullptr)
            return; // reported by the memory manager
        *table = Table{};
        Fill(*table);
        s_Table.store(table, std::memory_order_release);
    }

    static void Release()
    {
        AutoLock lock(BuildMutex());
        DeleteWithLabel(s_Table.exchange(nullptr, std::memory_order_acq_rel), MemoryLabel::ScriptManager);
    }

private:
    static Mutex& BuildMutex()
    {
        static Mutex mutex;
        return mutex;
    }

    static inline std::atomic<Table*> s_Table{nullptr};
};
