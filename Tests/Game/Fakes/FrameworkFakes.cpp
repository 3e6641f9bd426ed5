// Stand-ins for the framework members the shared declarations name and the
// framework has not built yet: each records its call and answers the default.
// A member that gains its real definition leaves this file (a second
// definition fails the link of the fakes' test).
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/SaveData.h"
#include "GameFakeCalls.h"

namespace game
{
} // namespace game
