#pragma once

#include <cstdint>

#include "Runtime/Objects/Behaviours/Behaviour.h"

class Camera;

// The camera component (class 124) that makes its camera draw lens flares:
// while it is enabled the camera has a visibility list in the lens flare
// manager.
class FlareLayer : public Behaviour
{
public:
    static constexpr int32_t kClassID = 124;

    explicit FlareLayer(MemoryLabel label);
    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The camera of the game object; null without one.
    Camera* GetCamera() const;
};
