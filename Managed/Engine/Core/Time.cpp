/*
 * Forwards the static calls of the time, random, preference and quality classes to native engine
 * functions. Each function is looked up through DEROZ_EXTERN by its managed signature text, and
 * the C++ pointer type beside that text has to describe the same arguments and result. Among these
 * classes only the two preference setters add logic: they call their Try counterpart and turn a
 * false result into a raised PlayerPrefsException.
 */
#include "Managed/Engine/Core/Time.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

namespace
{
constexpr const char* kPlayerPrefsStoreFailedText = "Could not store preference value";
} // namespace

float Time::get_deltaTime()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_deltaTime()")();
}

float Time::get_unscaledTime()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_unscaledTime()")();
}

float Time::get_unscaledDeltaTime()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_unscaledDeltaTime()")();
}

float Time::get_fixedDeltaTime()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_fixedDeltaTime()")();
}

float Time::get_timeScale()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_timeScale()")();
}

void Time::set_timeScale(const float value)
{
    // The parameter list is part of the lookup text: System.Single stands for a C++ float and
    // System.Int32 for an int32_t. A changed parameter type therefore has to change in both the
    // text and the pointer type.
    DEROZ_EXTERN(void (*)(float), "DerozEngine.Time::set_timeScale(System.Single)")(value);
}

float Time::get_realtimeSinceStartup()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Time::get_realtimeSinceStartup()")();
}

float Random::get_value()
{
    return DEROZ_EXTERN(float (*)(), "DerozEngine.Random::get_value()")();
}

float Random::Range(const float min, const float max)
{
    // Two float arguments lead here, so Range(0.0f, 3.0f) can return 3.0f. Range(0, 3) picks the
    // integer overload in the header instead and yields 0, 1 or 2.
    return DEROZ_EXTERN(float (*)(float, float), "DerozEngine.Random::Range(System.Single,System.Single)")(min, max);
}

int32_t Random::RandomRangeInt(const int32_t min, const int32_t max)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t, int32_t),
                        "DerozEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

void PlayerPrefsException::Construct(String* error)
{
    // The message and result code are set directly, without a call to the base constructor, so
    // whatever else an instance needs at creation has to be set here too.
    SetMessage(error);
    set_HResult(kResultCode);
}

PlayerPrefsException* PlayerPrefsException::New(String* error)
{
    PlayerPrefsException* const exception = ManagedNew<PlayerPrefsException>();
    exception->Construct(error);
    return exception;
}

void PlayerPrefs::SetInt(String* key, const int32_t value)
{
    // The error text becomes a managed string only on this failure path; a successful store
    // creates no exception.
    if (!TrySetInt(key, value))
        ManagedRaise(PlayerPrefsException::New(String::NewUtf8(kPlayerPrefsStoreFailedText)));
}

void PlayerPrefs::SetFloat(String* key, const float value)
{
    if (!TrySetFloat(key, value))
        ManagedRaise(PlayerPrefsException::New(String::NewUtf8(kPlayerPrefsStoreFailedText)));
}

bool PlayerPrefs::TrySetInt(String* key, const int32_t value)
{
    return DEROZ_EXTERN(bool (*)(String*, int32_t),
                        "DerozEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)")(key, value);
}

bool PlayerPrefs::TrySetFloat(String* key, const float value)
{
    return DEROZ_EXTERN(bool (*)(String*, float),
                        "DerozEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)")(key, value);
}

int32_t PlayerPrefs::GetInt(String* key, const int32_t defaultValue)
{
    // The default travels with the key in a single call, so callers need no HasKey test first.
    return DEROZ_EXTERN(int32_t(*)(String*, int32_t),
                        "DerozEngine.PlayerPrefs::GetInt(System.String,System.Int32)")(key, defaultValue);
}

float PlayerPrefs::GetFloat(String* key, const float defaultValue)
{
    return DEROZ_EXTERN(float (*)(String*, float),
                        "DerozEngine.PlayerPrefs::GetFloat(System.String,System.Single)")(key, defaultValue);
}

bool PlayerPrefs::HasKey(String* key)
{
    return DEROZ_EXTERN(bool (*)(String*), "DerozEngine.PlayerPrefs::HasKey(System.String)")(key);
}

void PlayerPrefs::DeleteKey(String* key)
{
    DEROZ_EXTERN(void (*)(String*), "DerozEngine.PlayerPrefs::DeleteKey(System.String)")(key);
}

void PlayerPrefs::DeleteAll()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.PlayerPrefs::DeleteAll()")();
}

void QualitySettings::set_vSyncCount(const int32_t value)
{
    DEROZ_EXTERN(void (*)(int32_t), "DerozEngine.QualitySettings::set_vSyncCount(System.Int32)")(value);
}
} // namespace DerozEngine
