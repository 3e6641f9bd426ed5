/*
 * Scrolls ground rows and five categories of scenery objects, and refills the categories while the
 * play runs. Templates are made first; the start step then clones the rows, finds the bands by
 * child name and fills the lists. Each fixed step afterwards wraps and moves the rows, updates the
 * categories and eases the bands. A spawned object is held in two places: as a child of a band,
 * which shifts it vertically, and in its category's list, through which it travels and is
 * destroyed. Rows and objects share one signed speed, which the easing coroutine changes over
 * several steps.
 */
#include "Game/Shared/Scenery/ParallaxSpawner.h"

#include <string>

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::GameObject;
using DerozEngine::Mathf;
using DerozEngine::Transform;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
// Passes a live object through and throws the managed null reference exception otherwise. The test
// goes through the engine's own object check instead of a plain pointer comparison, and returning
// the instance lets callers chain on the result.
template <class T>
T* RequiredForSpawner(T* const instance)
{
    if (!DerozEngine::Object::op_Implicit(instance))
        ThrowNullReferenceException();
    return instance;
}

System::String* SpawnerText(const char* const text)
{
    return System::String::NewUtf8(text);
}

ParallaxSpawner::ObjectList* NewObjectList()
{
    ParallaxSpawner::ObjectList* const list = ManagedNew<ParallaxSpawner::ObjectList>();
    list->Construct();
    return list;
}

// Half the view's width is the unit for the travel limits and the parking distance, so both scale
// with the screen shape. It throws when the scene has no controller.
float HalfViewWidth()
{
    return RequiredForSpawner(GameSceneController::Instance)->get_ViewExtents().x;
}

// Hidden, inactive copies of the sources, made once at wake.
System::ArrayOf<GameObject*>* MakeTemplates(System::ArrayOf<GameObject*>* const sources)
{
    // A null list is handed on as null; Spawn throws for it when the category first spawns, not
    // here.
    if (sources == nullptr)
        return nullptr;
    System::ArrayOf<GameObject*>* const templates = System::ArrayOf<GameObject*>::From(
        System::Array::New(GameObject::s_Class, static_cast<uintptr_t>(sources->Length())));
    for (int32_t i = 0; i < sources->Length(); ++i)
    {
        // The slot of a missing source is left unset instead of being closed up, so template
        // indexes stay equal to source indexes. SpawnAt warns and skips when it draws such a slot.
        if (!DerozEngine::Object::op_Implicit((*sources)[i]))
            continue;
        GameObject* const copy = DerozEngine::Object::Instantiate((*sources)[i]);
        // The flags and the inactive state are set on the copy, not on the source. Clones of the
        // template inherit both, which is why SpawnAt has to undo them.
        copy->set_hideFlags(DerozEngine::HideFlags::HideInHierarchy);
        copy->SetActive(false);
        (*templates)[i] = copy;
    }
    return templates;
}

// The band names and their scale index.
int32_t BandIndex(System::String* const name)
{
    // The order is tied to the scale table in ApplyBandScale: BandName3 gives index 2 and so the
    // scale 0.8. Moving a name here changes the size of its band's objects.
    const char* const names[] = {literals::BandName1, literals::BandName2, literals::BandName3, literals::BandName4};
    for (int32_t i = 0; i < 4; ++i)
    {
        // SpawnerText makes a new string on each call, so the comparison must be by content and
        // not by pointer.
        if (name != nullptr && name->Equals(SpawnerText(names[i])))
            return i;
    }
    return -1;
}

std::string NameText(GameObject* const object)
{
    char buffer[256];
    ManagedStringToUtf8(object->get_name(), buffer, sizeof(buffer));
    return buffer;
}

bool HasLongTravelTag(GameObject* const object)
{
    return object->get_transform()->CompareTag(SpawnerText(literals::LongTravelTag));
}

