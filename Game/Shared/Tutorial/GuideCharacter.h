#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Animator;
class AudioClip;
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
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();
    static void RegisterMenuMembers();

    // Engine wake: the instance, the voice on this object and every profile
    // of the guides' resource folder.
    void Awake();
    // Engine start: the first animator in this object's hierarchy.
    void FindAnimator();
    // Shows the guide (the default while the tutorial is unfinished; a random
    // other one for null, the tenth draw standing) as this object's only child.
    void SetGuide(GuideProfile* profile);
    void ResetToDefault();
    // A random line of the current guide (the default chosen first when none
    // is), or NoLineText for a guide without lines.
    System::String* RandomLine();
    // The bubble shows a random line, a random talk clip plays with its
    // numbered trigger.
    void Talk();
    // The voice plays the reaction clip (when set) and the animator fires the
    // reaction's trigger.
    void ReactA();
    void ReactB();
    // Null until the first choice.
    GuideProfile* get_Current() const { return current; }

    SoundEffect* voice;
    DerozEngine::Animator* animator;
    GuideProfile* current;
    GuideProfile* defaultProfile;
    System::ArrayOf<GuideProfile*>* allGuides;

    inline static GuideCharacter* Instance = nullptr;

private:
    void React(DerozEngine::AudioClip* clip, const char* trigger);
};
} // namespace framework
} // namespace game
