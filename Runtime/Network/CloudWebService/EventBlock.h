#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Network/CloudWebService/CloudEvent.h"

namespace DerozEngine::CloudWebService
{
// A block of events of one group and its folder under the archive folder:
// "e" the event lines, "s" the session info, "g" the group (when not
// empty), "d" the mark of a block sent but not deleted. Used by one thread at
// a time (the service's job thread).
class EventBlock
{
public:
    // File flags that keep the archive out of device backups.
    static constexpr uint32_t kExcludeFromBackupFlags = 10;

    // Copies the event; gives the block its id with the first event.
    void Add(std::string_view text, uint32_t flags);
    void RemoveFirst(size_t count);
    // Clears all but the archive folder, owner and index.
    void Reset();

    // Writes the block into its folder, naming it first when unnamed; true
    // when "e" (with events) or "s" was written, which clears the dirty flag.
    bool Save();
    // Reads the named folder; true when "e" or "s" could be read.
    bool Load(std::string_view folderName, char* buffer, size_t bufferSize);
    // Deletes the named folder with its files, trying again once and then
    // after overwriting locked files; records the outcome in the delete status.
    bool DeleteFiles(std::string_view folderName);
    // Creates the empty "d" file in the named folder.
    bool MarkDispatched(std::string_view folderName);

    // Assigns the id (seconds since 1970 x 100000 + sequence) when it is 0.
    void EnsureId();
    EngineString FolderPath(std::string_view folderName) const;

    EngineString archiveFolder;
    EngineString name;
    CloudEventHandler* owner = nullptr;
    EngineString group;
    EngineString sessionInfo;
    EventList events;
    bool inUse = false;
    bool dirty = false;
    bool heldByDispatcher = false;
    bool timerArmed = false;
    bool timerFired = false;
    uint64_t id = 0;
    uint16_t index = 0;
    uint32_t firstEventTime = 0;
    uint16_t sequence = 0;

    struct DeleteStatus
    {
        bool folderLocked = false;
        bool eventsDeleted = false;
        bool eventsLocked = false;
        bool sessionDeleted = false;
        bool sessionLocked = false;
    } deleteStatus;
};

// "%llu.%08x" of the id and the low 32 bits of the session info's hash.
EngineString MakeBlockName(uint64_t id, std::string_view sessionInfo);
} // namespace DerozEngine::CloudWebService
