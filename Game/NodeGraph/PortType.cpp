#include "Game/NodeGraph/PortType.h"

#include "Managed/Engine/Rendering/Texture.h"

namespace DerozGame
{
bool PortType::IsValid() const
{
    return type != nullptr && DerozEngine::Object::op_Implicit(inputKnobTexture) &&
           DerozEngine::Object::op_Implicit(outputKnobTexture);
}
} // namespace DerozGame
