// Parses arbitrary bytes as the save file's JSON text, writes what was parsed
// and parses that again: managed exceptions are the only failures allowed.
#include <cstddef>
#include <cstdint>

#include "Game/Shared/Save/JsonValue.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace
{
using game::framework::Json;
using game::framework::JsonEntry;
using game::framework::JsonValue;

// Runs once per process; the result is always true and exists only so that a static local can hold
// it.
bool Initialize()
{
    ManagedRuntimeInitialize();
    ManagedImage* const image = ManagedImageCreate("DerozGameJsonFuzz", "DerozGameJsonFuzz.dll");
    RegisterManagedClass<JsonValue>(image, "Framework", "JsonValue");
    RegisterManagedClass<JsonEntry>(image, "Framework", "JsonEntry");
    RegisterManagedClass<Json>(image, "Framework", "Json");
    game::framework::RegisterJsonMembers();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first input starts the runtime and registers the classes before any managed string is
    // made; later inputs reuse both.
    static const bool initialized = Initialize();
    (void)initialized;
    System::String* const text = System::String::NewUtf8(reinterpret_cast<const char*>(data), size);
    JsonValue* const value = Json::Parse(text);
    // HasError is static, so it must be read before the next Parse replaces it.
    if (Json::HasError)
        return 0;
    // Only managed exceptions are swallowed here; any other C++ exception escapes and ends the
    // run.
    try
    {
        System::String* const written = value->ToString();
        JsonValue* const again = Json::Parse(written);
        // A refused second parse is tolerated, and the two values are not compared.
        if (!Json::HasError)
            again->ToString();
        // These lookups use the first value whatever its kind, so a text such as "3" or "[]"
        // reaches them too.
        value->GetByPath("inventory.owned");
        value->GetElement(0);
        value->get_Count();
    }
    catch (const AotExceptionWrapper&)
    {
    }
    return 0;
}
