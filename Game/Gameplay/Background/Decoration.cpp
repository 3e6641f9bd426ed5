/*
 * Turns a decoration definition into hidden, inactive prefab copies coloured from the current
 * level's palette, and instantiates visible pieces from such templates. Construction stores the
 * definition and palette first, then looks for a matching earlier decoration in a static list. On
 * a match it borrows those variants; otherwise it clones the prefabs, colours the clones once and
 * records itself for later constructions. Random colour choices are therefore made once per
 * recorded decoration, and pieces placed from the same definition and palette share them.
 */
#include "Game/Gameplay/Background/Decoration.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Color;
using DerozEngine::GameObject;

// Stays null until the first construction, when ShareVariants creates the list.
System::Collections::Generic::List<Decoration*>* Decoration::s_Prepared = nullptr;

namespace
{
// The path is a fixed prefix plus the name of the current level's definition, so the palette
// depends on which level is current when a decoration is constructed.
DecorationPalette* LoadLevelPalette()
{
    LevelState* const level = NullCheck(NullCheck(LevelManager::Instance)->get_CurrentLevel());
    System::String* const name = NullCheck(level->get_Definition())->get_name();
    System::String* const path = System::String::Concat(System::String::NewUtf8(literals::PalettePathPrefix), name);
    return DerozEngine::Resources::Load<DecorationPalette>(path);
}

// A hidden, inactive copy of the prefab, or null without one.
GameObject* MakeVariant(GameObject* const prefab)
{
    // The engine's own truth test is used instead of a pointer comparison because it also answers
    // false for an object that has been destroyed.
    if (!DerozEngine::Object::op_Implicit(prefab))
        return nullptr;
    GameObject* const variant = ManagedCastChecked<GameObject*>(DerozEngine::Object::Instantiate(prefab));
    variant->SetActive(false);
    variant->set_hideFlags(DerozEngine::HideFlags::HideInHierarchy);
    return variant;
}

// The index is checked at each draw, so a palette that is too short fails only when a missing
// entry is picked: with 16 colours, a kind-2 draw of 15 works and a draw of 16 to 18 throws.
Color Entry(DecorationPalette* const palette, const int32_t index)
{
    System::ArrayOf<Color>* const colours = NullCheck(NullCheck(palette)->colors);
    if (index < 0 || index >= colours->Length())
        ThrowIndexOutOfRangeException();
    return (*colours)[index];
}

// The amount comes off all four channels, alpha included, with no clamping here: (0.6, 0.5, 0.4,
// 1.0) less 0.2 gives (0.4, 0.3, 0.2, 0.8).
Color Darker(const Color colour, const float amount)
{
    return Color{colour.r - amount, colour.g - amount, colour.b - amount, colour.a - amount};
}

// A definition without this prefab counts as alive, since MakeVariant returned null for it and
// there is nothing to lose. Only a variant that should exist and no longer does marks the entry as
// stale.
bool Alive(GameObject* const variant, GameObject* const prefab)
{
    return DerozEngine::Object::op_Implicit(prefab) ? DerozEngine::Object::op_Implicit(variant) : true;
}
} // namespace

// The definition and palette must be set before ShareVariants, which compares both. That call also
// creates the static list, so the Add at the end can rely on it. The decoration is recorded only
// after Colorize has finished, so one whose colouring throws is never shared.
void Decoration::Construct(DecorationDefinition* const source)
{
    definition = source;
    palette = LoadLevelPalette();
    if (ShareVariants())
        return;

    DecorationDefinition* const from = NullCheck(definition);
    defaultVariant = MakeVariant(from->defaultPrefab);
    deepVariant = MakeVariant(from->deepPrefab);
    shallowVariant = MakeVariant(from->shallowPrefab);
    Colorize();
    s_Prepared->Add(this);
}

