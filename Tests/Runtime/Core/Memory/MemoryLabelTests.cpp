/*
 * Checks that label ids map to their printed names, at both ends of the custom range too.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/MemoryLabel.h"

TEST(MemoryLabelTests, NamesFollowTheIdTable)
{
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::TempLabels), "TempLabels");
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::Thread), "Thread");
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::Utility), "Utility");
    EXPECT_STREQ(GetMemoryLabelName(MemoryLabel::EditorMetric), "EditorMetric");
    // Ties the last built-in label to the count, so a label added after it fails here.
    EXPECT_EQ(MemoryLabelId(MemoryLabel::EditorMetric), kMemoryLabelCount - 1);
    EXPECT_STREQ(GetMemoryLabelName(CustomMemoryLabel(0)), "Custom");
    EXPECT_STREQ(GetMemoryLabelName(CustomMemoryLabel(511)), "Custom");
}
