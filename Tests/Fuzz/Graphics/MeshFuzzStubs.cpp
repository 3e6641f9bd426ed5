// The object messages a mesh sends its users: a fuzzed mesh has none.
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace Deroz
{
void SendNativeMessageToObject(Object*, const MessageDefinition&, const MessageArgument&)
{
}
} // namespace Deroz
