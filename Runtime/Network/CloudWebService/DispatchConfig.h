#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace DerozEngine::CloudWebService
{
// How a service posts its events; the fields in the order the managed
// CloudServiceConfig fills them.
struct DispatchConfig
{
    // At most this many events per request; 0 = no limit.
    uint32_t eventsPerRequest = 1;
    // Archived blocks older than this are dropped unsent; 0 = never.
    uint32_t sessionExpirySeconds = 2592000;
    // Requests of one uninterrupted run before a pause; 0 = no limit.
    uint32_t continuousRequests = 20;
    uint32_t continuousDelaySeconds = 60;
    EngineString headerKey = EngineString("header");
    // Empty: one event per request, posted to url + "/" + group.
    EngineString eventsKey = EngineString("events");
    EngineString url;
    // Seconds before the retries, the last one repeating; empty = 60.
    dynamic_array<int32_t> retryIntervals{MemoryLabel::CloudService};
};
} // namespace DerozEngine::CloudWebService
