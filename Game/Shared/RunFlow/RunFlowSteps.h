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
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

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
class Object;
namespace Events
{
template <class... T>
class ScriptEvent;
} // namespace Events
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
// warning marker's, a strong enemy's introduction and the in-game panels'.
class RunHudStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The intro's curtain is in: the music, the intro screen, the lift.
    void WaitBeforeIntroLift();
    void LiftIntroCurtain();
    // The play start: the level end's curtain is in, the scene controller's
    // level end runs (the stage booked as won), the curtain lifts over 3 s
    // (unscaled) and is put away.
    void EndLevelAndLift();
    void DeactivateCurtain();
    void HideMarker();
    void DestroyMarker();
    void ShowIntroLines();
    void EndIntro();
    // The ending sequence: 2 s from now the first music track, the play view
    // hidden and the intro screen shown while the group fades out over 2.5 s
    // (unscaled); then the group's, the managers' and the menu root's objects
    // are put away.
    void EndingSequence();
    void EndingLift();
    void EndingDone();
    // The two texts of a pickup: the title, then the item's display name
    // (its asset name when that is empty) and the suffix.
    void FillPickupTexts();
    // Both events invoked, the target put away, the shop panel opened.
    void CloseWithEvents();
    // The group at alpha 0 and the target destroyed.
    void FadeEnd();

    GameUI* ui;
    DerozEngine::CanvasGroup* group;
    DerozEngine::GameObject* target;
    DerozEngine::UI::Text* lineText;
    DerozEngine::UI::Text* nameText;
    gameplay::EnemyDefinition* enemy;
    DerozEngine::Object* item;
    DerozEngine::Events::ScriptEvent<>* firstEvent;
    DerozEngine::Events::ScriptEvent<>* secondEvent;
};
} // namespace framework
} // namespace game
