#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace game::framework
{
class JsonValue;

// The save file and the preferences: one instance, made on first use. The
// file is the persistent data folder's SaveFileName, holding the record's
// text as one serialized string object.
class SaveData final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static SaveData* get_Instance();

    // Writes the record's text to a temporary file beside the save, flushes
    // and syncs it, then renames it over the save: a failed or interrupted
    // write leaves the old save whole. Raises when the file cannot be written.
    void Write(JsonValue* root);
    // The saved record, or null when there is none. A file that is not a
    // whole record is logged, kept beside the save as the first free
    // "<save>.corrupt-<n>", and answers null, so the game starts as on a
    // first launch.
    JsonValue* Read();
    // A record read whole but holding values out of range: the file moves
    // aside as above, with a warning, so the next save starts afresh.
    void KeepDamagedAside();
    void DeleteFile();
    // Whether a save file is there (whole or not).
    bool Exists();
    // Wipes the whole preference store, then writes the defaults.
    void ResetPreferences();
    // At first launch: the missing preferences with their defaults (the
    // two-way option 1, the touch offset 0, both volumes 1).
    void WriteDefaultPreferences();

    // The stream's buffer size: the writer hands the file its bytes in
    // blocks of this size.
    static constexpr size_t kBufferSize = 8192;
    // Saves larger than this are not records of this game.
    static constexpr int64_t kMaxFileSize = 16 * 1024 * 1024;
    // Tests: the writer fails after this many bytes (-1: never).
    inline static int64_t s_FailWriteAfterBytesForTests = -1;

    inline static SaveData* s_Instance = nullptr;
};
} // namespace game::framework
