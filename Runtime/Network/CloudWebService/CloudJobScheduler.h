#pragma once

#include <atomic>

#include "Runtime/Network/CloudWebService/ICloudJobScheduler.h"

class JobQueue;

namespace DerozEngine::CloudWebService
{
// A job queue with one worker ("Worker Thread" of group "CloudJobScheduler"),
// so that the jobs of one service run in the order queued and never at the
// same time. Start, Stop and the destructor belong to the owner's thread;
// ScheduleJob may come from any thread while started.
class CloudJobScheduler final : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // False when already started.
    bool Start() override;
    // Runs what is queued, joins the worker; false when not started.
    bool Stop() override;
    bool ScheduleJob(JobFunc* function, void* userData) override;

    bool IsStarted() const { return m_Started; }

private:
    bool m_Started = false;
    std::atomic<JobQueue*> m_Queue{nullptr};
};
} // namespace DerozEngine::CloudWebService
