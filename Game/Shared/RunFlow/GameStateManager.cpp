/*
 * Holds the player's progress and moves it to and from the save record. Coins and the equipped and
 * owned items live here, while stage stars and level flags are read from LevelManager and put back
 * into it. EquipItem changes what is worn and saves at once; SaveProgress builds the whole record
 * anew. LoadProgress empties the inventory, then restores the record through RestoreRecord or
 * starts fresh, and keeps saving off until it is done. ClearInventory has to run before items are
 * saved or looked up by their data, since it creates the entries for kinds 0 to 3.
 */
#include "Game/Shared/RunFlow/GameStateManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Save/JsonValue.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game::framework
{
void GameStateManager::Construct()
{
    // Both dictionaries are keyed by the boxed item kind and start without entries; ClearInventory
    // adds them.
    EquippedItems = ManagedNew<ItemsByKind>();
    EquippedItems->Construct();
    OwnedItems = ManagedNew<ItemListsByKind>();
    OwnedItems->Construct();
    // The divisor of GetExperienceLevel, so it must not be 0.
    ExperiencePerLevel = 100;
}

// A negative amount leaves the balance as it is and one above kMaxCoins is cut to it. The text is
// refreshed in either case, so the game UI has to be alive even when nothing changes.
void GameStateManager::SetCoins(const int32_t coins)
{
    if (coins >= 0)
        Coins = coins < kMaxCoins ? coins : kMaxCoins;
    RequireAlive(GameUI::Instance)->SetCoinTexts(Coins);
}

// Negative counts are ignored as in SetCoins, but there is no upper limit here.
void GameStateManager::SetCoinsCollected(const int32_t coins)
{
    if (coins >= 0)
        CoinsCollected = coins;
    const std::string text = std::to_string(CoinsCollected);
    RequireAlive(GameUI::Instance)->SetCoinsCollectedText(System::String::NewUtf8(text.c_str()));
}

// Zero and negative values are ignored, so this setter cannot bring the count back to 0.
void GameStateManager::set_Kills(const int32_t kills)
{
    if (kills > 0)
        Kills = kills;
}
// Follows the rule of set_Kills: only a value above 0 is stored.
void GameStateManager::set_SpareCounter(const int32_t value)
{
    if (value > 0)
        SpareCounter = value;
}

// Levels count from 1 and the fraction is cut off: experience 0 to just under 100 gives 1, and 250
// gives 2.5, cut to 2, plus 1 = 3.
int32_t GameStateManager::GetExperienceLevel()
{
    return static_cast<int32_t>(Experience / static_cast<float>(ExperiencePerLevel)) + 1;
}

// Hands 100 to the UI's health display but leaves the Health field alone; ResetRunState sets that
// one.
void GameStateManager::ResetExperience()
{
    RequireAlive(GameUI::Instance)->UpdateHealth(100.0f);
    Experience = 0.0f;
}

void GameStateManager::ResetRunState()
{
    CooldownBonus = 0.0f;
    // Construct does not create Health, so it can still be null here and is then skipped.
    if (Health != nullptr)
        Health->set_Value(100.0f);
    MagnetTime = 0.0f;
}

// The list is created on first use, so code should go through this getter; the field itself stays
// null until then.
System::Collections::Generic::List<StageDefinition*>* GameStateManager::get_CompletedStages()
{
    if (CompletedStages == nullptr)
    {
        CompletedStages = ManagedNew<System::Collections::Generic::List<StageDefinition*>>();
        CompletedStages->Construct();
    }
    return CompletedStages;
}

int32_t GameStateManager::CountCompletedStages()
{
    return get_CompletedStages()->get_Count();
}

float GameStateManager::GetCompletionFraction()
{
    const float fraction = static_cast<float>(CountCompletedStages()) / static_cast<float>(kStageCount);
    // The clamp holds the result within 0 to 1 even if the list grows longer than kStageCount.
    return fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
}

// Ownership is by object identity: another InventoryItem with the same data does not count as
// owned.
bool GameStateManager::IsItemOwned(InventoryItem* item)
{
    int32_t kind = NullCheck(NullCheck(item)->get_Data())->get_Kind();
    System::Collections::Generic::List<InventoryItem*>* owned = nullptr;
    // A lookup that tolerates a missing key, because before the first ClearInventory no kind has a
    // list; the answer is then false.
    if (!NullCheck(OwnedItems)->TryGetValue(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), owned) ||
        owned == nullptr)
        return false;
    for (int32_t index = 0; index < owned->get_Count(); ++index)
    {
        if (owned->get_Item(index) == item)
            return true;
    }
    return false;
}

