#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console reporter of every Deroz benchmark program: it keeps each
// benchmark's time per iteration (the mean when repetitions are reported) and
// its counters, so that main can print the engine/peer ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const bool isMean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Aggregate && !isMean)
                continue;
            Result& result = m_Results[run.run_name.str()];
            if (result.fromMean && !isMean)
                continue;
            result.fromMean = isMean;
            result.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [key, counter] : run.counters)
                result.counters[key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the named benchmark ("BM_X" also finds
    // "BM_X/real_time" and "BM_X/256"), or 0 when it did not run.
    double Seconds(const std::string& name) const
    {
        const Result* const result = Find(name);
        return result != nullptr ? result->seconds : 0.0;
    }

    double Counter(const std::string& name, const std::string& counter) const
    {
        const Result* const result = Find(name);
        if (result == nullptr)
            return 0.0;
        const auto found = result->counters.find(counter);
        return found != result->counters.end() ? found->second : 0.0;
    }

    // "label: engine A ns, peer B ns, engine/peer time X (peer/engine Y)".
    void PrintRatio(const char* label, const std::string& engine, const std::string& peer) const
    {
        const double engineSeconds = Seconds(engine);
        const double peerSeconds = Seconds(peer);
        if (engineSeconds <= 0.0 || peerSeconds <= 0.0)
            return;
        std::printf("%s: %s %.1f ns, %s %.1f ns, engine/peer time %.3f (peer/engine %.3f)\n", label, engine.c_str(),
                    engineSeconds * 1e9, peer.c_str(), peerSeconds * 1e9, engineSeconds / peerSeconds,
                    peerSeconds / engineSeconds);
    }

private:
    struct Result
    {
        double seconds = 0.0;
        bool fromMean = false;
        std::map<std::string, double> counters;
    };

    const Result* Find(const std::string& name) const
    {
        const auto exact = m_Results.find(name);
        if (exact != m_Results.end())
            return &exact->second;
        for (const auto& [runName, result] : m_Results)
        {
            if (runName.size() > name.size() && runName.compare(0, name.size(), name) == 0 &&
                runName[name.size()] == '/')
                return &result;
        }
        return nullptr;
    }

    std::map<std::string, Result> m_Results;
};
