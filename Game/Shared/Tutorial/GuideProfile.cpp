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
    using namespace DerozEngine;

    ManagedClassBuilder(GuideProfile::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(GuideProfile, prefab))
        .Field(DEROZ_FIELD(GuideProfile, portrait))
        .Field(DEROZ_FIELD(GuideProfile, reactionClipA))
        .Field(DEROZ_FIELD(GuideProfile, reactionClipB))
        .Field(DEROZ_FIELD(GuideProfile, talkClips))
        .Field(DEROZ_FIELD(GuideProfile, lines))
        .Method<&GuideProfile::get_Prefab>("get_Prefab")
        .Method<&GuideProfile::get_Portrait>("get_Portrait")
        .Method<&GuideProfile::get_ReactionClipA>("get_ReactionClipA")
        .Method<&GuideProfile::get_ReactionClipB>("get_ReactionClipB")
        .Method<&GuideProfile::get_TalkClips>("get_TalkClips")
        .Method<&GuideProfile::get_Lines>("get_Lines");
}
} // namespace game::framework
