#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/SendMessageDelivery.h"
#include "Runtime/Platform/SendMessageQueue.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using EventList = std::vector<std::string>;
using SendMessageDeliveryTests = EngineScriptingTest;

int CountLines(const LogCapture& log, const char* text)
{
    int count = 0;
    for (const auto& entry : log.Entries())
        count += entry.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(SendMessageDeliveryTests, MessagesReachTheScriptsOfTheNamedObject)
{
    Deroz::GameObject* const receiver = MakeGameObject("receiver", {});
    AddScript(*receiver, "Receiver");
    SendMessageQueue queue;
    queue.Post("receiver", "TakeInt", SendMessageArgument::Integer(42));
    queue.Post("/receiver", "TakeString", SendMessageArgument::String("hello"));
    queue.Post("receiver", "TakeObject", SendMessageArgument::OfKind(7));
    queue.Post("receiver", "TakeObject", SendMessageArgument::Array(2));
    EngineTestScripts::gEvents.clear();
    LogCapture log;
    DeliverQueuedMessages(queue);
    // The unknown kind arrives as null, which is no argument at all.
    EXPECT_EQ(EngineTestScripts::gEvents, (EventList{"TakeInt 42", "TakeString hello", "TakeObject"}));
    EXPECT_EQ(CountLines(log, "Calling function TakeObject with no parameters but the function requires 1."), 1)
        << log.Text();
    EXPECT_EQ(queue.GetPendingCount(), 0u);
}

TEST_F(SendMessageDeliveryTests, MissingObjectsAndReceiversAreLoggedAndDropped)
{
    Deroz::GameObject* const receiver = MakeGameObject("receiver", {});
    AddScript(*receiver, "Receiver");
    SendMessageQueue queue;
    queue.Post("nobody", "TakeInt", SendMessageArgument::Integer(1));
    queue.Post("receiver", "Missing", SendMessageArgument());
    LogCapture log;
    DeliverQueuedMessages(queue);
    EXPECT_EQ(CountLines(log, "SendMessage: object nobody not found!"), 1) << log.Text();
    EXPECT_EQ(CountLines(log, "SendMessage: object receiver does not have receiver for function Missing!"), 1)
        << log.Text();
    EXPECT_EQ(queue.GetPendingCount(), 0u);
    DeliverQueuedMessages(queue);
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(SendMessageDeliveryTests, ArgumentsConvertAndNestingStopsAfterTenLevels)
{
    // Eleven arrays, each holding the next and an integer of its level.
    SendMessageArgument nested = SendMessageArgument::Array(2);
    SendMessageArgument* level = &nested;
    for (int depth = 1; depth <= 11; ++depth)
    {
        level->Element(1) = SendMessageArgument::Integer(depth);
        if (depth < 11)
        {
            level->Element(0) = SendMessageArgument::Array(2);
            level = &level->Element(0);
        }
    }
    // The outer array is converted at depth 1, its elements at depth 2: the
    // tenth array still arrives, its elements (depth 11) are null.
    ScriptingArray array = reinterpret_cast<ScriptingArray>(MessageArgumentToManaged(nested));
    for (int depth = 1; depth <= 10; ++depth)
    {
        ASSERT_NE(array, nullptr) << depth;
        ASSERT_EQ(ScriptingArrayLength(array), 2) << depth;
        const ScriptingObject boxed = ScriptingArrayGetRef(array, 1);
        if (depth == 10)
        {
            EXPECT_EQ(boxed, nullptr);
            EXPECT_EQ(ScriptingArrayGetRef(array, 0), nullptr);
            break;
        }
        ASSERT_NE(boxed, nullptr) << depth;
        EXPECT_EQ(*static_cast<const int32_t*>(ScriptingValueUnbox(boxed)), depth);
        array = reinterpret_cast<ScriptingArray>(ScriptingArrayGetRef(array, 0));
    }

    const ScriptingObject text = MessageArgumentToManaged(SendMessageArgument::String("caf\xC3\xA9"));
    TempString converted;
    ScriptingStringToTempString(reinterpret_cast<ScriptingString>(text), converted);
    EXPECT_STREQ(converted.c_str(), "caf\xC3\xA9");
    const ScriptingObject real = MessageArgumentToManaged(SendMessageArgument::Float(1.5f));
    EXPECT_EQ(*static_cast<const float*>(ScriptingValueUnbox(real)), 1.5f);
    EXPECT_EQ(MessageArgumentToManaged(SendMessageArgument()), nullptr);
    EXPECT_EQ(MessageArgumentToManaged(SendMessageArgument::OfKind(1)), nullptr);
}
} // namespace
