/*
 * Creates the two kind-keyed dictionaries and guards three counters. The setters ignore an
 * out-of-range value silently and keep the old one, a rule that the shop's free tutorial purchase
 * builds on.
 */
#include "Game/Shared/GameStateManager.h"

#include "Game/Shared/InventoryItem.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game::framework
{
void GameStateManager::Construct()
{
    EquippedItems = ManagedNew<ItemsByKind>();
    EquippedItems->Construct();
    OwnedItems = ManagedNew<ItemListsByKind>();
    OwnedItems->Construct();
    ExperiencePerLevel = 100;
}

void GameStateManager::SetCoins(const int32_t coins)
{
    // Zero is accepted, so the balance can be spent to the last coin.
    if (coins >= 0)
        Coins = coins;
}

void GameStateManager::SetCoinsCollected(const int32_t coins)
{
    if (coins >= 0)
        CoinsCollected = coins;
}

void GameStateManager::set_Kills(const int32_t kills)
{
    // Stricter than the coin setters: zero is ignored too, so this setter cannot reset the count.
    if (kills > 0)
        Kills = kills;
}
} // namespace game::framework
