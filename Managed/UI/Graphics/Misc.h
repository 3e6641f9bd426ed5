#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Object;
}

namespace DerozEngine::UI
{
// Object destruction as the toolkit does it; all static.
class Misc final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Null or destroyed: nothing. While playing, deferred to the end of the
    // frame (a game object leaves its parent first); otherwise at once.
    static void Destroy(DerozEngine::Object* obj);
    // Null or destroyed: nothing. At once in the editor only; the player
    // defers it to the end of the frame.
    static void DestroyImmediate(DerozEngine::Object* obj);
};
} // namespace DerozEngine::UI
