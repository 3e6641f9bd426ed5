#pragma once

#include <cstdint>

#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// A component with a little data and a reference to another game object, so
// that a cloned hierarchy has data to copy and a reference to redirect.
class BenchmarkComponent : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 310;

    explicit BenchmarkComponent(const MemoryLabel label) : Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    int32_t m_Health = 0;
    float m_Speed = 0.0f;
    PPtr<Deroz::GameObject> m_Target;
};

// The object model the benchmarks of this program share, set up once: the
// instance-ID map and the classes EditorExtension, GameObject, Component,
// Transform and BenchmarkComponent. No message handler, scene manager or
// active lists: set-up steps that need them do nothing.
void EnsureBenchmarkObjectModel();
