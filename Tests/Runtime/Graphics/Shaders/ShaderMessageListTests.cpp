/*
 * Checks how the message list sorts, removes duplicates and drops messages, and how the string
 * helpers format and join text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderMessageList.h"

TEST(ShaderMessageListTests, OrdersErrorsFirstByLineAndDropsDuplicates)
{
    ShaderMessageList list;
    list.Add("missing brace", 7, false);
    list.Add("old command", 2, true);
    list.Add("unknown property", 3, false);
    list.Add("missing brace", 7, false);
    list.Add("missing brace", 9, false);

    std::vector<std::pair<int, bool>> order;
    for (const ShaderMessage& message : list)
        order.emplace_back(message.line, message.warning);
    const std::vector<std::pair<int, bool>> expected = {{3, false}, {7, false}, {9, false}, {2, true}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(list.begin()->number, -1);
    EXPECT_TRUE(list.HasErrors());
}

TEST(ShaderMessageListTests, WarningsAloneAreNoErrorsAndOnlyPersistentMessagesSurvive)
{
    ShaderMessageList list;
    // The last argument marks a message as persistent.
    list.Add("fixed-function lighting", 4, true, false);
    list.Add("keeps", 5, true, true);
    EXPECT_FALSE(list.HasErrors());

    list.Add("error", 1, false, false);
    list.RemoveNonPersistent();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list.begin()->text.c_str(), "keeps");
    // Removing the only error clears the error state too.
    EXPECT_FALSE(list.HasErrors());
}

TEST(ShaderMessageListTests, FormattingKeepsAtMost10239Characters)
{
    // Longer than the formatter's limit, so the result is cut to 10239 characters.
    const std::string longText(20000, 'x');
    const EngineString formatted = FormatToEngineString("%s", longText.c_str());
    EXPECT_EQ(formatted.size(), 10239u);
    EXPECT_STREQ(FormatToEngineString("%d-%s", 12, "ab").c_str(), "12-ab");

    const EngineString tail("Diffuse");
    EXPECT_STREQ(ConcatToEngineString("Legacy Shaders/", tail).c_str(), "Legacy Shaders/Diffuse");
}
