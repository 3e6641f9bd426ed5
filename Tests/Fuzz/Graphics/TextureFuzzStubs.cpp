// The engine services a texture read links against but never needs here: no
// persistent manager, streamed file, job queue or plug-in is reached, and the
// clock, command line and machine answer fixed values.
#include <cstdlib>
#include <string_view>

#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/ImageLoading.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Player/Support/NativePlugins.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

void LogMessageOnce(const std::string_view, const int, const int)
{
}

PersistentManager& GetPersistentManager()
{
    std::abort();
}

bool PersistentManager::ReloadFromDisk(Object*)
{
    std::abort();
}

AsyncTextureUploader* GetAsyncTextureUploader()
{
    return nullptr;
}

int GetAsyncUploadBufferSizeMB()
{
    return 0;
}

AsyncUploadRequest* AsyncTextureUploader::AcquireRequest()
{
    std::abort();
}

AsyncUploadTicket AsyncTextureUploader::Submit(AsyncUploadRequest*)
{
    std::abort();
}

ImageLoadResult LoadImageIntoTextureWithResult(ImageLoadTarget&, const uint8_t*, size_t, bool, bool)
{
    return ImageLoadResult::kFailed;
}

EngineString ToAbsolutePath(const std::string_view path)
{
    return EngineString(path);
}

// Objects here are plain locals: no event is ever registered on them.
EventManager* GetEventManager()
{
    std::abort();
}

EventEntry* EventManager::Allocate()
{
    std::abort();
}

void EventManager::Deallocate(EventEntry*)
{
    std::abort();
}

// No job queue, plug-ins, clock or command line in the fuzz target.
bool JobQueueExists()
{
    return false;
}

void SyncJobFence(JobFence&)
{
}

void ScheduleDifferentJobsConcurrent(JobFence&, const JobDescription*, uint32_t, int32_t)
{
    std::abort();
}

JobBatchDispatcher::JobBatchDispatcher(int32_t, int32_t)
{
    std::abort();
}

JobBatchDispatcher::~JobBatchDispatcher() = default;

void JobBatchDispatcher::ScheduleJob(JobFence&, JobFunc*, void*, JobFence)
{
    std::abort();
}

uint32_t GetJobQueueWorkerThreadCount()
{
    return 0;
}

void ScheduleJobForEach(JobFence&, JobForEachFunc*, void*, uint32_t, JobCombineFunc*, int32_t)
{
    std::abort();
}

void IssuePluginEvent(int)
{
}

bool IsHumanControllingUs()
{
    return false;
}

double GetTimeSinceStartup()
{
    return 0.0;
}

int GetProcessorCount()
{
    return 1;
}

int GetPhysicalMemoryMB()
{
    return 1024;
}

void InitializeMemoryForCurrentThread()
{
}

void CleanupMemoryForCurrentThread()
{
}
