#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Animator;
} // namespace DerozEngine

namespace game
{
class SoundEffect;

namespace framework
{
class GuideProfile;

// The menu's voiced guide: the profile shown now, the tutorial's default and
// every profile of the guides' resource folder.
class GuideCharacter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Null until the first choice.
    GuideProfile* get_Current() const { return current; }

    SoundEffect* voice;
    DerozEngine::Animator* animator;
    GuideProfile* current;
    GuideProfile* defaultProfile;
    System::ArrayOf<GuideProfile*>* allGuides;

    inline static GuideCharacter* Instance = nullptr;
};
} // namespace framework
} // namespace game
