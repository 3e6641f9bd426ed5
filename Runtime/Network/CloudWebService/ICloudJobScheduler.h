#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"

namespace DerozEngine::CloudWebService
{
// Runs a cloud service's background jobs one after another on a thread of
// its own.
class ICloudJobScheduler
{
public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // False when the job cannot be queued (the scheduler is stopped).
    virtual bool ScheduleJob(JobFunc* function, void* userData) = 0;
    virtual ~ICloudJobScheduler() = default;
};
} // namespace DerozEngine::CloudWebService
