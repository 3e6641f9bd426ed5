#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include <type_traits>

// The script classes of the script-field tests ("Assembly-CSharp"), and
// stand-ins for the engine API classes that wrap native values, which their
// bindings will provide.
namespace ScriptFieldTests
{
using System::ArrayOf;
using System::String;
template <class T>
using List = System::Collections::Generic::List<T>;

// The engine API's own gradient; RegisterScriptFieldTestImage registers
// the internal calls that make and free its native record.
using ManagedGradient = DerozEngine::Gradient;

// The engine API's own rect offset; RegisterScriptFieldTestImage registers
// the internal calls that make and free its native record.
using ManagedRectOffset = DerozEngine::RectOffset;

class ManagedGUIStyle : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    void InternalOnAfterDeserialize() { ++s_AfterDeserializeCalls; }
    void* m_Ptr;

    static inline int s_AfterDeserializeCalls = 0;
};

// The immediate-mode GUI module as script fields see it.
class TestIMGUI final : public IIMGUI
{
public:
    ManagedClass* GetGUIStyleScriptingClass() override { return ManagedGUIStyle::s_Class; }
};

// Engine objects scripts refer to.
class Texture2D : public DerozEngine::Object
{
    DEROZ_MANAGED_CLASS()
};

class AudioClip : public DerozEngine::Object
{
    DEROZ_MANAGED_CLASS()
};

enum class IntEnum : int32_t
{
    Zero,
    Big = 100000,
};
enum class ByteEnum : uint8_t
{
    Zero,
    Seven = 7,
};
enum class ShortEnum : int16_t
{
    Zero,
};

// Field selection.
class FilterScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Public;
    int32_t m_Private;
    int32_t m_Marked;
    int32_t m_ReadOnly;
    int32_t m_NotSerialized;
    int32_t m_Dotted;
    static inline int32_t s_Static = 0;
    static inline int32_t s_Constant = 5;
};

class PrivateBase : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_BasePrivate;
    int32_t m_BaseMarked;
};

// Marked SerializePrivateVariables.
class PrivateVariablesScript : public PrivateBase
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Private;
};

class OrderBase : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_B;
};

class OrderDerived : public OrderBase
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_C;
};

class PlainA : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_A;
};

class PlainB : public PlainA
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_B2;
};

class PlainC : public PlainB
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_C2;
};

class SelfReferencingNode : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Value;
    SelfReferencingNode* m_Next;
    System::MulticastDelegate* m_Callback;
};

class SelfScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    PlainC* m_Plain;
    SelfReferencingNode* m_Node;
    SelfScript* m_Other;
};

// A class named like the list class, from another assembly: a plain class.
class ForeignList : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Count;
};

class ArrayKindsScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    List<int32_t>* m_List;
    ArrayOf<ArrayOf<int32_t>*>* m_Jagged;
    System::Array* m_Rectangular; // int[,]
    ForeignList* m_Foreign;
    List<ArrayOf<int32_t>*>* m_ListOfArrays;
};

// A chain of nested classes nine levels deep.
template <int N>
class Chain : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using Next = std::conditional_t<(N < 9), Chain<N + 1>, Chain<N>>;
    int32_t m_Value;
    ArrayOf<int32_t>* m_Values;
    Next* m_Next;
};

class ChainScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    Chain<1>* m_First;
};

class TreeNode : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Value;
    List<TreeNode*>* m_Children;
};

class TreeScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    List<TreeNode*>* m_Roots;
};

class EnumScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    ShortEnum m_Short;
    IntEnum m_Int;
    ByteEnum m_Byte;
    ArrayOf<ShortEnum>* m_Shorts;
};

// Records the callbacks of the two callback classes in order.
std::vector<std::string>& CallbackJournal();

class CallbackInner : public System::Object, public DerozEngine::ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    void OnBeforeSerialize() override { CallbackJournal().push_back("inner before"); }
    void OnAfterDeserialize() override { CallbackJournal().push_back("inner after"); }
    int32_t m_Value;
};

