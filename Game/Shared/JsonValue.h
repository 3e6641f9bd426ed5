#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace game::framework
{
// A value of the save file's JSON model (the progress record's root).
class JsonValue : public System::Object
{
    DEROZ_MANAGED_CLASS()
};
} // namespace game::framework
