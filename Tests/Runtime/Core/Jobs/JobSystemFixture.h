#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Runtime/Core/Jobs/JobSystem.h"

// Runs a test once without workers (the waiting thread runs every job) and
// once with workers; both must give the same results.
class JobSystemTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { InitializeJobSystem(GetParam()); }
    void TearDown() override { CleanupJobSystem(); }
};

// Job function that adds one to the std::atomic<int> it is given.
inline void Increment(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

inline std::string WorkerCountName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Workers";
}

#define INSTANTIATE_WITH_WORKER_COUNTS(suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(WorkerCounts, suite, ::testing::Values(0, 1, 3), WorkerCountName)
