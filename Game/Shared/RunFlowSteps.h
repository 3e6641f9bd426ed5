#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Behaviour;
} // namespace DerozEngine

namespace game
{
class GameSceneController;

// One run of the scene controller's intro: its delayed steps.
class IntroRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The intro rig's animator bound again.
    void RebindRig();
    // The curtain with the intro music; the scene back once it covers the view.
    void CurtainIn();
    // The intro scenery, the managers, the main camera and the actor back.
    void Restore();

    DerozEngine::Behaviour* actor;
    GameSceneController* scene;
};
} // namespace game

namespace DerozEngine
{
class CanvasGroup;
class GameObject;
namespace UI
{
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game
{
namespace gameplay
{
class EnemyDefinition;
} // namespace gameplay

namespace framework
{
class GameUI;

// The game UI's run-time steps that carry state: the curtain's, an edge
// warning marker's and a strong enemy's introduction.
class RunHudStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The intro's curtain is in: the music, the intro screen, the lift.
    void WaitBeforeIntroLift();
    void LiftIntroCurtain();
    // The level end's curtain is in: the scene controller's level end, the lift.
    void EndLevelAndLift();
    void DeactivateCurtain();
    void HideMarker();
    void DestroyMarker();
    void ShowIntroLines();
    void EndIntro();

    GameUI* ui;
    DerozEngine::CanvasGroup* group;
    DerozEngine::GameObject* target;
    DerozEngine::UI::Text* lineText;
    DerozEngine::UI::Text* nameText;
    gameplay::EnemyDefinition* enemy;
};
} // namespace framework
} // namespace game
