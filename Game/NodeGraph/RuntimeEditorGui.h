#pragma once

#include "Managed/Engine/Color.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// The canvas editor's drawing helpers.
class RuntimeEditorGui final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // A clone of the texture with every pixel multiplied channel by channel
    // by the colour, applied; a missing texture raises the clone's argument
    // error.
    static DerozEngine::Texture2D* TintCopy(DerozEngine::Texture2D* texture, DerozEngine::Color color);
};
} // namespace DerozGame
