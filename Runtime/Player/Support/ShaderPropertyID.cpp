/*
 * Passes a property name on to an installed function; setting a null hook uninstalls it, and
 * lookups give -1 again.
 */
#include "Runtime/Player/Support/ShaderPropertyID.h"

namespace
{
ShaderPropertyNameToIndex gPropertyNameToIndex = nullptr;
} // namespace

void SetShaderPropertyNameHook(const ShaderPropertyNameToIndex hook)
{
    gPropertyNameToIndex = hook;
}

int ShaderPropertyToID(const char* const name)
{
    if (name == nullptr || gPropertyNameToIndex == nullptr)
        return -1;
    return gPropertyNameToIndex(name);
}
