#pragma once

#include <atomic>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

// Progress of a list or whole-file load: an optional output receiving done x weight /
// total (1 when the total is 0) and callbacks told of every object read. The
// output is atomic: the loading thread writes it while the main thread reads.
struct LoadProgress
{
    using Callback = void (*)(Object* object, void* userData);
    struct CallbackEntry
    {
        Callback function;
        void* userData;
    };

    std::atomic<float>* progressOutput = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    dynamic_array<CallbackEntry> callbacks{MemoryLabel::Serialization};

    // One more object: done = min(done + 1, total), then the output.
    void Advance()
    {
        done = done + 1.0f < total ? done + 1.0f : total;
        if (progressOutput != nullptr)
        {
            progressOutput->store(total == 0.0f ? 1.0f : done * weight / total, std::memory_order_relaxed);
        }
    }

    void NotifyRead(Object* object) const
    {
        for (const CallbackEntry& entry : callbacks)
        {
            entry.function(object, entry.userData);
        }
    }
};