// Gives kinds 0 to 3 a new empty list and a null equipped item. The null entries matter:
// SaveProgress reads all four kinds with get_Item, which throws for a key that was never set.
// Lists handed out earlier are replaced, not emptied.
void GameStateManager::ClearInventory()
{
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        System::Collections::Generic::List<InventoryItem*>* const owned =
            ManagedNew<System::Collections::Generic::List<InventoryItem*>>();
        owned->Construct();
        NullCheck(OwnedItems)->set_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), owned);
        NullCheck(EquippedItems)->set_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), nullptr);
    }
}

namespace
{
// The value is boxed from this function's own copy, which lets callers pass constants and loop
// values.
System::Object* BoxInt(int32_t value)
{
    return ManagedValueBox(ManagedClassOf<int32_t>(), &value);
}

System::Object* BoxBool(bool value)
{
    return ManagedValueBox(ManagedClassOf<bool>(), &value);
}

System::Array* ObjectArray(const int32_t length)
{
    return System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(length));
}

System::Array* Pair(System::Object* first, System::Object* second)
{
    System::Array* const pair = ObjectArray(2);
    System::ArrayOf<System::Object*>::From(pair)->Data()[0] = first;
    System::ArrayOf<System::Object*>::From(pair)->Data()[1] = second;
    return pair;
}

// The length is fixed from the count at the call; items added to the list afterwards do not reach
// the array.
System::Array* ArrayOfList(System::Collections::Generic::List<System::Object*>* list)
{
    System::Array* const array = ObjectArray(list->get_Count());
    for (int32_t index = 0; index < list->get_Count(); ++index)
        System::ArrayOf<System::Object*>::From(array)->Data()[index] = list->get_Item(index);
    return array;
}

// The save's kind order.
constexpr int32_t kSavedKindOrder[] = {1, 0, 2, 3};

// Whatever is not 0, 1 or 3 falls through to EquipKind2, so the caller has to check the kind
// first, as EquipItem does.
void Wear(GameStateManager* const state, InventoryItem* const item, const int32_t kind)
{
    if (kind == 3)
    {
        RequireAlive(state->get_PlayerWeapon())->EquipWeaponItem(item);
        return;
    }
    PlayerCharacter* const character = RequireAlive(state->get_PlayerCharacter());
    if (kind == 0)
        character->EquipBody(item);
    else if (kind == 1)
        character->EquipKind1(item);
    else
        character->EquipKind2(item);
}
} // namespace

void GameStateManager::EquipItem(InventoryItem* const item)
{
    // RestoreRecord relies on this: an id without a catalogue item gives it null, which it passes
    // on unchecked.
    if (item == nullptr)
        return;
    // The three bonuses are zeroed for an item of whatever kind, and before Wear, so that anything
    // wearing the item sets is not wiped afterwards.
    MagnetTime = 0.0f;
    CooldownBonus = 0.0f;
    RequireAlive(get_PlayerCharacter())->SetArmour(0.0f);

    ItemData* const data = NullCheck(item->get_Data());
    const int32_t kind = data->get_Kind();
    if (kind >= 0 && kind <= 3)
    {
        // Recorded before the model is looked at, so an item without one still counts as equipped
        // and is saved.
        NullCheck(EquippedItems)->set_Item(BoxInt(kind), item);
        // Kinds 0 to 2 are worn by the character, kind 3 by the weapon; an
        // item whose data names no model has nothing to wear.
        if (DerozEngine::Object::op_Implicit(data->get_Prefab()))
            Wear(this, item, kind);
    }
    else
    {
        // An unknown kind is not recorded or worn, yet the method goes on to the pictures and the
        // save.
        DerozEngine::Debug::LogError(
            System::String::Concat(System::String::NewUtf8(literals::MsgBadItemKind), data->get_DisplayName()));
    }
    // The menu's pictures follow once the game UI found them.
    if (DerozEngine::Object::op_Implicit(GameUI::Instance) &&
        DerozEngine::Object::op_Implicit(GameUI::Instance->equippedItemsRoot))
        GameUI::Instance->ShowEquippedItems();
    // While LoadProgress runs, saving is off and this returns false without writing, so equipping
    // restored items does not touch the file.
    SaveProgress();
}

