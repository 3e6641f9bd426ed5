// Stand-ins for the gameplay members the shared declarations name and the
// gameplay has not built yet: each records its call and answers the default.
// A member that gains its real definition leaves this file (a second
// definition fails the link of the fakes' test).
#include "Game/Shared/BackgroundScroller.h"
#include "Game/Shared/DecorationPalette.h"
#include "Game/Shared/InventoryItem.h"
#include "Game/Shared/ParallaxSpawner.h"
#include "Game/Shared/QualitySwitch.h"
#include "Game/Shared/ShopEntry.h"
#include "GameFakeCalls.h"

namespace game
{
} // namespace game