// Coroutine that brings the shared speed to the target. Without animation it sets the value and
// ends at once; otherwise it advances one lerp per fixed update, so the easing keeps pace with
// Step.
ManagedIterator SpeedEasing(ParallaxSpawner* const spawner, const bool animate, const float target, const float rate)
{
    spawner->speedTweenActive = true;
    if (!animate)
    {
        spawner->speed = target;
        co_return;
    }
    // The lerp covers a share of the remaining distance and would only creep up on the target, so
    // the loop ends within 0.1 of it. From 1 to 0.2 at rate 1 the speed runs 1, 0.92, 0.856 and so
    // on. A cleared flag also ends the loop at its next check.
    while (Mathf::Abs(spawner->speed - target) > 0.1f && spawner->speedTweenActive)
    {
        spawner->speed = Mathf::Lerp(spawner->speed, target, rate * 0.1f);
        co_yield ManagedNew<DerozEngine::WaitForFixedUpdate>();
    }
}
} // namespace

void ParallaxSpawner::Construct()
{
    spawningEnabled = true;
    rowCount = 2;
    speed = 1.0f;
    speedScale = 10.0f;
    direction = 1;
    // Travel factors rise from band 1 to band 4 while the follow divisors below fall. A higher
    // band therefore moves faster and shifts further with the player, which gives the impression
    // of depth.
    bandSpeed1 = 1.1f;
    bandSpeed2 = 1.2f;
    bandSpeed3 = 1.4f;
    bandSpeed4 = 1.6f;
    bandFollow1 = 30.0f;
    bandFollow2 = 25.0f;
    bandFollow3 = 20.0f;
    bandFollow4 = 15.0f;
    spawnDelay0 = 1000.0f;
    spawnDelay1 = 15.0f;
    spawnDelay2 = 15.0f;
    spawnDelay3 = 15.0f;
    spawnDelay4 = 15.0f;
    // With a limit of 1, a category gets a new object in Step only once its list is empty.
    maxActive0 = 1;
    maxActive1 = 1;
    maxActive2 = 1;
    maxActive3 = 1;
    maxActive4 = 1;
}

// Has to run before Begin, whose first population is cloned from these templates. Registration
// under Awake and Start gives that order.
void ParallaxSpawner::Prepare()
{
    Instance = this;
    // Category 2 has no templates; Begin and Step pass its prefabs to Spawn directly.
    templates0 = MakeTemplates(prefabs0);
    templates1 = MakeTemplates(prefabs1);
    templates3 = MakeTemplates(prefabs3);
    templates4 = MakeTemplates(prefabs4);
}

// Any draw other than 0 or 1 falls through to band 3. Callers draw from 0 up to but not including
// 3, so category 0 never lands in band 4. BandSpeedOfDraw must keep the same mapping.
Transform* ParallaxSpawner::BandOfDraw(const int32_t draw) const
{
    return draw == 0 ? band1 : draw == 1 ? band2 : band3;
}

float ParallaxSpawner::BandSpeedOfDraw(const int32_t draw) const
{
    return draw == 0 ? bandSpeed1 : draw == 1 ? bandSpeed2 : bandSpeed3;
}

