#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
} // namespace DerozEngine

namespace game::framework
{
// The game's UI singleton. Only the members the gameplay calls are declared
// here so far; the menu root is the first of its fields.
class GameUI final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Whether the menu overlay is open; player input is ignored while it is.
    bool IsOverlayPanelActive();

    // The menu overlay's root: its GameObject is active while the menu is open.
    DerozEngine::CanvasGroup* menuRoot;

    inline static GameUI* Instance = nullptr;
};
} // namespace game::framework
