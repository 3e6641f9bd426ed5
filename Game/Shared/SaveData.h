#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace game::framework
{
// The save file and the preferences: one instance, made on first use.
class SaveData final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static SaveData* get_Instance();
    // At first launch: the missing preferences with their defaults (the
    // two-way option 1, the touch offset 0, both volumes 1).
    void WriteDefaultPreferences();

    inline static SaveData* s_Instance = nullptr;
};
} // namespace game::framework
