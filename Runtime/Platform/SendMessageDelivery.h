#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class SendMessageArgument;
class SendMessageQueue;

// The player loop's step (main thread, once per frame): every queued message
// goes to the game object its target names (a path; a leading "/" looks
// among the root objects only), whose scripts with the method get it with
// the converted argument. A missing object or receiver is logged and the
// message dropped.
void DeliverQueuedMessages(SendMessageQueue& queue);

// The managed form of an argument: a boxed Int32 or Single, a string, an
// object[] of the converted elements; null for no argument, an unknown kind,
// and everything nested more than ten levels deep.
ScriptingObject MessageArgumentToManaged(const SendMessageArgument& argument);
