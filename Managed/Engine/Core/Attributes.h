#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// A game object may carry at most one component of a class that has this.
class SingleComponentAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// Components a class needs on its game object: up to three types.
class RequiresComponentsAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructors.
    void Construct(System::Type* requiredComponent) { m_Type0 = requiredComponent; }
    void Construct(System::Type* requiredComponent, System::Type* requiredComponent2)
    {
        m_Type0 = requiredComponent;
        m_Type1 = requiredComponent2;
    }
    void Construct(System::Type* requiredComponent, System::Type* requiredComponent2, System::Type* requiredComponent3)
    {
        m_Type0 = requiredComponent;
        m_Type1 = requiredComponent2;
        m_Type2 = requiredComponent3;
    }

    System::Type* m_Type0;
    System::Type* m_Type1;
    System::Type* m_Type2;
};

// Scripts of a class with this also run in the editor.
class RunInEditModeAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// State-machine behaviours of a class with this are used by every animator as they are,
// never copied per animator.
class SharedBetweenAnimatorsAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class AssemblyIsEditorAssembly final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class HideInInspector final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// On OnRenderImage: the image filter runs after the opaque geometry.
class ImageEffectOpaque final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// On OnRenderImage: the filter's output is low dynamic range.
class ImageEffectTransformsToLDR final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// A menu entry of the game's scripts; nothing reads it at run time.
class CommandMenuAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* label) { m_Label = label; }

    System::String* m_Label;
};

// Where a component class is offered in the editor's add-component menu: a
// path of "/"-separated levels and an order within its level; nothing reads
// it at run time.
class ComponentMenuAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* menuPath) { Construct(menuPath, 0); }
    void Construct(System::String* menuPath, int32_t order)
    {
        m_MenuPath = menuPath;
        m_Order = order;
    }

    System::String* m_MenuPath;
    int32_t m_Order;
};

// Base of attributes that draw in the inspector; nothing reads it at run time.
class PropertyDrawerAttribute : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Attribute construction calls the setter when a declaration names an order.
    int32_t get_order() { return m_Order; }
    void set_order(int32_t value) { m_Order = value; }

    int32_t m_Order;
};

// The range a numeric field is edited in; stored as given, unchecked.
class ValueRangeAttribute final : public PropertyDrawerAttribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(float min, float max)
    {
        m_Min = min;
        m_Max = max;
    }

    float m_Min;
    float m_Max;
};

// Vertical space above a field, in pixels.
class VerticalSpaceAttribute final : public PropertyDrawerAttribute
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr float kDefaultHeight = 8.0f;

    void Construct() { m_Height = kDefaultHeight; }
    void Construct(float height) { m_Height = height; }

    float m_Height;
};

// Marks a method the legacy networking layer may call remotely.
class RPC final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// How an asset reference is loaded; one integer, 0 by default.
class LoadTypeAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t get_loadType() { return m_LoadType; }
    void set_loadType(int32_t value) { m_LoadType = value; }

    int32_t m_LoadType;
};

// The name a serialized field had before it was renamed
// (DerozEngine.Serialization).
class FormerlySerializedAsAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* oldName) { m_oldName = oldName; }
    System::String* get_oldName() { return m_oldName; }

    System::String* m_oldName;
};

// Markers of the scripting namespace (DerozEngine.Scripting): members kept
// for or called by native code; nothing reads them at run time.
class PreserveMemberAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class RequiredByNativeCodeAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class UsedByNativeCodeAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

class GeneratedByBindingsAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// A header above a group of fields; nothing reads it at run time.
class SectionHeaderAttribute final : public PropertyDrawerAttribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* header) { m_Header = header; }

    System::String* m_Header;
};

class NativeStructAlignmentAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { m_Alignment = 1; }

    int32_t m_Alignment;
};

// The default of an optional parameter, as text; nothing reads it at run time.
class ParameterDefaultAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::Object* value) { m_Value = value; }
    System::Object* get_Value() { return m_Value; }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

    System::Object* m_Value;
};

class ApiMarkerAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()
};

// What the engine's component rules ask of script classes. Each walk goes
// from the type up its base types and ends at null or at MonoBehaviour, which
// is not examined; attributes are read on each exact type.
class AttributeHelperEngine final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The base-most type that carries SingleComponentAttribute, or null.
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    // The required types of the type and its bases, the derived type's first;
    // null when none asks for any.
    static System::ArrayOf<System::Type*>* GetRequiredComponents(System::Type* type);
    static bool CheckIsEditorScript(System::Type* type);

    // The static constructor's one-element arrays, otherwise unused.
    static System::ArrayOf<SingleComponentAttribute*>* s_SingleComponentAttributes;
    static System::ArrayOf<RequiresComponentsAttribute*>* s_RequiresComponentsAttributes;
    static System::ArrayOf<RunInEditModeAttribute*>* s_RunInEditModeAttributes;
    static void EnsureStatics();
};

// A host of the legacy network's master server list.
class HostData final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    bool get_useNat() { return m_Nat != 0; }
    void set_useNat(bool value) { m_Nat = value ? 1 : 0; }
    System::String* get_gameType() { return m_GameType; }
    void set_gameType(System::String* value) { m_GameType = value; }
    System::String* get_gameName() { return m_GameName; }
    void set_gameName(System::String* value) { m_GameName = value; }
    int32_t get_connectedPlayers() { return m_ConnectedPlayers; }
    void set_connectedPlayers(int32_t value) { m_ConnectedPlayers = value; }
    int32_t get_playerLimit() { return m_PlayerLimit; }
    void set_playerLimit(int32_t value) { m_PlayerLimit = value; }
    System::ArrayOf<System::String*>* get_ip() { return m_IP; }
    void set_ip(System::ArrayOf<System::String*>* value) { m_IP = value; }
    int32_t get_port() { return m_Port; }
    void set_port(int32_t value) { m_Port = value; }
    bool get_passwordProtected() { return m_PasswordProtected != 0; }
    void set_passwordProtected(bool value) { m_PasswordProtected = value ? 1 : 0; }
    System::String* get_comment() { return m_Comment; }
    void set_comment(System::String* value) { m_Comment = value; }
    System::String* get_guid() { return m_GUID; }
    void set_guid(System::String* value) { m_GUID = value; }

    int32_t m_Nat;
    System::String* m_GameType;
    System::String* m_GameName;
    int32_t m_ConnectedPlayers;
    int32_t m_PlayerLimit;
    System::ArrayOf<System::String*>* m_IP;
    int32_t m_Port;
    int32_t m_PasswordProtected;
    System::String* m_Comment;
    System::String* m_GUID;
};

struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

// A bone of a humanoid avatar description.
struct HumanBone
{
    System::String* get_boneName() { return m_BoneName; }
    void set_boneName(System::String* value) { m_BoneName = value; }
    System::String* get_humanName() { return m_HumanName; }
    void set_humanName(System::String* value) { m_HumanName = value; }

    System::String* m_BoneName;
    System::String* m_HumanName;
    HumanLimit limit;
};
} // namespace DerozEngine
