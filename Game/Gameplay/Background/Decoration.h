#pragma once

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class GameObject;
class Gradient;
} // namespace DerozEngine

namespace game::gameplay
{
class DecorationPalette;

// A background piece's asset: up to three prefabs and a kind. Kind 1 uses
// the shallow prefab at layer depths 0 to 3, the deep one at 4 to 6 and the
// default one beyond; the other kinds use the default prefab alone.
class DecorationDefinition : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The kinds' subclasses answer 0 to 3; the base answers 1.
    virtual int32_t get_Kind() { return 1; }

    DerozEngine::GameObject* get_ShallowPrefab() const { return shallowPrefab; }
    DerozEngine::GameObject* get_DeepPrefab() const { return deepPrefab; }
    DerozEngine::GameObject* get_DefaultPrefab() const { return defaultPrefab; }
    DerozEngine::GameObject* get_ExtraPrefab() const { return extraPrefab; }
    System::String* get_Name() { return get_name(); }

    DerozEngine::GameObject* shallowPrefab;
    DerozEngine::GameObject* deepPrefab;
    DerozEngine::GameObject* defaultPrefab;
    DerozEngine::GameObject* extraPrefab;
};

// Particle pieces near the view's centre, coloured from palette entries 10
// to 13.
class DecorationDefinitionKind0 final : public DecorationDefinition
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t get_Kind() override { return 0; }
};

// Sprite pieces anywhere, palette entries 5 to 8 darkened by depth.
class DecorationDefinitionKind1 final : public DecorationDefinition
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t get_Kind() override { return 1; }
};

// Sprite pieces in the bottom band, palette entries 15 to 18.
class DecorationDefinitionKind2 final : public DecorationDefinition
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t get_Kind() override { return 2; }
};

// Particle pieces in the hierarchy, palette entries 0 to 3.
class DecorationDefinitionKind3 final : public DecorationDefinition
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t get_Kind() override { return 3; }
};

// A piece's prepared variants: hidden, inactive copies of the definition's
// prefabs coloured from the current level's palette. The copies are made
// once per definition and palette and shared by every decoration built
// from them later, so that placing pieces for ever leaves a bounded number
// of hidden objects in the scene.
class Decoration : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the definition, the level's palette and the
    // variants, made and coloured unless made already.
    void Construct(DecorationDefinition* source);

    // A visible, active instance of the template with the scale.
    virtual DerozEngine::GameObject* InstantiateAt(DerozEngine::GameObject* templateObject,
                                                   DerozEngine::Vector3 position, DerozEngine::Quaternion rotation,
                                                   DerozEngine::Vector3 scale);
    virtual DecorationDefinition* get_Definition() { return definition; }
    virtual DerozEngine::GameObject* get_DefaultVariant() { return defaultVariant; }
    virtual DerozEngine::GameObject* get_DeepVariant() { return deepVariant; }
    virtual DerozEngine::GameObject* get_ShallowVariant() { return shallowVariant; }

    void Colorize();
    // Two distinct palette entries in [first, end) as the colour keys at 0
    // and 1; four alpha keys, eight with the extra random ones.
    DerozEngine::Gradient* BuildGradient(int32_t first, int32_t end, bool extraKeys);

    DecorationDefinition* definition;
    DecorationPalette* palette;
    DerozEngine::GameObject* defaultVariant;
    DerozEngine::GameObject* deepVariant;
    DerozEngine::GameObject* shallowVariant;

    // The decorations whose variants were made, one per definition and
    // palette.
    static System::Collections::Generic::List<Decoration*>* s_Prepared;

private:
    bool ShareVariants();
};
} // namespace game::gameplay