// Equips the first owned item that shares the data. The kind must have a list, so ClearInventory
// has to have run; if no item in it matches, an error is logged and nothing changes.
void GameStateManager::EquipItemByData(ItemData* const definition)
{
    int32_t kind = NullCheck(definition)->get_Kind();
    System::Collections::Generic::List<InventoryItem*>* const owned =
        NullCheck(OwnedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
    for (int32_t index = 0; index < NullCheck(owned)->get_Count(); ++index)
    {
        InventoryItem* const item = owned->get_Item(index);
        if (item != nullptr && DerozEngine::Object::op_Equality(item->get_Data(), definition))
        {
            EquipItem(item);
            return;
        }
    }
    DerozEngine::Debug::LogError(System::String::NewUtf8(literals::MsgItemNotOwned));
}

// Answers false only when saving is switched off, and then leaves LastRecord as it was.
bool GameStateManager::SaveProgress()
{
    if (!SaveEnabled)
        return false;
    LastRecord = JsonValue::New();
    LastRecord->SetByPath(literals::RecordCoins, JsonValue::FromFloat(static_cast<float>(Coins)));

    // One id per slot in the order of kinds 1, 0, 2, 3, with 0 for nothing equipped: a lone kind 0
    // item with id 12 gives 0, 12, 0, 0. RestoreRecord matches by id alone and takes the kind from
    // the item's data, so the slot position is not needed for loading.
    System::Array* const equipped = ObjectArray(4);
    System::Collections::Generic::List<System::Object*>* const owned =
        ManagedNew<System::Collections::Generic::List<System::Object*>>();
    owned->Construct();
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        System::Object* const kind = BoxInt(kSavedKindOrder[slot]);
        InventoryItem* const item = NullCheck(EquippedItems)->get_Item(kind);
        System::ArrayOf<System::Object*>::From(equipped)->Data()[slot] =
            BoxInt(item != nullptr ? NullCheck(item->get_Data())->get_ItemId() : 0);
    }
    // Owned items become pairs of the item id and its upgrade ids, the shape RestoreRecord checks
    // for; a pair of another length is rejected there.
    for (const int32_t kindOrder : kSavedKindOrder)
    {
        System::Collections::Generic::List<InventoryItem*>* const items =
            NullCheck(OwnedItems)->get_Item(BoxInt(kindOrder));
        for (int32_t index = 0; index < NullCheck(items)->get_Count(); ++index)
        {
            InventoryItem* const item = NullCheck(items->get_Item(index));
            owned->Add(Pair(BoxInt(NullCheck(item->get_Data())->get_ItemId()), item->GetUpgradeIds()));
        }
    }
    // The record covers levels 0 to 2, so LevelManager must hold at least three here and in the
    // completed flags below.
    LevelManager* const levels = NullCheck(LevelManager::Instance);
    System::Collections::Generic::List<System::Object*>* const stages =
        ManagedNew<System::Collections::Generic::List<System::Object*>>();
    stages->Construct();
    for (int32_t level = 0; level < 3; ++level)
        stages->Add(Pair(BoxInt(level), levels->GetStageStars(level)));

    LastRecord->SetByPath(literals::RecordInventory, JsonValue::New());
    LastRecord->SetByPath(literals::RecordOwnedPath, JsonValue::New(ArrayOfList(owned)));
    LastRecord->SetByPath(literals::RecordEquippedPath, JsonValue::New(equipped));
    LastRecord->SetByPath(literals::RecordStageStars, JsonValue::New(ArrayOfList(stages)));
    // RestoreRecord reads this number back as an index into the level list, so a level's number
    // has to equal its position there.
    const int32_t current = NullCheck(NullCheck(levels->get_CurrentLevel())->get_Definition())->get_LevelNumber();
    LastRecord->SetByPath(literals::RecordCurrentLevel, JsonValue::New(BoxInt(current)));
    System::Array* const completed = ObjectArray(3);
    for (int32_t level = 0; level < 3; ++level)
        System::ArrayOf<System::Object*>::From(completed)->Data()[level] =
            BoxBool(NullCheck(NullCheck(levels->get_Levels())->get_Item(level))->get_Completed());
    LastRecord->SetByPath(literals::RecordLevelsCompleted, JsonValue::New(completed));
    SaveData::get_Instance()->Write(LastRecord);
    return true;
}