// Returns true once the three variant pointers have been borrowed from a recorded decoration;
// false tells the constructor to make its own. Stale entries met on the way are dropped, but the
// walk ends at the first match, so older ones may remain until a later call.
bool Decoration::ShareVariants()
{
    if (s_Prepared == nullptr)
    {
        s_Prepared = ManagedNew<System::Collections::Generic::List<Decoration*>>();
        s_Prepared->Construct();
    }
    // Variants of a scene that is gone are made again.
    for (int32_t index = s_Prepared->get_Count() - 1; index >= 0; --index)
    {
        // Walking from the end keeps RemoveAt harmless to the loop: it shifts only entries that
        // have been visited already.
        Decoration* const prepared = s_Prepared->get_Item(index);
        DecorationDefinition* const made = prepared->definition;
        if (!DerozEngine::Object::op_Implicit(made) || !Alive(prepared->defaultVariant, made->defaultPrefab) ||
            !Alive(prepared->deepVariant, made->deepPrefab) || !Alive(prepared->shallowVariant, made->shallowPrefab))
        {
            s_Prepared->RemoveAt(index);
            continue;
        }
        if (made == definition && prepared->palette == palette)
        {
            defaultVariant = prepared->defaultVariant;
            deepVariant = prepared->deepVariant;
            shallowVariant = prepared->shallowVariant;
            return true;
        }
    }
    return false;
}

GameObject* Decoration::InstantiateAt(GameObject* const templateObject, const DerozEngine::Vector3 position,
                                      const DerozEngine::Quaternion rotation, const DerozEngine::Vector3 scale)
{
    GameObject* const piece =
        ManagedCastChecked<GameObject*>(DerozEngine::Object::Instantiate(templateObject, position, rotation));
    // The copy inherits the inactive state and hide flag that MakeVariant gave the variant, so
    // both are reset here to make the piece visible.
    piece->SetActive(true);
    piece->set_hideFlags(DerozEngine::HideFlags::None);
    piece->get_transform()->set_localScale(scale);
    return piece;
}

// Works on the variants in place, so it must run after they are made and before any piece is
// copied from them.
void Decoration::Colorize()
{
    switch (NullCheck(definition)->get_Kind())
    {
    case 1:
    {
        // One draw serves all three variants, so they stay shades of the same entry. Each of them
        // is null-checked, which means a kind-1 definition needs all three prefabs.
        const Color colour = Entry(palette, DerozEngine::Random::Range(static_cast<int32_t>(5), 9));
        NullCheck(NullCheck(shallowVariant)->GetComponent<DerozEngine::SpriteRenderer>())
            ->set_color(Darker(colour, 0.2f));
        NullCheck(NullCheck(deepVariant)->GetComponent<DerozEngine::SpriteRenderer>())->set_color(Darker(colour, 0.1f));
        NullCheck(NullCheck(defaultVariant)->GetComponent<DerozEngine::SpriteRenderer>())->set_color(colour);
        break;
    }
    case 2:
    {
        const Color colour = Entry(palette, DerozEngine::Random::Range(static_cast<int32_t>(15), 19));
        // The true argument includes inactive objects; without it the search would find nothing,
        // because MakeVariant has deactivated the variant.
        NullCheck(NullCheck(defaultVariant)->GetComponentInChildren<DerozEngine::SpriteRenderer>(true))
            ->set_color(colour);
        break;
    }
    case 0:
    case 3:
    {
        // Kind 0 carries its particle system on the root object, while kind 3 may have it on a
        // child, again looked up with inactive objects included.
        const bool onRoot = definition->get_Kind() == 0;
        DerozEngine::ParticleSystem* const system =
            onRoot ? NullCheck(defaultVariant)->GetComponent<DerozEngine::ParticleSystem>()
                   : NullCheck(defaultVariant)->GetComponentInChildren<DerozEngine::ParticleSystem>(true);
        DerozEngine::ParticleSystem::ColorOverLifetimeModule module = NullCheck(system)->get_colorOverLifetime();
        module.set_enabled(true);
        DerozEngine::ParticleSystem::MinMaxGradient colour{};
        colour.set_mode(3);
        // Each bound of the two is drawn on its own.
        colour.set_gradientMin(onRoot ? BuildGradient(10, 14, true) : BuildGradient(0, 4, false));
        colour.set_gradientMax(onRoot ? BuildGradient(10, 14, true) : BuildGradient(0, 4, false));
        module.set_color(colour);
        break;
    }
    default:
        break;
    }
}

