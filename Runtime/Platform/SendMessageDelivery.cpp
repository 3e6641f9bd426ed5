/*
 * Delivers queued native messages to scripts. The queue calls back once per message; the callback
 * finds the target object, converts the argument tree into managed objects and sends the result to
 * the object's scripts. Failures are logged here and not returned, so one undeliverable message
 * does not stop those behind it.
 */
#include "Runtime/Platform/SendMessageDelivery.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Platform/SendMessageQueue.h"

namespace
{
// Deeper levels arrive as null.
constexpr int kMaxMessageArgumentDepth = 10;

// Recurses once per array level. The depth test comes first, so an over-deep branch becomes null
// while its siblings and parents still convert.
ScriptingObject ConvertMessageArgument(const SendMessageArgument& argument, const int depth)
{
    if (depth > kMaxMessageArgumentDepth)
        return nullptr;
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    switch (argument.GetKind())
    {
    case SendMessageArgument::kInteger:
    {
        const int32_t value = argument.GetInteger();
        return ScriptingValueBox(classes.int32, &value);
    }
    case SendMessageArgument::kFloat:
    {
        const float value = argument.GetFloat();
        return ScriptingValueBox(classes.floatSingle, &value);
    }
    case SendMessageArgument::kString:
        return reinterpret_cast<ScriptingObject>(
            ScriptingStringNewLength(argument.GetString().data(), argument.GetString().size()));
    case SendMessageArgument::kArray:
    {
        const int32_t count = argument.GetElementCount();
        const ScriptingArray array = ScriptingArrayNew(classes.systemObject, sizeof(ScriptingObject), count);
        if (array == nullptr)
            return nullptr;
        // An element that converts to null keeps its slot, so indices match those of the native
        // array.
        for (int32_t i = 0; i < count; ++i)
            ScriptingArraySetRef(array, i, ConvertMessageArgument(argument.Element(i), depth + 1));
        return reinterpret_cast<ScriptingObject>(array);
    }
    default:
        return nullptr;
    }
}

void DeliverMessageToScripts(const EngineString& target, const EngineString& method,
                             const SendMessageArgument& argument)
{
    // The path is resolved at delivery and not when the message was posted, so what counts is the
    // hierarchy as it stands now.
    Transform* const transform = FindTransformFromRoot(target.c_str());
    if (transform == nullptr)
    {
        LogString(FormatString("SendMessage: object %s not found!\n", target.c_str()));
        return;
    }
    // Converted only once the target is known to exist, so a message to a missing object creates
    // no managed objects.
    const ScriptingObject managed = MessageArgumentToManaged(argument);
    if (!SendMessageToGameObject(transform->GetGameObject(), method, managed))
        LogString(FormatString("SendMessage: object %s does not have receiver for function %s!\n", target.c_str(),
                               method.c_str()));
}
} // namespace

void DeliverQueuedMessages(SendMessageQueue& queue)
{
    queue.Deliver(&DeliverMessageToScripts);
}

ScriptingObject MessageArgumentToManaged(const SendMessageArgument& argument)
{
    // The argument itself is level 1 and its elements level 2, so values at level 10 still convert
    // and those at level 11 become null.
    return ConvertMessageArgument(argument, 1);
}
