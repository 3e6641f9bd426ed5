#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Network/CloudWebService/DispatchConfig.h"
#include "Runtime/Network/CloudWebService/WWWRestClient.h"

namespace DerozEngine::CloudWebService
{
struct CloudEvent;

// The services, by type; the names follow the same order.
enum CloudServiceType : int32_t
{
    kCloudServiceUnknownType = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditorAnalytics = 2,
    kCloudServiceTypeCount = 3,
};

// Told of a handler's file downloads and asynchronous restores.
class ICloudServiceListener
{
public:
    virtual void OnFileDownloaded(const EngineString& fileName, const EngineString& etag, bool changed,
                                  uint32_t statusCode) = 0;
    virtual void OnFileRestored(const EngineString& fileName, const EngineString& data, bool success) = 0;
    virtual ~ICloudServiceListener() = default;
};

// The native side of one managed cloud service.
class ICloudServiceHandler
{
public:
    virtual void SetServiceType(CloudServiceType type) = 0;
    virtual void SetListener(ICloudServiceListener* listener) = 0;
    virtual bool Initialize(const char* projectId) = 0;
    virtual bool Shutdown() = 0;
    virtual bool StartEventHandler(const char* sessionInfo, uint32_t eventsPerBlock, uint32_t flushIntervalSeconds) = 0;
    virtual bool PauseEventHandler(bool flush) = 0;
    virtual bool StopEventHandler() = 0;
    virtual bool StartEventDispatcher(const DispatchConfig& config, const WWWRestHeaderMap& headers) = 0;
    virtual bool PauseEventDispatcher() = 0;
    virtual bool StopEventDispatcher() = 0;
    virtual bool ResetNetworkRetryIndex() = 0;
    virtual bool QueueEvent(CloudEvent* event) = 0;
    virtual bool SaveFileFromServer(const char* fileName, const char* url, const WWWRestHeaderMap& headers) = 0;
    virtual bool SaveFile(const char* fileName, const EngineString& data) = 0;
    virtual bool SaveFile(const char* fileName, const void* bytes, size_t length) = 0;
    virtual bool RestoreFile(const char* fileName, EngineString& data) = 0;
    virtual bool RestoreFileAsync(const char* fileName) = 0;
    virtual ~ICloudServiceHandler() = default;
};
} // namespace DerozEngine::CloudWebService
