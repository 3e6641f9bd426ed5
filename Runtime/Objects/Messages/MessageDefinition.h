#pragma once

#include <cstdint>

class Object;

// Bits of MessageDefinition::options.
enum MessageOptions : int32_t
{
    kSendToScripts = 1,
    kExcludeFromTable = 2,
    kSkipDisabledBehaviours = 4,
};

// What a sender passes: 0 none; below 100000 an engine class ID (a pointer to
// an object of that class); the pseudo types below.
enum MessageArgumentType : int32_t
{
    kMessageArgumentNone = 0,
    kMessageArgumentInt = 100000,
    kMessageArgumentBool = 100001,
    kMessageArgumentFloat = 100002,
    kMessageArgumentScriptObject = 100003,
    kMessageArgumentCollision = 100004,
    kMessageArgumentVelocity = 100005,
    kMessageArgumentRootMotion = 100006,
    kMessageArgumentCollision2D = 100007,
    kMessageArgumentMixerFloatChange = 100008,
    kMessageArgumentMixerFlagChange = 100009,
    kMessageArgumentCollider2DUpdate = 100010,
};

// One native message. The ID is -1 until IDs are assigned, then the message's
// position in byte-wise name order.
struct MessageDefinition
{
    const char* name;
    const char* scriptParameterClassName;
    int32_t messageID;
    int32_t parameterClassID;
    int32_t options;
};

// The argument record a sender builds on its stack; all zero for no argument.
struct MessageArgument
{
    int32_t type;
    union
    {
        int32_t intValue; // Int, and Bool as a non-zero int
        float floatValue;
        void* pointerValue;
        uint64_t raw;
    } value;
    void* scriptObject;
};
static_assert(sizeof(MessageArgument::value) == 8);

using MessageHandlerFunction = void (*)(Object* receiver, int32_t messageID, const MessageArgument& argument);
using MessageHandlerPredicate = bool (*)(Object* receiver, int32_t messageID, const MessageArgument& argument);
