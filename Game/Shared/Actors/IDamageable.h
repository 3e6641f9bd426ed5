#pragma once

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game
{
// The game's damage interface: every damage dealer looks it up among a hit
// object's components and children. Teams are ints, 0 the player's side.
class IDamageable : public System::Interface
{
public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    inline static ManagedClass* s_Class = nullptr;

    // Whether the damage was taken (false: ignored).
    virtual bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) = 0;
    // True when the attacker is on this team or the damage leaves health above 0.
    virtual bool WouldSurvive(int32_t attackerTeam, float damage) = 0;
    // The negation of the flag (hit-box forwarders answer through it).
    virtual bool IsFalse(bool flag) = 0;
};
} // namespace game
