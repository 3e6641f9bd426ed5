/*
 * Carries one navigation move from an input module to the move handlers. The inherited Reset
 * clears only the used flag, so a module that reuses a record has to write both the vector and the
 * direction again.
 */
#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::EventSystems
{
enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// A navigation move: the raw input and the direction it was read as.
class AxisEventData final : public BaseEventData
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(EventSystem* eventSystem)
    {
        BaseEventData::Construct(eventSystem);
        moveVector = Vector2{0.0f, 0.0f};
        // None is 4, not 0: a record that was merely zeroed would read as Left, so the direction
        // is set explicitly.
        moveDir = MoveDirection::None;
    }
    static AxisEventData* New(EventSystem* eventSystem)
    {
        AxisEventData* const data = ManagedNew<AxisEventData>();
        data->Construct(eventSystem);
        return data;
    }

    Vector2 get_moveVector() const { return moveVector; }
    void set_moveVector(const Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() const { return moveDir; }
    void set_moveDir(const MoveDirection value) { moveDir = value; }

    Vector2 moveVector;
    MoveDirection moveDir;
};
} // namespace DerozEngine::EventSystems
