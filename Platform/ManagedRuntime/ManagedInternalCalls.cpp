#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
struct InternalCallTable
{
    std::mutex mutex;
    std::map<std::string, const void*, std::less<>> functions;
};

InternalCallTable& GetTable()
{
    static InternalCallTable* const table = new InternalCallTable(); // lives for the process
    return *table;
}
} // namespace

void ManagedAddInternalCall(const char* name, const void* function)
{
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.functions.insert_or_assign(std::string(name), function);
}

const void* ManagedResolveInternalCall(const char* fullName)
{
    InternalCallTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto exact = table.functions.find(std::string_view(fullName));
    if (exact != table.functions.end())
        return exact->second;

    const char* const parenthesis = std::strchr(fullName, '(');
    if (parenthesis == nullptr)
        return nullptr;
    const auto cut = table.functions.find(std::string_view(fullName, static_cast<size_t>(parenthesis - fullName)));
    return cut != table.functions.end() ? cut->second : nullptr;
}
