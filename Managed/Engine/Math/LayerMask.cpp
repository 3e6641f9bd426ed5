/*
 * Hands the layer name to the engine function bound under the managed signature and returns its
 * answer unchanged.
 */
#include "Managed/Engine/Math/LayerMask.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
int32_t LayerMask::NameToLayer(System::String* layerName)
{
    return DEROZ_EXTERN(int32_t(*)(System::String*), "DerozEngine.LayerMask::NameToLayer(System.String)")(layerName);
}
} // namespace DerozEngine
