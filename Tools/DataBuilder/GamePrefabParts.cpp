/*
 * Builds the small pieces that prefab code puts on its game objects: drawn sprites, renderers,
 * particles, trigger colliders, tones and upgrade offers. Engine objects are created through the
 * GamePrefabs passed in, which registers them for the prefab file, while curves and offers are
 * made on the managed heap. ManagedOf links the two sides by giving the managed object that a
 * script's field can hold. A sprite has to be made before AddSprite, which refers to it by
 * instance ID.
 */
#include "Tools/DataBuilder/GamePrefabParts.h"

#include <cstring>
#include <string>
#include <vector>

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameArt.h"

namespace
{
constexpr int kSolidSpriteSide = 8;

// An effect's voice by the words of its tone's name: pickups chime,
// launches sweep, bosses burst, the others hum.
SynthVoice VoiceFor(const char* const tone)
{
    // A case-sensitive search anywhere in the name. The order of the tests decides when several
    // words occur: "BossLaunch" chirps, because launches are tested before bosses.
    const auto has = [tone](const char* const word) { return std::strstr(tone, word) != nullptr; };
    if (has("Pickup"))
        return SynthVoice::kChime;
    if (has("Launch"))
        return SynthVoice::kChirp;
    if (has("Boss"))
        return SynthVoice::kBurst;
    return SynthVoice::kTone;
}
} // namespace

Sprite* MakeSolidSprite(GamePrefabs& prefabs, const char* const name, const ColorRGBA32 colour,
                        const float pixelsPerUnit)
{
    // The 8 sets only the width in units, not the resolution, since MakeArtSprite draws at
    // GameArt::kSide. At 16 pixels per unit the sprite is 8 / 16 = 0.5 units wide. pixelsPerUnit
    // must not be zero.
    return MakeArtSprite(prefabs, name, colour, float(kSolidSpriteSide) / pixelsPerUnit);
}

DerozEngine::AnimationCurve* StraightCurve(const float from, const float to)
{
    // The keys lie one time unit apart, so to - from is the slope of the line between them. With
    // that slope as the tangent on both sides of both keys, the cubic between them becomes
    // straight: from 1 to 0 the slope is -1, and the curve gives 0.75 at 0.25.
    auto* const keys =
        System::ArrayOf<DerozEngine::Keyframe>::From(System::Array::New(ManagedClassOf<DerozEngine::Keyframe>(), 2));
    (*keys)[0] = DerozEngine::Keyframe(0.0f, from, to - from, to - from);
    (*keys)[1] = DerozEngine::Keyframe(1.0f, to, to - from, to - from);
    return DerozEngine::AnimationCurve::New(keys);
}

Sprite* MakeArtSprite(GamePrefabs& prefabs, const char* const name, const ColorRGBA32 colour, const float width)
{
    // The name both picks the shape and names the sprite in the atlas. Art of any width has the
    // same texel count; the width acts only through the pixels per unit.
    return prefabs.Keep(prefabs.Atlas().Add(name, GameArt::Draw(GameArt::ShapeFor(name), colour, GameArt::kSide),
                                            GameArt::PixelsPerUnitFor(width)));
}

SpriteRenderer& AddSprite(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const Sprite& sprite)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    // The count comes first so that slot 0 exists when the material goes into it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
    return renderer;
}

ParticleSystem& AddParticles(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const char* const sortingLayer)
{
    ParticleSystem& system = prefabs.Add<ParticleSystem>(gameObject);
    ParticleSystemRenderer& renderer = prefabs.Add<ParticleSystemRenderer>(gameObject);
    // Without the particle material the renderer keeps no material from here, but the system is
    // still made and returned, so the caller's setup goes on.
    if (Deroz::Material* const material = prefabs.ParticleMaterial())
    {
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material->GetInstanceID(), 0);
    }
    if (sortingLayer != nullptr)
        renderer.SetSortingLayerName(sortingLayer);
    return system;
}

CircleCollider2D& AddTriggerCircle(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const float radius)
{
    CircleCollider2D& circle = prefabs.Add<CircleCollider2D>(gameObject);
    circle.SetRadius(radius);
    circle.SetIsTrigger(true);
    return circle;
}