class CallbackOuter : public DerozEngine::MonoBehaviour, public DerozEngine::ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    void OnBeforeSerialize() override { CallbackJournal().push_back("outer before"); }
    void OnAfterDeserialize() override { CallbackJournal().push_back("outer after"); }
    int32_t m_Value;
    CallbackInner* m_Inner;
};

// A nested object whose read callback throws.
class ThrowingInner : public System::Object, public DerozEngine::ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    int32_t m_Value;
};

class ThrowingScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    ThrowingInner* m_First;
    int32_t m_After;
};

// Golden bytes of the binary write.
class GoldenScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    bool m_Flag;
    int16_t m_A;
    int16_t m_B;
    String* m_Text;
    DerozEngine::Matrix4x4 m_Matrix;
    List<int32_t>* m_List;
    String* m_Empty;
    String* m_Null;
    ArrayOf<uint8_t>* m_Bytes;
    ArrayOf<int16_t>* m_Shorts;
    ArrayOf<int32_t>* m_NoInts;
    int16_t m_C;
    int32_t m_D;
    List<int32_t>* m_NullList;
};

struct NestedStruct
{
    int32_t m_Count;
    DerozEngine::Vector3 m_Offset;
};

class NestedClass : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    String* m_Label;
    int32_t m_Score;
};

// Every field type the selection knows, single and in arrays and lists.
class EveryTypeScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    bool m_Bool;
    char16_t m_Char;
    int8_t m_SByte;
    uint8_t m_Byte;
    int16_t m_Short;
    uint16_t m_UShort;
    int32_t m_Int;
    uint32_t m_UInt;
    int64_t m_Long;
    uint64_t m_ULong;
    float m_Float;
    double m_Double;
    String* m_String;
    DerozEngine::Vector2 m_Vector2;
    DerozEngine::Vector3 m_Vector3;
    DerozEngine::Vector4 m_Vector4;
    DerozEngine::Rect m_Rect;
    DerozEngine::Quaternion m_Quaternion;
    DerozEngine::Matrix4x4 m_Matrix;
    DerozEngine::Bounds m_Bounds;
    DerozEngine::Color m_Color;
    DerozEngine::Color32 m_Color32;
    DerozEngine::LayerMask m_Layers;
    IntEnum m_IntEnum;
    ByteEnum m_ByteEnum;
    DerozEngine::AnimationCurve* m_Curve;
    ManagedGradient* m_Gradient;
    ManagedRectOffset* m_Offset;
    ManagedGUIStyle* m_Style;
    Texture2D* m_Texture;
    NestedStruct m_Struct;
    NestedClass* m_Nested;
    ArrayOf<int32_t>* m_Ints;
    ArrayOf<String*>* m_Strings;
    ArrayOf<DerozEngine::Vector3>* m_Points;
    ArrayOf<bool>* m_Bools;
    ArrayOf<char16_t>* m_Chars;
    ArrayOf<DerozEngine::Color32>* m_Colors;
    ArrayOf<DerozEngine::Matrix4x4>* m_Matrices;
    ArrayOf<DerozEngine::AnimationCurve*>* m_Curves;
    ArrayOf<ManagedGradient*>* m_Gradients;
    ArrayOf<Texture2D*>* m_Textures;
    ArrayOf<NestedStruct>* m_Structs;
    List<NestedClass*>* m_NestedList;
    List<double>* m_Doubles;
};

// References of two engine classes and a curve array, for the read rules.
class ReferenceScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    Texture2D* m_Texture;
    AudioClip* m_Clip;
    ArrayOf<AudioClip*>* m_Clips;
};

// Script objects that refer to each other (the deferred-reference case).
class PeerScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    PeerScript* m_Peer;
    ArrayOf<PeerScript*>* m_Peers;
};

// The fields of the swapped-read fixtures.
class SwapScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Int;
    DerozEngine::Color32 m_Color;
    double m_Double;
    char16_t m_Char;
    String* m_Text;
    ArrayOf<uint8_t>* m_Bytes;
    ArrayOf<int32_t>* m_Ints;
    ShortEnum m_Short;
};

// Nodes of the type-tree dumps.
class TreeLeaf : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Id;
};

class TypeTreeScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    bool m_Flag;
    String* m_Name;
    Texture2D* m_Texture;
    DerozEngine::Object* m_LongNamed; // a class whose name has 200 characters
    ArrayOf<uint8_t>* m_Bytes;
    DerozEngine::Color32 m_Tint;
    TreeLeaf* m_Leaf;
    List<TreeLeaf*>* m_Leaves;
};

// Converting read: the data of an older layout of a script, and the script now.
class SizelessInner : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Value;
};

// A node named like an array whose "Array" child has no "size".
class SizelessArray : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    SizelessInner* m_Array; // serialized as "Array"
};

// A style node that lacks most of a style's members.
class PartialStyle : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    String* m_Name;
    int32_t m_FontSize;
};

class StoredLayoutScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_A;
    int32_t m_B;
    int32_t m_C;
    int32_t m_IntToFloat;
    float m_FloatToInt;
    int64_t m_LongToInt;
    double m_DoubleToFloat;
    int32_t m_IntToBool;
    int32_t m_IntToString;
    String* m_StringToInt;
    DerozEngine::Vector2 m_Point;
    ArrayOf<int32_t>* m_Same;
    ArrayOf<int32_t>* m_Grown;
    ArrayOf<int16_t>* m_Shorts;
    SizelessArray* m_Leaves;
    PartialStyle* m_Style;
    DerozEngine::LayerMask m_Layers;
};

class ConvertedLayoutScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_C;
    int32_t m_A;
    int32_t m_D;
    float m_IntToFloat;
    int32_t m_FloatToInt;
    int32_t m_LongToInt;
    float m_DoubleToFloat;
    bool m_IntToBool;
    String* m_IntToString;
    int32_t m_StringToInt;
    DerozEngine::Vector3 m_Point;
    ArrayOf<int32_t>* m_Same;
    ArrayOf<int32_t>* m_Grown;
    ArrayOf<int32_t>* m_Shorts;
    List<TreeLeaf*>* m_Leaves;
    ManagedGUIStyle* m_Style;
    DerozEngine::LayerMask m_Layers;
    List<int32_t>* m_AbsentList;
    ArrayOf<int32_t>* m_AbsentArray;
    NestedClass* m_AbsentNested;
};

// The references of ReferenceScript, both stored as textures.
class StoredReferenceScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    Texture2D* m_Texture;
    Texture2D* m_Clip;
};

// Pointer remapping.
class PlainRemapScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Int;
    String* m_Text;
    DerozEngine::Vector3 m_Position;
};

class PlainCallbackScript : public DerozEngine::MonoBehaviour, public DerozEngine::ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    void OnBeforeSerialize() override { CallbackJournal().push_back("plain before"); }
    void OnAfterDeserialize() override { CallbackJournal().push_back("plain after"); }
    int32_t m_Int;
    String* m_Text;
    DerozEngine::Vector3 m_Position;
};

class ReferenceHolder : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Count;
    Texture2D* m_Texture;
};

class RemapScript : public DerozEngine::MonoBehaviour, public DerozEngine::ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    void OnBeforeSerialize() override { CallbackJournal().push_back("remap before"); }
    void OnAfterDeserialize() override { CallbackJournal().push_back("remap after"); }
    int32_t m_Plain;
    Texture2D* m_Texture;
    ArrayOf<Texture2D*>* m_Textures;
    List<Texture2D*>* m_TextureList;
    List<ManagedGUIStyle*>* m_Styles;
    ReferenceHolder* m_Holder;
};

// Registers the stand-ins and the script image once, sets the core class
// table up again, and answers the class with the 200-character name.
void RegisterScriptFieldTestImage();
ManagedClass* LongNamedClass();
const std::string& LongClassName();

// The native value a stand-in wraps.
template <class Native, class Wrapper>
Native& NativeOf(Wrapper* wrapper)
{
    if constexpr (requires { wrapper->GetNativePointer(); })
        return *static_cast<Native*>(wrapper->GetNativePointer());
    else
        return *static_cast<Native*>(wrapper->m_Ptr);
}
} // namespace ScriptFieldTests