void ParallaxSpawner::Begin()
{
    if (GameSceneController::Instance != nullptr)
        direction = 1;
    speed = speed * static_cast<float>(direction);

    startTime0 = startTime1 = startTime2 = startTime3 = startTime4 = 0.0f;
    active0 = NewObjectList();
    active1 = NewObjectList();
    active2 = NewObjectList();
    active3 = NewObjectList();
    active4 = NewObjectList();
    // Taken after the direction has been multiplied in, so that RestoreSpeed returns to a speed
    // with the right sign.
    baseSpeed = speed;

    Transform* const transform = get_transform();
    // The rows' parent and the four bands are found by name among the children. A renamed or
    // absent child throws here, before anything is spawned.
    rowParent = RequiredForSpawner(transform->FindChild(SpawnerText(literals::RowParentName)));
    band1 = RequiredForSpawner(transform->FindChild(SpawnerText(literals::BandName1)));
    band2 = RequiredForSpawner(transform->FindChild(SpawnerText(literals::BandName2)));
    band3 = RequiredForSpawner(transform->FindChild(SpawnerText(literals::BandName3)));
    band4 = RequiredForSpawner(transform->FindChild(SpawnerText(literals::BandName4)));

    // A negative row count is raised to 0 first; cast straight to an unsigned length it would
    // become enormous.
    rows = System::ArrayOf<Transform*>::From(
        System::Array::New(Transform::s_Class, static_cast<uintptr_t>(rowCount > 0 ? rowCount : 0)));
    if (rowCount > 0)
    {
        // The parent's first child serves as row 0 and as the pattern for the others, so it must
        // exist and carry a sprite renderer.
        Transform* const first = RequiredForSpawner(rowParent->GetChild(0));
        (*rows)[0] = first;
        DerozEngine::SpriteRenderer* const sprite =
            RequiredForSpawner(first->GetComponent<DerozEngine::SpriteRenderer>());
        // Measured from the sprite's bounds, so it is the width as drawn. It spaces the clones and
        // later sets the wrap distance in Step.
        rowWidth = sprite->get_bounds().get_size().x;
        const Vector3 origin = first->get_position();
        for (int32_t i = 1; i < rowCount; ++i)
        {
            GameObject* const copy = ManagedCastChecked<GameObject*>(DerozEngine::Object::Instantiate(
                first->get_gameObject(), origin, DerozEngine::Quaternion::get_identity()));
            Transform* const row = copy->get_transform();
            (*rows)[i] = row;
            copy->set_name(SpawnerText((std::string(literals::RowNamePrefix) + std::to_string(i)).c_str()));
            row->set_parent(rowParent);
            // Clones line up on the side opposite to the direction: with the origin at 0, a width
            // of 20 and direction 1, row 1 stands at -20 and row 2 at -40. The position is set
            // after the parent, so it is the final placement.
            row->set_position(Vector3(origin.x - static_cast<float>(i) * rowWidth * static_cast<float>(direction),
                                      origin.y, origin.z));
        }
    }

    orthoSize = RequiredForSpawner(DerozEngine::Camera::get_main())->get_orthographicSize();
    // The spawn delays count from here, after the set-up work, and not from the zeros assigned
    // above.
    startTime0 = startTime1 = startTime2 = startTime3 = startTime4 = DerozEngine::Time::get_time();

    // The five counts are drawn first, then each category fills its band.
    const int32_t count0 = DerozEngine::Random::Range(2, maxActive0 - 2);
    const int32_t count1 = DerozEngine::Random::Range(2, maxActive1 - 2);
    const int32_t count2 = DerozEngine::Random::Range(2, maxActive2 - 2);
    const int32_t count3 = DerozEngine::Random::Range(2, maxActive3 - 2);
    const int32_t count4 = DerozEngine::Random::Range(2, maxActive4 - 2);
    // Category 0 draws a band for each object, while the other categories keep to one band each.
    // Passing false places this first population inside the view.
    for (int32_t i = 0; i < count0; ++i)
        Spawn(templates0, active0, BandOfDraw(DerozEngine::Random::Range(0, 3)), false);
    for (int32_t i = 0; i < count1; ++i)
        Spawn(templates1, active1, band1, false);
    for (int32_t i = 0; i < count2; ++i)
        Spawn(prefabs2, active2, band2, false);
    for (int32_t i = 0; i < count3; ++i)
        Spawn(templates3, active3, band3, false);
    for (int32_t i = 0; i < count4; ++i)
        Spawn(templates4, active4, band4, false);
}