BoxCollider2D& AddTriggerBox(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const float side)
{
    // The size is the full side, whereas a circle takes its radius: a box of side 1 is as wide as
    // a circle of radius 0.5.
    BoxCollider2D& box = prefabs.Add<BoxCollider2D>(gameObject);
    box.SetSize(Vector2f(side, side));
    box.SetIsTrigger(true);
    return box;
}

game::SoundEffect* AddToneEffect(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const char* const tone,
                                 const float seconds, const float frequency)
{
    ::AudioSource& source = prefabs.Add<::AudioSource>(gameObject);
    // The tone's name serves twice, as the name of the clip and as the text from which VoiceFor
    // picks the voice, so renaming a tone can change its sound.
    source.m_AudioClip.SetInstanceID(prefabs
                                         .AddSound({tone, 1, 48000, seconds, frequency, SampleClip::kCompressedInMemory,
                                                    kSampleSoundVorbis, true, false, VoiceFor(tone)})
                                         .GetInstanceID());
    // Otherwise the source would sound as soon as its object wakes, not when the effect is played.
    source.m_PlayOnAwake = false;
    game::SoundEffect* const sound = prefabs.AddScript<game::SoundEffect>(gameObject);
    if (sound != nullptr)
        sound->source = ManagedOf<DerozEngine::AudioSource>(source);
    return sound;
}

Sprite* MakeUpgradeIcon(GamePrefabs& prefabs, const char* const item, const int32_t type)
{
    constexpr ColorRGBA32 kTypeColours[] = {ColorRGBA32(70, 200, 240, 255), ColorRGBA32(240, 110, 60, 255),
                                            ColorRGBA32(240, 210, 70, 255)};
    // The item's name keeps the icons of different items apart: "Laser" with type 2 gives
    // "LaserUpgrade2Icon". GameArt also picks the shape from this name.
    const std::string name = std::string(item) + "Upgrade" + std::to_string(type) + "Icon";
    // Types count from 1 and the colours from 0, so type 2 takes the second colour. A type below 1
    // would index before the table.
    return MakeArtSprite(prefabs, name.c_str(), kTypeColours[(type - 1) % 3], 0.5f);
}

System::ArrayOf<game::gameplay::ShopEntry*>* MakeUpgradeOffers(GamePrefabs& prefabs, const char* const title,
                                                               const int32_t basePrice, UpgradeTexts& descriptions)
{
    // The array has one slot per type, and type t goes to slot t - 1. With a base price of 50 the
    // offers cost 50, 100 and 150 and carry the values 1, 2 and 3.
    auto* const offers = System::ArrayOf<game::gameplay::ShopEntry*>::From(
        System::Array::New(game::gameplay::ShopEntry::s_Class, intptr_t(3)));
    for (int32_t type = 1; type <= 3; ++type)
    {
        auto* const entry = ManagedNew<game::gameplay::ShopEntry>();
        entry->title = System::String::NewUtf8(title);
        entry->upgradeType = type;
        entry->price = basePrice * type;
        entry->amount = 1;
        entry->value = float(type);
        entry->description = System::String::NewUtf8(descriptions[type - 1]);
        // An icon that could not be made leaves the field unset; the offer is still listed with
        // its text and price.
        if (Sprite* const icon = MakeUpgradeIcon(prefabs, title, type))
            entry->icon = ManagedOf<DerozEngine::Sprite>(*icon);
        (*offers)[intptr_t(type - 1)] = entry;
    }
    return offers;
}

DerozEngine::GameObject* ManagedObject(Deroz::GameObject& gameObject)
{
    return ManagedOf<DerozEngine::GameObject>(gameObject);
}

DerozEngine::Transform* ManagedTransform(Deroz::GameObject& gameObject)
{
    // The object must already have its transform, as those from MakePrefab and AddChild do,
    // because the result is dereferenced unchecked.
    return ManagedOf<DerozEngine::Transform>(*gameObject.QueryTransform());
}
