#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine
{
class Camera;

// A component that may refuse a pointer over a UI graphic at or below it.
class ICanvasRaycastFilter : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) = 0;
};
} // namespace DerozEngine