void ParallaxSpawner::Step()
{
    // Switching spawning off halts the whole step: rows, travelling objects and the band follow
    // stand still as well.
    if (!spawningEnabled)
        return;
    const float fixedDelta = DerozEngine::Time::get_fixedDeltaTime();

    if (rows == nullptr)
        ThrowNullReferenceException();
    for (int32_t i = 0; i < rows->Length(); ++i)
    {
        Transform* const row = RequiredForSpawner((*rows)[i]);
        Vector3 position = row->get_position();
        // The sign of the direction decides which edge counts, so a row is moved only after it has
        // travelled a full width past the centre.
        const bool wraps = (direction == -1 && position.x <= -rowWidth) || (direction == 1 && position.x >= rowWidth);
        if (wraps)
        {
            // The shift spans all rows, which puts the row behind the last one and keeps any
            // overshoot. With two rows of width 20 and direction 1, a row at 20.5 goes to -19.5.
            position.x -= static_cast<float>(direction) * (rowWidth * static_cast<float>(rows->Length()));
            row->set_position(position);
            const Vector3 scale = row->get_localScale();
            row->set_localScale(Vector3(0.7f, scale.y, scale.z));
        }
        // With the constructor's speed of 1 and scale of 10, a fixed step of 0.02 s moves a row by
        // 0.2 units.
        row->set_position(row->get_position() + Vector3(1.0f, 0.0f, 0.0f) * (fixedDelta * speed * speedScale));
    }

    // One draw picks both the band for a new object and the travel factor, and that factor applies
    // to the whole of category 0 in this step.
    const int32_t draw = DerozEngine::Random::Range(0, 3);
    UpdateCategory(BandOfDraw(draw), active0, templates0, maxActive0, spawnDelay0, BandSpeedOfDraw(draw), startTime0);
    UpdateCategory(band1, active1, templates1, maxActive1, spawnDelay1, bandSpeed1, startTime1);
    UpdateCategory(band2, active2, prefabs2, maxActive2, spawnDelay2, bandSpeed2, startTime2);
    UpdateCategory(band3, active3, templates3, maxActive3, spawnDelay3, bandSpeed3, startTime3);
    UpdateCategory(band4, active4, templates4, maxActive4, spawnDelay4, bandSpeed4, startTime4);

    ManagerBehaviour* const managers = RequiredForSpawner(ManagerBehaviour::Instance);
    const float targetY = RequiredForSpawner(managers->get_PlayerInput())->GetTargetPosition().y;
    const float rate = DerozEngine::Time::get_deltaTime() *
                       static_cast<float>(RequiredForSpawner(managers->get_PlayerMovement())->speed);
    // Keeps the follow bounded when the player's target lies beyond the camera's vertical range.
    const float c = Mathf::Clamp(targetY, -orthoSize, orthoSize);
    Transform* const bands[] = {band1, band2, band3, band4};
    const float divisors[] = {bandFollow1, bandFollow2, bandFollow3, bandFollow4};
    for (int32_t i = 0; i < 4; ++i)
    {
        Transform* const band = RequiredForSpawner(bands[i]);
        const Vector3 position = band->get_position();
        // Both ends share the same x, so only y is eased. The goal lies opposite to the player and
        // within 1 / divisor of zero: with the target at the top edge, a divisor of 30 gives
        // -0.033 and 15 gives -0.067.
        const Vector2 eased =
            Vector2::Lerp(Vector2(position.x, position.y), Vector2(position.x, -c / (orthoSize * divisors[i])), rate);
        band->set_position(Vector3(eased.x, eased.y, 0.0f));
    }

    const float halfWidth = HalfViewWidth();
    for (int32_t i = 0; i < rows->Length(); ++i)
    {
        Transform* const row = (*rows)[i];
        // With a half width of 10, a row left of -32.5 is put at 400, far outside the view.
        if (row->get_position().x < -3.25f * halfWidth)
            row->set_position(Vector3(40.0f * halfWidth, 0.0f, 0.0f));
    }
}

// Adds at most one object per call, then moves everything in the list, the new object included,
// and drops what has left the view.
void ParallaxSpawner::UpdateCategory(Transform* const band, ObjectList* const list,
                                     System::ArrayOf<GameObject*>* const sources, const int32_t maximum,
                                     const float spawnDelay, const float factor, const float startTime)
{
    if (list == nullptr)
        ThrowNullReferenceException();
    // The start time is only read, so the delay holds back the first refill alone. After it has
    // passed, each step may add one object while the list is below its maximum.
    if (DerozEngine::Time::get_time() - startTime >= spawnDelay && list->get_Count() < maximum)
        Spawn(sources, list, band, true);

    // Every object is visited once a step: a removal does not skip the next.
    const float step = DerozEngine::Time::get_fixedDeltaTime() * speed * speedScale * factor;
    const float halfWidth = HalfViewWidth();
    for (int32_t i = 0; i < list->get_Count();)
    {
        GameObject* const object = list->get_Item(i);
        // Throws if an object was destroyed elsewhere but is still listed, so removal has to go
        // through the list.
        Transform* const transform = RequiredForSpawner(object)->get_transform();
        transform->set_position(transform->get_position() + Vector3(step, 0.0f, 0.0f));
        // With a half width of 10, an ordinary object is dropped left of -15 and a tagged one only
        // left of -30.
        const float limit = (HasLongTravelTag(object) ? -3.0f : -1.5f) * halfWidth;
        if (transform->get_position().x < limit)
        {
            DerozEngine::Object::Destroy(object);
            // Goes together with the destruction: an entry left behind would make the check above
            // throw on a later step.
            list->RemoveAt(i);
            continue;
        }
        ++i;
    }
}

