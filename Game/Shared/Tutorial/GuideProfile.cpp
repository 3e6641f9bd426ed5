/*
 * Makes the guide profile known to the managed runtime: ScriptableObject as its parent, then its
 * data fields and the getters that read them.
 */
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void GuideProfile::RegisterMembers()
{

    ManagedClassBuilder members(GuideProfile::s_Class);
    members.Parent(ScriptableObject::s_Class);
    // The macro takes the member names themselves, so renaming a member here also changes its
    // registered name.
    DEROZ_FIELDS(members, GuideProfile, prefab, portrait, reactionClipA, reactionClipB, talkClips, lines);
    DEROZ_METHODS(members, GuideProfile, get_Prefab, get_Portrait, get_ReactionClipA, get_ReactionClipB, get_TalkClips,
                  get_Lines);
}
} // namespace game::framework
