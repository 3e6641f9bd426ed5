#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// Game and real time of the engine's time manager, in seconds; all static.
class Time final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Inline: scripts read the game time every step.
    static float get_time() { return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_time()")(); }
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_timeScale();
    static void set_timeScale(float value);
    static float get_realtimeSinceStartup();
};

// The engine's process-wide random generator; all static.
class Random final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // 0 to 1, both ends included.
    static float get_value();
    // Between min and max, both ends included.
    static float Range(float min, float max);
    // From min up to, not including, max (down to, not including, max when
    // min is the larger); min when they are equal.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};

// Raised by PlayerPrefs when the store refuses a value.
class PlayerPrefsException final : public System::Exception
{
    DEROZ_MANAGED_CLASS()

public:
    // System.Exception's own result code, which the base constructor sets.
    static constexpr int32_t kResultCode = static_cast<int32_t>(0x80131500u);

    // The managed constructor.
    void Construct(System::String* error);
    static PlayerPrefsException* New(System::String* error);
};

// The application's saved key/value preferences, integers and floats kept
// apart; all static. The store replaces every "@" of a key by "_".
class PlayerPrefs final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Raise PlayerPrefsException when the store reports a failure.
    static void SetInt(System::String* key, int32_t value);
    static void SetFloat(System::String* key, float value);
    static bool TrySetInt(System::String* key, int32_t value);
    static bool TrySetFloat(System::String* key, float value);
    static int32_t GetInt(System::String* key, int32_t defaultValue);
    static int32_t GetInt(System::String* key) { return GetInt(key, 0); }
    static float GetFloat(System::String* key, float defaultValue);
    static float GetFloat(System::String* key) { return GetFloat(key, 0.0f); }
    static bool HasKey(System::String* key);
    static void DeleteKey(System::String* key);
    static void DeleteAll();
};

// Settings of the current quality level; all static.
class QualitySettings final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Vertical blanks per frame; 0 turns vertical sync off.
    static void set_vSyncCount(int32_t value);
};
} // namespace DerozEngine
