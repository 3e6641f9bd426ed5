#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine
{
class Transform;
}

namespace DerozEngine::UI
{
// The stages of the canvas update: three layout stages, then two graphic
// stages.
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

// What the canvas update registry queues: an element rebuilt stage by stage
// and told when it leaves each queue. Components implementing it override
// get_transform and IsDestroyed with their own.
class ICanvasElement : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void Rebuild(CanvasUpdate executing) = 0;
    // Sorts the layout queue (by depth) and is the context of logged errors.
    virtual Transform* get_transform() = 0;
    virtual void LayoutComplete() = 0;
    virtual void GraphicUpdateComplete() = 0;
    virtual bool IsDestroyed() = 0;
};
} // namespace DerozEngine::UI
