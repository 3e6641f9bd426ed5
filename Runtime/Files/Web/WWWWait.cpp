/*
 * Waits for a download by polling it from a repeating delayed call on an object. A heap record
 * carries the download, the callback and the user data between calls, and CleanupWWWWait is the
 * one place that frees it. The record holds its own reference to the download, so the caller may
 * release its reference while the wait runs.
 */
#include "Runtime/Files/Web/WWW.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"

namespace
{
// Poll every frame, whatever the time scale.
constexpr int kWaitForWWWCallMode = 10;

struct WWWWaitRecord
{
    WWW* download;
    WWWWaitCallback callback;
    Object* object;
    void* userData;
    WWWWaitCleanup cleanup;
};

// Compares record addresses, so ending one wait leaves others on the same object running.
bool IsSameWaitRecord(void* callUserData, void* cancelUserData)
{
    return callUserData == cancelUserData;
}

void CleanupWWWWait(void* userData)
{
    WWWWaitRecord* const record = static_cast<WWWWaitRecord*>(userData);
    if (record->download != nullptr)
        record->download->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    DeleteWithLabel(record, MemoryLabel::File);
}

void PollWWWWait(Object* object, void* userData)
{
    WWWWaitRecord* const record = static_cast<WWWWaitRecord*>(userData);
    // A null download counts as done, so the callback runs on the first poll.
    if (record->download != nullptr && !record->download->IsDone())
        return;
    record->callback(object, record->userData);
    if (DelayedCallManager* const manager = GetDelayedCallManager())
        manager->CancelCallDelayed(object != nullptr ? object->GetInstanceID() : 0, &PollWWWWait, &IsSameWaitRecord,
                                   record);
}
} // namespace

void WaitForWWW(WWW* download, Object* object, const WWWWaitCallback callback, void* userData,
                const WWWWaitCleanup cleanup)
{
    WWWWaitRecord* const record =
        NewWithLabel<WWWWaitRecord>(MemoryLabel::File, WWWWaitRecord{download, callback, object, userData, cleanup});
    if (download != nullptr)
        download->Retain();
    DelayedCallManager* const manager = GetDelayedCallManager();
    // With no manager or object to poll on, the record is cleaned up at once and the callback is
    // never called.
    if (manager == nullptr || object == nullptr)
    {
        CleanupWWWWait(record);
        return;
    }
    manager->CallDelayed(&PollWWWWait, object->GetInstanceID(), record, &CleanupWWWWait, kWaitForWWWCallMode, 0.0f,
                         -1.0f);
}