void ParallaxSpawner::Spawn(System::ArrayOf<GameObject*>* const sources, ObjectList* const list, Transform* const band,
                            const bool outside)
{
    if (sources == nullptr)
        ThrowNullReferenceException();
    const int32_t index = DerozEngine::Random::Range(0, sources->Length());
    // The first population passes false and is spread over the view; refills pass true, so they do
    // not appear in plain sight.
    const Vector3 point = outside ? GameSceneController::RandomPointInView(1.3f, 1.3f, -1.3f, 1.3f)
                                  : GameSceneController::RandomPointInView(-1.0f, 1.0f, -1.0f, 1.0f);
    SpawnAt(sources, list, band, index, point.x, point.y);
}

void ParallaxSpawner::SpawnAt(System::ArrayOf<GameObject*>* const sources, ObjectList* const list,
                              Transform* const band, int32_t index, const float x, const float y)
{
    if (sources == nullptr)
        ThrowNullReferenceException();
    // A bad index falls back to entry 0 with a warning: 5 in an array of 3 spawns entry 0. An
    // empty array has no entry to fall back to and throws instead.
    if (index >= sources->Length() || index < 0)
    {
        if (sources->Length() == 0)
            ThrowIndexOutOfRangeException();
        const std::string warning =
            std::string(literals::MsgSpawnIndexOutOfRange) +
            (DerozEngine::Object::op_Implicit((*sources)[0]) ? NameText((*sources)[0]) : std::string());
        DerozEngine::Debug::LogWarning(SpawnerText(warning.c_str()));
        index = 0;
    }
    GameObject* const source = (*sources)[index];
    if (!DerozEngine::Object::op_Implicit(source))
    {
        DerozEngine::Debug::LogWarning(SpawnerText(literals::MsgSpawnSourceMissing));
        // Nothing is added to the list, so the category's count stays as it was and a later step
        // can try again.
        return;
    }

    // A clone that is not a game object counts as none.
    DerozEngine::Object* const clone =
        DerozEngine::Object::Instantiate(source, Vector3(x, y, 0.0f), DerozEngine::Quaternion::get_identity());
    GameObject* const object = clone != nullptr && ManagedIsAssignableTo(clone->GetManagedClass(), GameObject::s_Class)
                                   ? static_cast<GameObject*>(clone)
                                   : nullptr;
    // Also serves as the null check: it throws when the clone is none, so the lines below use the
    // object without testing it.
    ApplySortingLayer(object, band);
    // Template clones are activated so that the scenery shows.
    object->SetActive(true);
    // Clears the hidden flag that clones inherit from their template.
    object->set_hideFlags(DerozEngine::HideFlags::None);
    Transform* const bandTransform = RequiredForSpawner(band);
    // As a child of the band, the object takes part in the band's vertical follow without being
    // moved for it separately.
    object->get_transform()->set_parent(bandTransform);
    object->set_layer(bandTransform->get_gameObject()->get_layer());
    // Must come before the scaling, which walks the list and would otherwise miss the new object.
    list->Add(object);
    ApplyBandScale(bandTransform, list);
}

