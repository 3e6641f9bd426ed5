#pragma once

#include <cstdint>

// A persistent pointer as a file stores it.
struct PPtrFileIdentifier
{
    int32_t m_FileID = 0;
    int64_t m_PathID = 0;
};

// Filled by the object model at start-up: maps a pointer's stored identifier to an
// instance ID (for the file being read) and back (for the file being written).
// Transfers use them when kTransferOptionSerializedFile is set.
struct PersistentPointerHooks
{
    int32_t (*localIdentifierToInstanceID)(const PPtrFileIdentifier& identifier) = nullptr;
    PPtrFileIdentifier (*instanceIDToLocalIdentifier)(int32_t instanceID) = nullptr;
};

void SetPersistentPointerHooks(const PersistentPointerHooks& hooks);
const PersistentPointerHooks& GetPersistentPointerHooks();

// Without a hook a stored pointer reads as null and writes as {0, 0}.
int32_t MapPPtrToInstanceID(const PPtrFileIdentifier& identifier);
PPtrFileIdentifier MapInstanceIDToPPtr(int32_t instanceID);
