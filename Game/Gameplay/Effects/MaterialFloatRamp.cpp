/*
 * Drives one float property of the object's material upward over time: Setup takes the material
 * from the renderer and zeroes the value, and Tick then raises and writes it each frame. Setup
 * must run first, since Tick null-checks the material. Restart only zeroes the value, and the next
 * Tick begins the same ramp again.
 */
#include "Game/Gameplay/Effects/MaterialFloatRamp.h"

#include "Game/Gameplay/Effects/EffectLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void MaterialFloatRamp::Setup()
{
    ramped = NullCheck(GetComponent<DerozEngine::Renderer>());
    material = ramped->get_material();
    value = 0.0f;
}

void MaterialFloatRamp::Tick()
{
    // The test comes before the step, so the value ends a little above 1: at 0.02 s a frame each
    // step is 0.024, and step 42 goes from 0.984 to 1.008.
    if (value <= 1.0f)
        value += DerozEngine::Time::get_deltaTime() * kRate;
    NullCheck(material)->SetFloat(System::String::NewUtf8(literals::RampPropertyName), value);
}

void MaterialFloatRamp::RegisterMembers()
{
    ManagedClassBuilder members(MaterialFloatRamp::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, MaterialFloatRamp, kGameRunTime, material, ramped, value);
    members.Method<&MaterialFloatRamp::Setup>("Start");
    members.Method<&MaterialFloatRamp::Tick>("Update");
    members.Method<&MaterialFloatRamp::Restart>("Restart");
}
} // namespace game::gameplay
