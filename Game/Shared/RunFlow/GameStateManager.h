#pragma once

#include "Game/Shared/RunFlow/ManagerBehaviour.h"

namespace System::Collections::Generic
{
template <class T>
class List;
template <class K, class V>
class Dictionary;
} // namespace System::Collections::Generic

namespace game
{
class InventoryItem;
class ItemData;
namespace gameplay
{
class PercentValue;
} // namespace gameplay

namespace framework
{
class JsonValue;
class StageDefinition;

// The run state on the managers' object: health, coins, counters, the owned
// and equipped items per kind (0 to 3), and the progress save.
// The runtime's dictionaries take reference keys: an item kind is a boxed int.
class GameStateManager final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();

    using ItemsByKind = System::Collections::Generic::Dictionary<System::Object*, InventoryItem*>;
    using ItemListsByKind =
        System::Collections::Generic::Dictionary<System::Object*, System::Collections::Generic::List<InventoryItem*>*>;

    // Managed constructor: both dictionaries empty, 100 experience a level.
    void Construct();

    int32_t get_Coins() const { return Coins; }
    // A negative value keeps the old one; the balance stops at kMaxCoins,
    // the largest count the record's float keeps exactly.
    void SetCoins(int32_t coins);
    static constexpr int32_t kMaxCoins = 9999999;
    int32_t get_CoinsCollected() const { return CoinsCollected; }
    void SetCoinsCollected(int32_t coins);
    int32_t get_PickupCount() const { return PickupCount; }
    void set_PickupCount(int32_t count) { PickupCount = count; }
    float get_MagnetTime() const { return MagnetTime; }
    void set_MagnetTime(float seconds) { MagnetTime = seconds; }
    int32_t get_Kills() const { return Kills; }
    // Values of 0 or less are ignored.
    void set_Kills(int32_t kills);
    float get_Experience() const { return Experience; }
    void set_Experience(float points) { Experience = points; }
    int32_t get_SpareCounter() const { return SpareCounter; }
    // Values of 0 or less are ignored.
    void set_SpareCounter(int32_t value);
    // (int)(Experience / ExperiencePerLevel) + 1.
    int32_t GetExperienceLevel();
    // The HUD's health full again, then no experience.
    void ResetExperience();
    // Run counters back to a run's start: no cooldown bonus, full health,
    // no magnet.
    void ResetRunState();
    // Made empty on first read.
    System::Collections::Generic::List<StageDefinition*>* get_CompletedStages();
    void set_CompletedStages(System::Collections::Generic::List<StageDefinition*>* stages) { CompletedStages = stages; }
    int32_t CountCompletedStages();
    // Completed stages of the game's 48, clamped to 0..1.
    float GetCompletionFraction();
    static constexpr int32_t kStageCount = 48;
    // Whether the item itself is in the owned list of its kind.
    bool IsItemOwned(InventoryItem* item);
    // Every kind 0 to 3: a new empty owned list, no equipped item.
    void ClearInventory();
    // Equips the item in the entry of its kind (0 to 3) and saves; another
    // kind is logged and changes nothing. No item: nothing happens.
    void EquipItem(InventoryItem* item);
    // Equips the first owned item of the definition's kind made from it; one
    // not owned is logged.
    void EquipItemByData(ItemData* definition);
    // Writes the progress; false while saving is not enabled yet.
    bool SaveProgress();
    // Reads the progress record, or sets up a first start (starter items,
    // 500 coins, level 0) without one; saving is enabled once it finished.
    // A record missing a member, holding a value out of range or longer
    // arrays than the record's keeps the progress it still holds: each
    // problem is warned of and takes its default, and the file is kept aside
    // (SaveData::KeepDamagedAside) so the next save starts a fresh one.
    bool LoadProgress();
    // Deletes the save and, unless kept, the preferences; the volumes and the
    // settings controls follow. The state in memory is left alone.
    static void ResetProgress(bool keepPreferences);
    static constexpr int32_t kFirstStartCoins = 500;

private:
    // The record's progress into the state; answers the problems warned of.
    int32_t RestoreRecord(JsonValue* record);
    // A first start: starter items, 500 coins, level 0.
    void StartFreshProgress();

public:
    JsonValue* LastRecord;
    gameplay::PercentValue* Health;
    System::Collections::Generic::List<StageDefinition*>* CompletedStages;
    ItemsByKind* EquippedItems;
    ItemListsByKind* OwnedItems;
    bool SaveEnabled;
    int32_t Coins;
    int32_t CoinsCollected;
    int32_t PickupCount;
    float MagnetTime;
    float CooldownBonus;
    int32_t SpareCounter;
    int32_t Kills;
    int32_t ExperiencePerLevel;
    float Experience;
};
} // namespace framework
} // namespace game