void ParallaxSpawner::ApplySortingLayer(GameObject* const object, Transform* const band)
{
    // The band object's name doubles as the name of the sorting layer, so renaming a band also
    // changes the drawing order of its objects.
    System::String* const layerName = RequiredForSpawner(RequiredForSpawner(band)->get_gameObject())->get_name();
    DerozEngine::ParticleSystem* const particles =
        RequiredForSpawner(object)->GetComponentInChildren<DerozEngine::ParticleSystem>();
    // Particles take precedence: once a particle system is found, its renderer gets the layer and
    // a sprite renderer is not looked for. An object with neither throws at the end.
    if (DerozEngine::Object::op_Implicit(particles))
    {
        DerozEngine::Renderer* const renderer = RequiredForSpawner(particles->GetComponent<DerozEngine::Renderer>());
        System::String* const current = renderer->get_sortingLayerName();
        if (current == nullptr || !current->Equals(layerName))
            renderer->set_sortingLayerName(layerName);
        return;
    }
    RequiredForSpawner(object->GetComponent<DerozEngine::SpriteRenderer>())->set_sortingLayerName(layerName);
}

void ParallaxSpawner::ApplyBandScale(Transform* const band, ObjectList* const list)
{
    const int32_t index = BandIndex(RequiredForSpawner(band)->get_gameObject()->get_name());
    // A band whose name is not in the table leaves the scales untouched.
    if (index < 0)
        return;
    const float scales[] = {0.4f, 0.6f, 0.8f, 1.0f};
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        GameObject* const object = list->get_Item(i);
        // The first tagged object ends the walk, so it and the entries after it keep the scale
        // they have.
        if (HasLongTravelTag(object))
        {
            if (index == 3)
                DerozEngine::Debug::Log(SpawnerText(literals::MsgFrontBandTagged));
            return;
        }
        const float scale = scales[index];
        object->get_transform()->set_localScale(Vector3(scale, scale, scale));
    }
}

// Eases back to the speed stored by Begin, however many factors have been applied in between.
void ParallaxSpawner::RestoreSpeed(const bool animate, const float rate)
{
    speedTweenActive = false;
    StartCoroutineWithoutHandle(SpeedEasing(this, animate, baseSpeed, rate));
}

void ParallaxSpawner::MultiplySpeed(const bool animate, const float factor, const float rate)
{
    speedTweenActive = false;
    // The target is worked out from the speed at the time of the call, so calls add up: two
    // unanimated ones with 0.2 take a speed of 1 to 0.2 and then to 0.04.
    StartCoroutineWithoutHandle(SpeedEasing(this, animate, factor * speed, rate));
}

void ParallaxSpawner::RegisterMembers()
{
    ManagedClassBuilder members(ParallaxSpawner::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ParallaxSpawner, rowParent, band1, band2, band3, band4, rows, active0, active1, active2,
                 active3, active4, orthoSize, spawningEnabled, rowCount, rowWidth, prefabs0, prefabs1, templates0,
                 templates1, prefabs2, prefabs3, templates3, prefabs4, templates4, startTime0, startTime1, startTime2,
                 startTime3, startTime4, speed, speedScale, baseSpeed, direction, bandSpeed1, bandSpeed2, bandSpeed3,
                 bandSpeed4, bandFollow1, bandFollow2, bandFollow3, bandFollow4, spawnDelay0, spawnDelay1, spawnDelay2,
                 spawnDelay3, spawnDelay4, maxActive0, maxActive1, maxActive2, maxActive3, maxActive4,
                 speedTweenActive);
    members.StaticField("Instance", &ParallaxSpawner::Instance, TypeOf<ParallaxSpawner*>());
    RegisterMethods();
}

// Split from RegisterMembers, which calls it last; it opens a second builder on the same class.
void ParallaxSpawner::RegisterMethods()
{
    ManagedClassBuilder members(ParallaxSpawner::s_Class);
    members.Method<&ParallaxSpawner::Construct>(".ctor");
    // The strings are the names the engine calls by, so Prepare, Begin and Step run only as long
    // as these stay unchanged.
    members.Method<&ParallaxSpawner::Prepare>("Awake");
    members.Method<&ParallaxSpawner::Begin>("Start");
    members.Method<&ParallaxSpawner::Step>("FixedUpdate");
    DEROZ_METHODS(members, ParallaxSpawner, get_SpawningEnabled, set_SpawningEnabled, RestoreSpeed, MultiplySpeed);
}
} // namespace game::gameplay
