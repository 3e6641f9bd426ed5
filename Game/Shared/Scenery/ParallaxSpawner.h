#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// The scenery behind the play: ground tiles and five categories of objects
// travelling in four depth bands. The static instance may be absent.
class ParallaxSpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterMethods();

    using ObjectList = System::Collections::Generic::List<DerozEngine::GameObject*>;

    // Managed constructor: spawning, two rows, the band factors, delays and
    // limits.
    void Construct();
    // Awake: the instance, and hidden inactive templates of the sources of
    // categories 0, 1, 3 and 4.
    void Prepare();
    // Start: the ground tiles, the bands and the first population.
    void Begin();
    // Fixed step: tiles wrap and move, categories spawn and travel, the bands
    // follow the player's target, runaway tiles are parked.
    void Step();
    void UpdateCategory(DerozEngine::Transform* band, ObjectList* list,
                        System::ArrayOf<DerozEngine::GameObject*>* sources, int32_t maximum, float spawnDelay,
                        float factor, float startTime);
    // One object of a random source, just right of the view or inside it.
    void Spawn(System::ArrayOf<DerozEngine::GameObject*>* sources, ObjectList* list, DerozEngine::Transform* band,
               bool outside);
    void SpawnAt(System::ArrayOf<DerozEngine::GameObject*>* sources, ObjectList* list, DerozEngine::Transform* band,
                 int32_t index, float x, float y);
    static void ApplySortingLayer(DerozEngine::GameObject* object, DerozEngine::Transform* band);
    static void ApplyBandScale(DerozEngine::Transform* band, ObjectList* list);
    bool get_SpawningEnabled() const { return spawningEnabled; }
    void set_SpawningEnabled(bool value) { spawningEnabled = value; }

    // Back to the base speed (animated at the rate), or slowed by the factor.
    void RestoreSpeed(bool animate = true, float rate = 1.0f);
    void MultiplySpeed(bool animate = true, float factor = 0.2f, float rate = 1.0f);

    DerozEngine::Transform* rowParent;
    DerozEngine::Transform* band1;
    DerozEngine::Transform* band2;
    DerozEngine::Transform* band3;
    DerozEngine::Transform* band4;
    System::ArrayOf<DerozEngine::Transform*>* rows;
    System::Collections::Generic::List<DerozEngine::GameObject*>* active0;
    System::Collections::Generic::List<DerozEngine::GameObject*>* active1;
    System::Collections::Generic::List<DerozEngine::GameObject*>* active2;
    System::Collections::Generic::List<DerozEngine::GameObject*>* active3;
    System::Collections::Generic::List<DerozEngine::GameObject*>* active4;
    float orthoSize;
    bool spawningEnabled;
    int32_t rowCount;
    float rowWidth;
    System::ArrayOf<DerozEngine::GameObject*>* prefabs0;
    System::ArrayOf<DerozEngine::GameObject*>* prefabs1;
    System::ArrayOf<DerozEngine::GameObject*>* templates0;
    System::ArrayOf<DerozEngine::GameObject*>* templates1;
    System::ArrayOf<DerozEngine::GameObject*>* prefabs2;
    System::ArrayOf<DerozEngine::GameObject*>* prefabs3;
    System::ArrayOf<DerozEngine::GameObject*>* templates3;
    System::ArrayOf<DerozEngine::GameObject*>* prefabs4;
    System::ArrayOf<DerozEngine::GameObject*>* templates4;
    float startTime0;
    float startTime1;
    float startTime2;
    float startTime3;
    float startTime4;
    float speed;
    float speedScale;
    float baseSpeed;
    int32_t direction;
    float bandSpeed1;
    float bandSpeed2;
    float bandSpeed3;
    float bandSpeed4;
    float bandFollow1;
    float bandFollow2;
    float bandFollow3;
    float bandFollow4;
    float spawnDelay0;
    float spawnDelay1;
    float spawnDelay2;
    float spawnDelay3;
    float spawnDelay4;
    int32_t maxActive0;
    int32_t maxActive1;
    int32_t maxActive2;
    int32_t maxActive3;
    int32_t maxActive4;
    bool speedTweenActive;

    inline static ParallaxSpawner* Instance = nullptr;

private:
    // Category 0's band and factor for a draw of 0, 1 or 2.
    DerozEngine::Transform* BandOfDraw(int32_t draw) const;
    float BandSpeedOfDraw(int32_t draw) const;
};
} // namespace game::gameplay
