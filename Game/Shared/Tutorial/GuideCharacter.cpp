/*
 * Shows one guide's figure under this object and gives it voice, lines and animation triggers.
 * SetGuide is the centre: it replaces the figure and sets current and animator, which the talking
 * and reacting methods then use. Awake has to come first, since it finds the voice and loads the
 * profiles a random choice draws from. RandomLine picks the default guide by itself when none is
 * shown, whereas Talk and the reactions need a current one.
 */
#include <string>

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
namespace
{
// Bounds the search for a different guide, which could not end with a single profile.
constexpr int32_t kMostDraws = 10;

bool TutorialUnfinished()
{
    return DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefTutorialProgress)) <
           literals::TutorialFinishedProgress;
}
} // namespace

void GuideCharacter::Awake()
{
    Instance = this;
    voice = GetComponent<SoundEffect>();
    allGuides = DerozEngine::Resources::LoadAll<GuideProfile>(System::String::NewUtf8(literals::GuideProfilesPath));
}

void GuideCharacter::FindAnimator()
{
    animator = GetComponentInChildren<DerozEngine::Animator>();
}

void GuideCharacter::SetGuide(GuideProfile* profile)
{
    // Overrides the caller's choice, null included, so the random draw is reached during the
    // tutorial only if the default itself is missing.
    if (TutorialUnfinished())
        profile = defaultProfile;
    if (!DerozEngine::Object::op_Implicit(profile))
    {
        System::ArrayOf<GuideProfile*>* const guides = NullCheck(allGuides);
        for (int32_t draw = 0; draw < kMostDraws; ++draw)
        {
            const int32_t index = DerozEngine::Random::Range(0, guides->Length());
            // Catches an empty folder: with a length of 0 even index 0 fails here instead of being
            // read.
            if (index >= guides->Length())
                ThrowIndexOutOfRangeException();
            profile = (*guides)[index];
            // With two guides a draw repeats the current one half the time; ten repeats in a row,
            // 1 in 1024, leave it standing.
            if (profile != current)
                break;
        }
    }
    current = profile;

    DerozEngine::Transform* const holder = get_transform();
    // Backwards, so the indexes still to visit stay valid even if a child leaves the list at once.
    for (int32_t index = holder->get_childCount() - 1; index >= 0; --index)
        DerozEngine::Object::Destroy(holder->GetChild(index)->get_gameObject());
    DerozEngine::GameObject* const figure = ManagedCastChecked<DerozEngine::GameObject*>(
        DerozEngine::Object::Instantiate(static_cast<DerozEngine::Object*>(RequireAlive(profile)->get_Prefab())));
    RequireAlive(figure)->get_transform()->SetParent(holder, true);
    DerozEngine::RectTransform* const rect = RequireAlive(figure->GetComponent<DerozEngine::RectTransform>());
    // Set after the parenting, so the figure sits at its anchor in full size whatever the prefab's
    // own placement was.
    rect->set_anchoredPosition(DerozEngine::Vector2(0.0f, 0.0f));
    rect->set_localScale(DerozEngine::Vector3(1.0f, 1.0f, 1.0f));
    // Searched from the new figure and not from this object, as FindAnimator does, so the animator
    // of an outgoing figure cannot be picked up.
    animator = figure->GetComponentInChildren<DerozEngine::Animator>();
}

void GuideCharacter::ResetToDefault()
{
    SetGuide(defaultProfile);
}

System::String* GuideCharacter::RandomLine()
{
    if (current == nullptr)
        SetGuide(defaultProfile);
    System::ArrayOf<System::String*>* const lines = RequireAlive(current)->get_Lines();
    if (lines == nullptr || lines->Length() == 0)
        return System::String::NewUtf8(literals::NoLineText);
    return (*lines)[DerozEngine::Random::Range(0, lines->Length())];
}

void GuideCharacter::Talk()
{
    RequireAlive(GameUI::Instance)->GuideSpeak();
    DerozEngine::AudioSource* const source = RequireAlive(RequireAlive(voice)->get_Source());
    // Cuts off the clip still playing, so two lines do not overlap; the volume is then read afresh
    // for the new one.
    source->Stop();
    voice->ApplyVolume();
    System::ArrayOf<DerozEngine::AudioClip*>* const clips = RequireAlive(current)->get_TalkClips();
    const int32_t count = clips != nullptr ? clips->Length() : 0;
    // The same index picks clip and trigger: clip 2 fires the prefix followed by "3". Without
    // clips it stays 0, so trigger 1 fires in silence.
    const int32_t clip = count > 0 ? DerozEngine::Random::Range(0, count) : 0;
    if (count > 0)
        source->PlayOneShot((*clips)[clip]);
    // The remembered animator may have gone with its figure, so the hierarchy is searched once
    // more.
    if (!DerozEngine::Object::op_Implicit(animator))
        FindAnimator();
    // A figure without an animator fires nothing.
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::Concat(System::String::NewUtf8(literals::TalkTriggerPrefix),
                                                    System::String::NewUtf8(std::to_string(clip + 1).c_str())));
}

void GuideCharacter::ReactA()
{
    React(RequireAlive(current)->get_ReactionClipA(), literals::ReactTriggerA);
}

void GuideCharacter::ReactB()
{
    React(RequireAlive(current)->get_ReactionClipB(), literals::ReactTriggerB);
}

void GuideCharacter::React(DerozEngine::AudioClip* const clip, const char* const trigger)
{
    DerozEngine::AudioSource* const source = RequireAlive(RequireAlive(voice)->get_Source());
    source->Stop();
    voice->ApplyVolume();
    // A reaction may lack a clip and is then only animated.
    if (DerozEngine::Object::op_Implicit(clip))
        source->PlayOneShot(clip);
    // The animator must be known by now, from SetGuide or the engine's start; no search is made
    // here.
    RequireAlive(animator)->SetTrigger(System::String::NewUtf8(trigger));
}

void GuideCharacter::RegisterMembers()
{
    ManagedClassBuilder members(GuideCharacter::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, GuideCharacter, kGameRunTime, voice, animator, current);
    // Registered without the run-time flag that the fields filled by code carry.
    members.Field(DEROZ_FIELD(GuideCharacter, defaultProfile));
    members.Field(DEROZ_FIELD(GuideCharacter, allGuides), kGameRunTime);
    members.StaticField("Instance", &GuideCharacter::Instance, TypeOf<GuideCharacter*>());
    members.Method<&GuideCharacter::get_Current>("get_Current");
}

void GuideCharacter::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(GuideCharacter::s_Class);
    members.Method<&GuideCharacter::Awake>("Awake");
    // The engine finds the method as "Start", so this name must stay even if the C++ one changes.
    members.Method<&GuideCharacter::FindAnimator>("Start");
    DEROZ_METHODS(members, GuideCharacter, SetGuide, ResetToDefault, RandomLine, ReactA, ReactB);
}

void GuideCharacter::RegisterMenuMembers()
{
    ManagedClassBuilder(GuideCharacter::s_Class).Method<&GuideCharacter::Talk>("Talk");
}
} // namespace game::framework
