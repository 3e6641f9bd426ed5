#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
class RectTransform;
namespace UI
{
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game
{
// A pooled popup showing a prefix and a number (coins gained). Spawned, it
// waits hidden under the game UI's popup panel, then rises and fades out
// and goes back to its pool.
class ValuePopup final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine wake: caches the rect, the text on the first child and the group.
    void Awake();
    // Hidden, moved under the game UI's popup panel at scale 1; shown after
    // 0.05 s.
    void OnSpawned() override;
    // From (0, 0) at alpha 1: rises a tenth of the screen height and fades to
    // 0 over 0.5 s, then goes back to the pool.
    void Show();
    // The fade's completion.
    void ReturnToPool();

    // The label reads the popup prefix followed by the value.
    void SetValue(int32_t v);
    int32_t get_Value() const { return value; }

    DerozEngine::UI::Text* label;
    DerozEngine::RectTransform* rect;
    DerozEngine::CanvasGroup* group;
    int32_t value;
};
} // namespace game
