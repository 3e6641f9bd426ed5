#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

// The engine's key/value preferences (script PlayerPrefs, the engine's string
// and yes/no flags, the quality level), kept per application in a typed JSON
// file: "$XDG_DATA_HOME/<bundle identifier>/prefs.json", the data home being
// "~/.local/share" when unset. Each entry records its kind (int, float or
// string); a value read as another kind gives the caller's default. Keys are
// stored with every "@" replaced by "_". Writes change memory at once and
// reach the file at Sync, through a temporary file renamed over it. An
// optional read-only global-domain file (same format) is searched after the
// application's entries, as other applications' shared defaults are.
//
// A file that cannot be parsed is reported, renamed aside to
// "prefs.json.corrupt" so that nothing overwrites it, and the store starts
// empty. All functions are thread-safe; the engine calls them on the main
// thread.
class PlayerPrefs
{
public:
    static bool SetInt(std::string_view key, int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static EngineString GetString(std::string_view key, std::string_view defaultValue = {});
    // Any kind, in the application's entries or the global domain.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Deletes every key of both domains one by one; the global domain is
    // read-only, so only the application's entries go.
    static void DeleteAll();
    // Writes the application's entries to the file; false when it could not
    // (logged).
    static bool Sync();

    // Opens the store at these files, dropping what memory held; an empty
    // global path means no global domain. Tests use it to restart the store.
    static void Open(std::string_view path, std::string_view globalDomainPath);
    // "<data home>/<bundle identifier>/prefs.json"; an identifier that is
    // empty or not a plain folder name gives the folder "Deroz".
    static EngineString DefaultPath(std::string_view bundleIdentifier);
    static EngineString GetPath();
};

// At start-up: opens the application's store, makes it the engine's string
// preference store and writes it whenever the engine pauses, resumes or quits.
void InstallPlatformPreferences(std::string_view bundleIdentifier);
// At shutdown, after the quit's Sync: closes the store and frees its memory;
// a later use opens the default store again.
void UninstallPlatformPreferences();

// The internal calls of DerozEngine.PlayerPrefs.
void RegisterPlayerPrefsBindings();
