#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Network/CloudWebService/CloudEventHandler.h"
#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/DataDispatcher.h"
#include "Runtime/Network/CloudWebService/ICloudServiceHandler.h"
#include "Runtime/Network/CloudWebService/WebFileDownloader.h"

namespace DerozEngine::CloudWebService
{
using CloudFileDownloader = WebFileDownloader<WWWRestClient, WWWRestHeaderMap>;

// One service's folders under the persistent data folder, its job thread,
// event handler and dispatcher, its file downloads into the service folder
// and its saved small files. Main thread, except the jobs.
class CloudServiceHandler final : public ICloudServiceHandler
{
public:
    static constexpr size_t kReadBufferSize = 2048;

    CloudServiceHandler();
    ~CloudServiceHandler() override;
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    void SetServiceType(CloudServiceType type) override;
    void SetListener(ICloudServiceListener* listener) override { m_Listener = listener; }
    // False when initialized already, or when the project id is not one
    // plain path segment.
    bool Initialize(const char* projectId) override;
    bool Shutdown() override;
    bool StartEventHandler(const char* sessionInfo, uint32_t eventsPerBlock, uint32_t flushIntervalSeconds) override;
    bool PauseEventHandler(bool flush) override;
    bool StopEventHandler() override;
    bool StartEventDispatcher(const DispatchConfig& config, const WWWRestHeaderMap& headers) override;
    // The managed form: the strings are (name, value) pairs; an odd last one
    // is ignored. A null configuration keeps the current one.
    bool StartEventDispatcher(const DispatchConfig* config, const EngineString* headerPairs, size_t count);
    bool PauseEventDispatcher() override;
    bool StopEventDispatcher() override;
    bool ResetNetworkRetryIndex() override;
    bool QueueEvent(CloudEvent* event) override;
    bool SaveFileFromServer(const char* fileName, const char* url, const WWWRestHeaderMap& headers) override;
    // The managed form: headers as (name, value) pairs, and the method of
    // the target told (file name, ETag, changed, status code) on completion.
    bool SaveFileFromServer(const char* fileName, const char* url, const EngineString* headerPairs, size_t count,
                            ScriptingObject target, const char* methodName);
    bool SaveFile(const char* fileName, const EngineString& data) override;
    bool SaveFile(const char* fileName, const void* bytes, size_t length) override;
    // The whole file; false when it cannot be opened or is empty.
    bool RestoreFile(const char* fileName, EngineString& data) override;
    bool RestoreFileAsync(const char* fileName) override;

    // Main thread, every frame; true when the handler leaves the update list.
    bool Update();

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the handler with the last reference.
    void Release();

    CloudServiceType GetServiceType() const { return m_Type; }
    bool IsInitialized() const { return m_Initialized; }
    const EngineString& GetProjectId() const { return m_ProjectId; }
    const EngineString& GetServiceName() const { return m_ServiceName; }
    const EngineString& GetServiceFolder() const { return m_ServiceFolder; }
    const EngineString& GetArchiveFolder() const { return m_ArchiveFolder; }
    CloudEventHandler& GetEventHandler() { return m_EventHandler; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    WWWRestClient& GetRestClient() { return m_RestClient; }
    size_t GetPendingDownloadCount() const { return m_Downloads.size(); }

    // The service names by type; null outside 0-2.
    static const char* GetServiceTypeName(int32_t type);

private:
    struct PendingDownload
    {
        EngineString fileName;
        CloudFileDownloader* download;
    };

    static void RestoreFileJob(void* userData);

    CloudFileDownloader* NewDownload(const char* fileName, const char* url);
    void QueueDownload(const EngineString& fileName, CloudFileDownloader* download);
    void StartDownload(CloudFileDownloader& download);
    void CompleteFirstDownload();
    void DestroyDownloads();

    CloudServiceType m_Type = kCloudServiceUnknownType;
    EngineString m_ProjectId;
    EngineString m_ServiceName;
    EngineString m_ServiceFolder;
    EngineString m_ArchiveFolder;
    DispatchConfig m_DispatchConfig;
    CloudJobScheduler m_Scheduler;
    CloudEventHandler m_EventHandler;
    WWWRestClient m_RestClient;
    DataDispatcher m_Dispatcher;
    char* m_ReadBuffer = nullptr;
    std::atomic<bool> m_Initialized{false};
    std::atomic<int32_t> m_RefCount{1};
    std::vector<PendingDownload, STLLabelAllocator<PendingDownload, MemoryLabel::CloudService>> m_Downloads;
    ICloudServiceListener* m_Listener = nullptr;
};

// True for a name that is one plain path segment (not empty, ".", ".." and
// without '/').
bool IsPlainPathSegment(const char* name);
} // namespace DerozEngine::CloudWebService
