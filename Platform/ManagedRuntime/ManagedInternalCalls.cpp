#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
struct InternalCallTable
{
    std::mutex mutex;
    std::map<std::string, ManagedInternalCall, std::less<>> calls;
};

InternalCallTable& GetTable()
{
    static InternalCallTable* const table = new InternalCallTable(); // lives for the process
    return *table;
}

// The entry under the exact name, else under the name cut at its first "(".
bool Find(const InternalCallTable& table, const char* fullName, ManagedInternalCall& call)
{
    const auto exact = table.calls.find(std::string_view(fullName));
    if (exact != table.calls.end())
    {
        call = exact->second;
        return true;
    }
    const char* const parenthesis = std::strchr(fullName, '(');
    if (parenthesis == nullptr)
        return false;
    const auto cut = table.calls.find(std::string_view(fullName, static_cast<size_t>(parenthesis - fullName)));
    if (cut == table.calls.end())
        return false;
    call = cut->second;
    return true;
}
} // namespace

ManagedInternalCall ManagedAddInternalCall(const char* name, const void* function, const char* signature)
{
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    ManagedInternalCall& entry = table.calls[std::string(name)];
    const ManagedInternalCall previous = entry;
    entry = ManagedInternalCall{function, signature};
    return previous;
}

const void* ManagedResolveInternalCall(const char* fullName, const char* expectedSignature)
{
    ManagedInternalCall call{nullptr, nullptr};
    {
        InternalCallTable& table = GetTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        if (!Find(table, fullName, call))
            return nullptr;
    }
#ifndef NDEBUG
    // Reported outside the lock: the report may log, and logging may resolve.
    if (expectedSignature != nullptr && call.signature != nullptr &&
        std::strcmp(expectedSignature, call.signature) != 0)
        ManagedReportError("Internal call '%s' is called as %s but its native function is declared as %s", fullName,
                           expectedSignature, call.signature);
#else
    (void)expectedSignature;
#endif
    return call.function;
}
