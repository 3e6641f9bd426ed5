/*
 * Registers a poolable component under its base class and adds nothing to it.
 */
#include "Game/Framework/PooledMarker.h"

#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void PooledMarker::RegisterMembers()
{
    ManagedClassBuilder(PooledMarker::s_Class).Parent(PoolableBehaviour::s_Class);
}
} // namespace game::framework