// Picks the two entries by drawing the second again until it differs from the first. For (10, 14)
// the indices lie in 10 to 13. The opening check rejects ranges with a single entry, for which the
// redraw loop would never end.
DerozEngine::Gradient* Decoration::BuildGradient(const int32_t first, const int32_t end, const bool extraKeys)
{
    if (end - first < 2)
        ThrowArgumentException("A gradient needs two palette entries to choose from", "end");
    const int32_t i1 = DerozEngine::Random::Range(first, end);
    int32_t i2 = DerozEngine::Random::Range(first, end);
    while (i2 == i1)
        i2 = DerozEngine::Random::Range(first, end);
    const Color c1 = Entry(palette, i1);
    const Color c2 = Entry(palette, i2);

    auto* const colourKeys = System::ArrayOf<DerozEngine::GradientColorKey>::From(
        System::Array::New(ManagedClassOf<DerozEngine::GradientColorKey>(), 2));
    (*colourKeys)[0] = DerozEngine::GradientColorKey::New(c1, 0.0f);
    (*colourKeys)[1] = DerozEngine::GradientColorKey::New(c2, 1.0f);

    // Two opening keys and two closing keys, plus the four random ones when asked for: 2 + 4 + 2 =
    // 8. This count has to change together with the loop below, or the writes no longer match the
    // array.
    const int32_t alphaCount = extraKeys ? 8 : 4;
    auto* const alphaKeys = System::ArrayOf<DerozEngine::GradientAlphaKey>::From(
        System::Array::New(ManagedClassOf<DerozEngine::GradientAlphaKey>(), static_cast<uintptr_t>(alphaCount)));
    int32_t at = 0;
    (*alphaKeys)[at++] = DerozEngine::GradientAlphaKey::New(0.0f, 0.0f);
    (*alphaKeys)[at++] = DerozEngine::GradientAlphaKey::New(c1.a, 0.1f);
    if (extraKeys)
    {
        // The extra keys make the opacity flicker between the fade-in and the fade-out. Their
        // alpha never exceeds that of the first colour, and they are stored in the order drawn,
        // not sorted by time.
        for (int32_t key = 0; key < 4; ++key)
        {
            const float alpha = DerozEngine::Random::Range(0.0f, c1.a);
            const float time = DerozEngine::Random::Range(0.1f, 0.9f);
            (*alphaKeys)[at++] = DerozEngine::GradientAlphaKey::New(alpha, time);
        }
    }
    (*alphaKeys)[at++] = DerozEngine::GradientAlphaKey::New(c2.a, 0.9f);
    (*alphaKeys)[at++] = DerozEngine::GradientAlphaKey::New(0.0f, 1.0f);

    DerozEngine::Gradient* const gradient = DerozEngine::Gradient::New();
    gradient->set_colorKeys(colourKeys);
    gradient->set_alphaKeys(alphaKeys);
    return gradient;
}

void DecorationDefinition::RegisterMembers()
{
    ManagedClassBuilder members(DecorationDefinition::s_Class);
    members.Parent(DerozEngine::ScriptableObject::s_Class);
    DEROZ_FIELDS(members, DecorationDefinition, shallowPrefab, deepPrefab, defaultPrefab, extraPrefab);
    // Registered apart from the plain getters because it is virtual: the kinds' subclasses
    // override it.
    members.Method<&DecorationDefinition::get_Kind>("get_Kind", kGameSlot);
    DEROZ_METHODS(members, DecorationDefinition, get_Name, get_ShallowPrefab, get_DeepPrefab, get_DefaultPrefab,
                  get_ExtraPrefab);
}

void Decoration::RegisterMembers()
{
    ManagedClassBuilder members(Decoration::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, Decoration, definition, palette, defaultVariant, deepVariant, shallowVariant);
    members.StaticField("prepared", &Decoration::s_Prepared, TypeOf<System::Collections::Generic::List<Decoration*>*>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    members.Method<&Decoration::Construct>(".ctor");
    // The virtual methods take the slot flag here; Colorize and BuildGradient are not virtual and
    // are registered without it.
    DEROZ_METHODS_FLAGGED(members, Decoration, kGameSlot, InstantiateAt, get_Definition, get_DefaultVariant,
                          get_DeepVariant, get_ShallowVariant);
    DEROZ_METHODS(members, Decoration, Colorize, BuildGradient);
}
} // namespace game::gameplay
