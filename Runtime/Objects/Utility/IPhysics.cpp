/*
 * Holds one process-wide physics pointer, null until set, and never deletes it.
 */
#include "Runtime/Objects/Utility/IPhysics.h"

#include <atomic>

namespace
{
std::atomic<IPhysics*> gPhysics{nullptr};
}

IPhysics* GetIPhysics()
{
    return gPhysics.load();
}

void SetIPhysics(IPhysics* const physics)
{
    gPhysics.store(physics);
}
