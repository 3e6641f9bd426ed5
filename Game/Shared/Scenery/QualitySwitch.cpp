/*
 * Shows or hides two lists of objects according to the scene's quality level. One pass runs at
 * start, and the same method can be called again after the level has changed.
 */
#include "Game/Shared/Scenery/QualitySwitch.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
// Sets each live entry active when the level passes the test; the switch's own
// object always ends inactive, with a warning for each list that holds it.
template <class Shown>
void ApplyList(QualitySwitch* const qualitySwitch, System::ArrayOf<DerozEngine::GameObject*>* const objects,
               const Shown shown)
{
    // An unassigned list throws, while an empty one is simply passed over.
    if (objects == nullptr)
        ThrowNullReferenceException();
    DerozEngine::GameObject* const own = qualitySwitch->get_gameObject();
    for (int32_t i = 0; i < objects->Length(); ++i)
    {
        DerozEngine::GameObject* const entry = (*objects)[i];
        if (!DerozEngine::Object::op_Implicit(entry))
            continue;
        entry->SetActive(shown(GameSceneController::GetQualityLevel()));
        // Comes after the general call, so it overrides whatever the level asked for. The loop
        // goes on and still handles the remaining entries.
        if (entry == own)
        {
            own->SetActive(false);
            DerozEngine::Debug::LogWarning(System::String::NewUtf8(literals::MsgQualitySwitchOnItself));
        }
    }
}
} // namespace

void QualitySwitch::Apply()
{
    // Level 0 shows neither list, 1 only the first and 2 both. The second pass has the last word
    // on an object in both lists, so at level 1 it ends hidden.
    ApplyList(this, shownAboveLowQuality, [](const int32_t level) { return level != 0; });
    ApplyList(this, shownAtHighQuality, [](const int32_t level) { return level == 2; });
}

void QualitySwitch::RegisterMembers()
{
    ManagedClassBuilder members(QualitySwitch::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, QualitySwitch, shownAboveLowQuality, shownAtHighQuality);
    members.Method<&QualitySwitch::Apply>("Start");
    members.Method<&QualitySwitch::Apply>("Apply");
}
} // namespace game::gameplay