namespace
{
// A record number as an int, rounded half to even and saturated; a missing
// value is the record's null reference.
int32_t IntOf(JsonValue* const value)
{
    const JsonValue* const number = NullCheck(value);
    // A value of another type reads as 0 here; IntInRange filters those out beforehand so that
    // they can be reported.
    const double read = number->Type == kJsonNumber ? *static_cast<float*>(ManagedValueUnbox(number->Value)) : 0.0;
    // Tested before the clamp, since NaN passes through it and converting NaN to an int is
    // undefined.
    if (std::isnan(read))
        return 0;
    // Clamped as a double because a float cannot hold 2147483647 exactly; a record value of
    // 3000000000 becomes that limit.
    const double clamped = std::clamp(read, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int32_t>(std::nearbyint(clamped));
}

// What a record held that the game cannot take: each is logged as a warning
// and replaced by its default, and the file is kept aside afterwards.
class RecordProblems
{
public:
    void Report(const std::string& what)
    {
        // The total is what RestoreRecord returns, and a single problem is enough for LoadProgress
        // to keep the file aside.
        ++m_Count;
        const std::string message = "Save record: " + what;
        DerozEngine::Debug::LogWarning(System::String::NewUtf8(message.c_str()));
    }
    int32_t Count() const { return m_Count; }

private:
    int32_t m_Count = 0;
};

// The member at the path when it is of that type, else null (reported when
// present or required).
JsonValue* MemberOfType(JsonValue* const record, const char* const path, const int32_t type, RecordProblems& problems)
{
    JsonValue* const member = record->GetByPath(path);
    if (member != nullptr && member->Type == type)
        return member;
    problems.Report(std::string(member == nullptr ? "missing " : "wrong type of ") + path);
    // Callers treat the null as an empty list, so one bad member does not stop the others from
    // loading.
    return nullptr;
}

// A number of the record within [minimum, maximum]; a missing, non-number or
// out-of-range value is reported and answers the fallback.
int32_t IntInRange(JsonValue* const value, const int32_t minimum, const int32_t maximum, const int32_t fallback,
                   const std::string& what, RecordProblems& problems)
{
    // Has to precede IntOf, which throws on null and turns a wrong type into a plain 0.
    if (value == nullptr || value->Type != kJsonNumber)
    {
        problems.Report(what + (value == nullptr ? " is missing" : " is not a number"));
        return fallback;
    }
    const int32_t number = IntOf(value);
    // The range is tested after rounding and saturation: with 0 to 3 allowed, 3.4 passes as 3 and
    // 4 is reported. Callers that pass the full int range therefore check only that a number is
    // present.
    if (number < minimum || number > maximum)
    {
        problems.Report(what + " " + std::to_string(number) + " is outside " + std::to_string(minimum) + " to " +
                        std::to_string(maximum));
        return fallback;
    }
    return number;
}

// Null counts as empty without a report, as MemberOfType has already reported it. Six entries with
// a maximum of 4 give one report and 4, so the caller's loop stays within its fixed array.
int32_t ElementCount(JsonValue* const array, const int32_t maximum, const char* const what, RecordProblems& problems)
{
    const int32_t count = array != nullptr ? array->get_Count() : 0;
    if (count <= maximum)
        return count;
    problems.Report(std::string(what) + " holds " + std::to_string(count) + " entries of at most " +
                    std::to_string(maximum) + "; the rest are ignored");
    return maximum;
}

int32_t LevelCount(LevelManager* const levels)
{
    return NullCheck(levels->get_Levels())->get_Count();
}

gameplay::LevelState* LevelAt(LevelManager* const levels, const int32_t index)
{
    return NullCheck(NullCheck(levels->get_Levels())->get_Item(index));
}
} // namespace

// Puts a record into the live game and returns how many problems it reported. It expects an
// emptied inventory and saving switched off, as LoadProgress arranges. It can throw partway
// through, with part of the record already applied.
int32_t GameStateManager::RestoreRecord(JsonValue* const record)
{
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    ItemShop* const shop = RequireAlive(ItemShop::Instance);
    const int32_t levelCount = LevelCount(levels);
    RecordProblems problems;

    // Missing or negative coins become 0 with a report. The upper bound is the int limit, not
    // kMaxCoins, so a larger balance is cut without counting as a problem.
    JsonValue* const coins = record->GetByPath(literals::RecordCoins);
    // The balance stops at kMaxCoins (SetCoins).
    SetCoins(IntInRange(coins, 0, std::numeric_limits<int32_t>::max(), 0, literals::RecordCoins, problems));
    JsonValue* const stageStars = MemberOfType(record, literals::RecordStageStars, kJsonArray, problems);
    JsonValue* const owned = MemberOfType(record, literals::RecordOwnedPath, kJsonArray, problems);
    JsonValue* const equipped = MemberOfType(record, literals::RecordEquippedPath, kJsonArray, problems);

    // Collected before the owned items, because the loop below decides for each of them whether
    // its id is among these.
    int32_t equippedIds[4] = {0, 0, 0, 0};
    const int32_t equippedCount = ElementCount(equipped, 4, literals::RecordEquippedPath, problems);
    for (int32_t index = 0; index < equippedCount; ++index)
        equippedIds[index] = IntInRange(equipped->GetElement(index), std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(), 0, "equipped item", problems);

    std::vector<int32_t> seen;
    const int32_t ownedCount = owned != nullptr ? owned->get_Count() : 0;
    for (int32_t index = 0; index < ownedCount; ++index)
    {
        JsonValue* const pair = owned->GetElement(index);
        if (pair == nullptr || pair->Type != kJsonArray || pair->get_Count() != 2)
        {
            problems.Report("owned item " + std::to_string(index) + " is not an id and its upgrades");
            continue;
        }
        const int32_t id = IntInRange(pair->GetElement(0), std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max(), 0, "owned item id", problems);
        // The first entry of an id wins; a repeat is dropped without a report, so its upgrades are
        // not added either.
        if (std::find(seen.begin(), seen.end(), id) != seen.end())
            continue;
        seen.push_back(id);
        // -1 marks a free slot and is also the fallback for a malformed entry, so both are skipped
        // below.
        int32_t upgrades[3] = {-1, -1, -1};
        JsonValue* const upgradeIds = pair->GetElement(1);
        const int32_t upgradeCount = ElementCount(upgradeIds, 3, "an owned item's upgrades", problems);
        for (int32_t slot = 0; slot < upgradeCount; ++slot)
            upgrades[slot] = IntInRange(upgradeIds->GetElement(slot), std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(), -1, "upgrade", problems);

        InventoryItem* const item = shop->RestoreOwnedById(id);
        if (std::find(std::begin(equippedIds), std::end(equippedIds), id) != std::end(equippedIds))
            EquipItem(item);
        // The upgrades of an id no catalogue item has have nowhere to go.
        if (item == nullptr)
            continue;
        // The catalogue's item outlives a reload: its list starts anew so
        // the saved upgrades are not counted twice.
        item->set_BoughtUpgrades(nullptr);
        System::ArrayOf<gameplay::ShopEntry*>* const offers = NullCheck(item->get_Data())->get_Upgrades();
        const int32_t offered = offers != nullptr ? offers->Length() : 0;
        for (const int32_t upgrade : upgrades)
        {
            if (upgrade == -1)
                continue;
            // Saved upgrades count from 1: with three on offer, 1 to 3 are accepted and 3 takes
            // offers[2]. An item without offers has the limit 0, so nothing passes. The warning
            // goes straight to the log and not through problems, so it does not cause the file to
            // be kept aside.
            if (upgrade < 1 || upgrade > offered)
            {
                // A save from another catalogue: the rest of the item loads.
                const std::string message = std::string(literals::MsgUpgradeNotOffered) + std::to_string(upgrade);
                DerozEngine::Debug::LogWarning(System::String::NewUtf8(message.c_str()));
                continue;
            }
            item->get_BoughtUpgrades()->Add((*offers)[upgrade - 1]);
        }
    }

    const int32_t current = IntInRange(record->GetByPath(literals::RecordCurrentLevel), 0, levelCount - 1, 0,
                                       literals::RecordCurrentLevel, problems);
    JsonValue* const completed = MemberOfType(record, literals::RecordLevelsCompleted, kJsonArray, problems);
    // The first level is open whatever the record says. A completed level opens the one after it:
    // true, false, false leaves levels 0 and 1 unlocked.
    LevelAt(levels, 0)->set_Unlocked(true);
    const int32_t completedCount = ElementCount(completed, levelCount, literals::RecordLevelsCompleted, problems);
    for (int32_t index = 0; index < completedCount; ++index)
    {
        JsonValue* const flag = completed->GetElement(index);
        // A missing or non-boolean flag counts as not completed and is not reported.
        if (flag == nullptr || flag->Type != kJsonBool || !*static_cast<bool*>(ManagedValueUnbox(flag->Value)))
            continue;
        LevelAt(levels, index)->set_Completed(true);
        // The last level has no successor, so the index is checked before it is used.
        if (index + 1 < levelCount)
            LevelAt(levels, index + 1)->set_Unlocked(true);
    }
    levels->SetCurrentLevel(LevelAt(levels, current));

    // A reload lists each completed stage once: the list is rebuilt here.
    get_CompletedStages()->Clear();
    const int32_t starredLevels = stageStars != nullptr ? stageStars->get_Count() : 0;
    for (int32_t index = 0; index < starredLevels; ++index)
    {
        JsonValue* const pair = stageStars->GetElement(index);
        JsonValue* const stars = pair != nullptr ? pair->GetElement(1) : nullptr;
        if (pair == nullptr || pair->Type != kJsonArray || stars == nullptr || stars->Type != kJsonArray)
        {
            problems.Report("stage stars " + std::to_string(index) + " are not a level and its stars");
            continue;
        }
        // The fallback -1 lies outside the valid range on purpose: a bad level skips its entry,
        // whereas a fallback of 0 would write the stars into the first level.
        const int32_t levelIndex =
            IntInRange(pair->GetElement(0), 0, levelCount - 1, -1, "stage stars' level", problems);
        if (levelIndex < 0)
            continue;
        gameplay::LevelState* const level = LevelAt(levels, levelIndex);
        const int32_t stageCount =
            ElementCount(stars, NullCheck(level->get_Stages())->get_Count(), "a level's stars", problems);
        for (int32_t stage = 0; stage < stageCount; ++stage)
        {
            const int32_t count = IntInRange(stars->GetElement(stage), 0, 3, 0, "stars", problems);
            StageState* const state = NullCheck(level->get_Stages()->get_Item(stage));
            // The record holds stars but no completion count, so a stage with at least one star
            // comes back with 2 and one without stars with 0.
            state->set_Completions(count > 0 ? 2 : 0);
            if (count > 0)
                get_CompletedStages()->Add(state->get_Definition());
            state->set_IsVisible(count > 0);
            state->set_Stars(count);
        }
    }
    // Shown last, because the fraction is computed from the completed list that the loop has just
    // rebuilt.
    RequireAlive(GameUI::Instance)->ShowCompletionProgress(GetCompletionFraction());
    return problems.Count();
}

// Both callers run ClearInventory first, so the starter items go into empty lists. The coins are
// set outright and not added to a balance.
void GameStateManager::StartFreshProgress()
{
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    RequireAlive(ItemShop::Instance)->EnsureStarterItems();
    SetCoins(kFirstStartCoins);
    levels->SetCurrentLevel(LevelAt(levels, 0));
}

bool GameStateManager::LoadProgress()
{
    // Off until the end of the load. Otherwise the first EquipItem during the restore would save a
    // half-restored state over the file being read. If an exception leaves this method, saving
    // stays off.
    SaveEnabled = false;
    ClearInventory();
    LastRecord = SaveData::get_Instance()->Read();
    // Both managers are checked outside the try, so a missing one ends the load instead of passing
    // for a record that cannot be restored.
    RequireAlive(LevelManager::Instance);
    RequireAlive(ItemShop::Instance);

    if (LastRecord != nullptr)
    {
        int32_t problems = 0;
        try
        {
            problems = RestoreRecord(LastRecord);
        }
        catch (const AotExceptionWrapper& error)
        {
            // Nothing the checks foresaw: the progress starts over, the file kept.
            char reason[512];
            ManagedStringToUtf8(error.GetException()->get_Message(), reason, sizeof(reason));
            const std::string message = std::string("Save record cannot be restored: ") + reason;
            DerozEngine::Debug::LogError(System::String::NewUtf8(message.c_str()));
            // Drops the items restored before the exception, so the fresh start does not mix with
            // them.
            ClearInventory();
            StartFreshProgress();
            // The count RestoreRecord had reached is lost with the exception; 1 is enough to have
            // the file kept aside.
            problems = 1;
        }
        // Done while saving is still off, so no SaveProgress can write a new record before the old
        // file is kept.
        if (problems > 0)
            SaveData::get_Instance()->KeepDamagedAside();
    }
    else
    {
        StartFreshProgress();
    }

    // The defaults come before the volume and the settings controls are refreshed, so those follow
    // preferences that are already filled in.
    SaveData::get_Instance()->WriteDefaultPreferences();
    RequireAlive(MusicPlayer::Instance)->ApplyVolume(-1.0f);
    // The sound bank is optional here, while the music player and the game UI must be alive.
    if (SoundBank::Instance != nullptr)
        SoundBank::Instance->ApplyVolume();
    RequireAlive(GameUI::Instance)->LoadSettingsControls();
    SaveEnabled = true;
    return true;
}

// Works on the file and the preferences only; coins, items and level flags in memory stay as they
// are until LoadProgress runs, which is why GameSceneController::Start calls it afterwards. With
// keepPreferences true the stored tutorial progress survives.
void GameStateManager::ResetProgress(const bool keepPreferences)
{
    SaveData::get_Instance()->DeleteFile();
    if (!keepPreferences)
        SaveData::get_Instance()->ResetPreferences();
    RequireAlive(MusicPlayer::Instance)->ApplyVolume(-1.0f);
    if (SoundBank::Instance != nullptr)
        SoundBank::Instance->ApplyVolume();
    RequireAlive(GameUI::Instance)->LoadSettingsControls();
}

void GameStateManager::RegisterMembers()
{

    ManagedClassBuilder members(GameStateManager::s_Class);
    members.Parent(ManagerBehaviour::s_Class);
    // These five fields hold references and carry kGameRunTime; the plain values below are
    // registered without it.
    DEROZ_FIELDS_FLAGGED(members, GameStateManager, kGameRunTime, LastRecord, Health, CompletedStages, EquippedItems,
                         OwnedItems);
    DEROZ_FIELDS(members, GameStateManager, SaveEnabled, Coins, CoinsCollected, PickupCount, MagnetTime, CooldownBonus,
                 SpareCounter, Kills, ExperiencePerLevel, Experience);
    members.Method<&GameStateManager::Construct>(".ctor");
    DEROZ_METHODS(members, GameStateManager, get_Coins, SetCoins, get_CoinsCollected, SetCoinsCollected,
                  get_PickupCount, set_PickupCount, get_MagnetTime, set_MagnetTime, get_Kills, set_Kills,
                  get_Experience, set_Experience);
}

void GameStateManager::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(GameStateManager::s_Class);
    DEROZ_METHODS(members, GameStateManager, ResetExperience, EquipItem, EquipItemByData, SaveProgress, LoadProgress);
    // Static, so it is registered separately with its own flags and not through the macro above.
    members.Method<&GameStateManager::ResetProgress>("ResetProgress", kGamePublicStatic);
}
} // namespace game::framework
