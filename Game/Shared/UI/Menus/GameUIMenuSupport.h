#pragma once

#include <string>

#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// Helpers of the menu's operations (the GameUI*.cpp menu files).
namespace game::framework::menu_support
{
inline System::String* Text(const char* const text)
{
    return System::String::NewUtf8(text);
}

// The named child (a path of names joined by '/' reaches deeper); a missing
// one is a NullReferenceException.
inline DerozEngine::Transform* Child(DerozEngine::Transform* const parent, const char* const name)
{
    return RequireAlive(RequireAlive(parent)->Find(Text(name)));
}

template <class T>
T* At(DerozEngine::Transform* const parent, const char* const name)
{
    return RequireAlive(Child(parent, name)->template GetComponent<T>());
}

template <class T>
T* On(DerozEngine::Component* const component)
{
    return RequireAlive(RequireAlive(component)->template GetComponent<T>());
}

inline DerozEngine::GameObject* ObjectOf(DerozEngine::Component* const component)
{
    return RequireAlive(component)->get_gameObject();
}

inline TweenRunner* Runner()
{
    return RequireAlive(TweenRunner::Instance);
}

inline GameStateManager* GameState()
{
    return RequireAlive(NullCheck(ManagerBehaviour::Instance)->get_GameState());
}

inline LevelManager* Levels()
{
    return RequireAlive(LevelManager::Instance);
}

// Sounds are the bank's numbers; a scene without a bank stays silent.
inline void PlaySound(const int32_t sound)
{
    if (DerozEngine::Object::op_Implicit(SoundBank::Instance))
        SoundBank::Instance->PlaySound(sound);
}

// The trigger on the holder's animator; a holder without one fires nothing.
inline void FireTrigger(DerozEngine::Component* const holder, const char* const trigger)
{
    DerozEngine::Animator* const animator = RequireAlive(holder)->GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(Text(trigger));
}

inline int32_t TutorialProgress()
{
    return DerozEngine::PlayerPrefs::GetInt(Text(literals::PrefTutorialProgress));
}

inline System::String* Decimal(const int32_t value)
{
    return Text(std::to_string(value).c_str());
}

inline DerozEngine::UI::Text* TextAt(DerozEngine::Transform* const parent, const char* const name)
{
    return At<DerozEngine::UI::Text>(parent, name);
}

// A colour from 0..255 channels, opaque.
inline DerozEngine::Color Rgb255(const float r, const float g, const float b)
{
    return DerozEngine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

inline const DerozEngine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

inline DerozEngine::Sprite* GuidePortrait()
{
    GuideCharacter* const guide = RequireAlive(GuideCharacter::Instance);
    return RequireAlive(guide->get_Current())->get_Portrait();
}

// A guide's message with its title and the guide's portrait, closed by a tap.
inline void ShowGuideMessage(GameUI* const ui, const char* const text, System::Action<>* const onClose)
{
    ui->ShowMessage(Text(literals::menu::MessageTitle), Text(text), onClose, GuidePortrait(), 0.0f);
}

// The scene controller's state (menu or playing) with its transition.
inline void EnterSceneState(const int32_t state)
{
    RequireAlive(GameSceneController::Instance)->SetState(state);
}
} // namespace game::framework::menu_support
