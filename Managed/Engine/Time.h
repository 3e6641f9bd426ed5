#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
// Game and real time of the engine's time manager, in seconds; all static.
class Time final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static float get_time();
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

// The application's saved key/value preferences; all static.
class PlayerPrefs final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void SetInt(System::String* key, int32_t value) { TrySetInt(key, value); }
    static void SetFloat(System::String* key, float value) { TrySetFloat(key, value); }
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
} // namespace DerozEngine
