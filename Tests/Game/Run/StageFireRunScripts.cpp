/*
 * Makes the scene's variant shooters fire at the player on a fixed rhythm and logs whether each
 * shot was taken. The driver is a managed component: registration declares it under
 * GameSceneRunDriver, Install sets it up, and its Update does the work. Frame counting comes
 * first, and nothing is fired without a player or outside play.
 */
#include "Tests/Game/Run/StageFireRunScripts.h"

#include <string>

#include "Game/Gameplay/Actors/VariantShooter.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::Object;
using game::gameplay::VariantShooter;
} // namespace

void VariantShotDriver::Install()
{
    InstallOn<VariantShotDriver>("VariantShotDriver");
}

void VariantShotDriver::Update()
{
    bool entered = false;
    if (!CountGameSceneFrame(entered))
        return;
    DerozEngine::GameObject* const player = PlayerObject();
    if (player == nullptr || !Playing())
        return;
    System::ArrayOf<VariantShooter*>* const shooters = Object::FindObjectsOfType<VariantShooter>();
    for (intptr_t index = 0; shooters != nullptr && index < shooters->Length(); ++index)
    {
        VariantShooter* const shooter = (*shooters)[index];
        if (!Object::op_Implicit(shooter) || !shooter->get_IsAlive() || !Object::op_Implicit(shooter->weapon))
            continue;
        // Set on every frame because the search above runs afresh and can turn up new shooters.
        shooter->damageable = false;
        const std::string look =
            Object::op_Implicit(shooter->activeVariant) ? NameOf(shooter->activeVariant->get_gameObject()) : "none";
        // One flag for the whole driver, so only the first living, armed shooter has its look
        // logged.
        if (!m_LookLogged)
        {
            m_LookLogged = true;
            const std::string animated =
                Object::op_Implicit(shooter->animator) ? NameOf(shooter->animator->get_gameObject()) : "none";
            WriteProbeLine(("variant look " + look + " animator " + animated).c_str());
        }
        // Remainders 0 and 1 both pass, giving two consecutive frames per period: with a period of
        // 50, frames 50 and 51, then 100 and 101.
        if (m_Frame % kShotFrames > 1)
            continue;
        // The weapon's shot time is the evidence: if FireAt leaves it unchanged, the shot is
        // logged as not accepted.
        const float before = shooter->weapon->lastShotTime;
        const DerozEngine::Vector3 at = player->get_transform()->get_position();
        shooter->FireAt(false, DerozEngine::Vector2(at.x, at.y));
        const bool accepted = shooter->weapon->lastShotTime != before;
        WriteProbeLine(("variant shot " + look + " accepted " + (accepted ? "1" : "0")).c_str());
    }
}

void RegisterStageFireRunClasses(ManagedImage* const image)
{
    RegisterManagedClass<VariantShotDriver>(image, "", "VariantShotDriver")
        .Parent(GameSceneRunDriver::s_Class)
        .Field(DEROZ_FIELD(VariantShotDriver, m_LookLogged), kFieldAttributePrivate)
        .Method<&VariantShotDriver::Install>("Install", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&VariantShotDriver::Update>("Update");
}
} // namespace DerozGameRun
