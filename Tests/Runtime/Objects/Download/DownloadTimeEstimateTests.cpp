#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/Download/DownloadTimeEstimate.h"

TEST(DownloadTimeEstimateTests, RateSinceStartWithTenthOfSecondFloor)
{
    const double now = 500.0;
    // A start time in the future counts as 0.1 s elapsed, as does a start 0.05 s ago.
    for (const double start : {now + 1000.0, now - 0.05})
    {
        EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(100, 1100, start, now), 1000.0 / (100.0 / 0.1));
        EXPECT_EQ(EstimateRemainingDownloadTime(0, 100, start, now), std::numeric_limits<double>::infinity());
        EXPECT_TRUE(std::isnan(EstimateRemainingDownloadTime(0, 0, start, now)));
        EXPECT_EQ(EstimateRemainingDownloadTime(500, 100, start, now), 0.0);
    }
    // Half the bytes took ten seconds, so the other half takes as long again.
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(1000, 2000, now - 10.0, now), 10.0);
}
