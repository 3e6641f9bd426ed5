/*
 * Lays out one fixed block of shared type and field names and answers whether a pointer lies in
 * it. The named constants are addresses at hand-written offsets into that block, so they must move
 * together with its text. CommonStringLookup turns outside text into a buffer address, through the
 * hash index when there is one and by a scan otherwise. Once both names are buffer addresses,
 * CommonStringEquals compares them without reading a character. Everything here is constant, so
 * the block and the constants need no set-up before use.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The common-string buffer: 100 NUL-terminated names whose offsets are part of the
// serialized-file format (type-tree names refer to them with the top bit set). The
// buffer's own terminator is the last entry, the empty string at 1042.
inline constexpr char kCommonStringBuffer[] = "AABB\0"
                                              "AnimationClip\0"
                                              "AnimationCurve\0"
                                              "AnimationState\0"
                                              "Array\0"
                                              "Base\0"
                                              "BitField\0"
                                              "bitset\0"
                                              "bool\0"
                                              "char\0"
                                              "ColorRGBA\0"
                                              "Component\0"
                                              "data\0"
                                              "deque\0"
                                              "double\0"
                                              "dynamic_array\0"
                                              "FastPropertyName\0"
                                              "first\0"
                                              "float\0"
                                              "Font\0"
                                              "GameObject\0"
                                              "Generic Mono\0"
                                              "GradientNEW\0"
                                              "GUID\0"
                                              "GUIStyle\0"
                                              "int\0"
                                              "list\0"
                                              "long long\0"
                                              "map\0"
                                              "Matrix4x4f\0"
                                              "MdFour\0"
                                              "MonoBehaviour\0"
                                              "MonoScript\0"
                                              "m_ByteSize\0"
                                              "m_Curve\0"
                                              "m_EditorClassIdentifier\0"
                                              "m_EditorHideFlags\0"
                                              "m_Enabled\0"
                                              "m_ExtensionPtr\0"
                                              "m_GameObject\0"
                                              "m_Index\0"
                                              "m_IsArray\0"
                                              "m_IsStatic\0"
                                              "m_MetaFlag\0"
                                              "m_Name\0"
                                              "m_ObjectHideFlags\0"
                                              "m_PrefabInternal\0"
                                              "m_PrefabParentObject\0"
                                              "m_Script\0"
                                              "m_StaticEditorFlags\0"
                                              "m_Type\0"
                                              "m_Version\0"
                                              "Object\0"
                                              "pair\0"
                                              "PPtr<Component>\0"
                                              "PPtr<GameObject>\0"
                                              "PPtr<Material>\0"
                                              "PPtr<MonoBehaviour>\0"
                                              "PPtr<MonoScript>\0"
                                              "PPtr<Object>\0"
                                              "PPtr<Prefab>\0"
                                              "PPtr<Sprite>\0"
                                              "PPtr<TextAsset>\0"
                                              "PPtr<Texture>\0"
                                              "PPtr<Texture2D>\0"
                                              "PPtr<Transform>\0"
                                              "Prefab\0"
                                              "Quaternionf\0"
                                              "Rectf\0"
                                              "RectInt\0"
                                              "RectOffset\0"
                                              "second\0"
                                              "set\0"
                                              "short\0"
                                              "size\0"
                                              "SInt16\0"
                                              "SInt32\0"
                                              "SInt64\0"
                                              "SInt8\0"
                                              "staticvector\0"
                                              "string\0"
                                              "TextAsset\0"
                                              "TextMesh\0"
                                              "Texture\0"
                                              "Texture2D\0"
                                              "Transform\0"
                                              "TypelessData\0"
                                              "UInt16\0"
                                              "UInt32\0"
                                              "UInt64\0"
                                              "UInt8\0"
                                              "unsigned int\0"
                                              "unsigned long long\0"
                                              "unsigned short\0"
                                              "vector\0"
                                              "Vector2f\0"
                                              "Vector3f\0"
                                              "Vector4f\0"
                                              "m_ScriptingClassIdentifier\0";

// Counts the terminator the compiler adds after the last written one: the names and their written
// terminators fill bytes 0 to 1041, and the extra byte at 1042 is what makes the empty string an
// entry of its own.
inline constexpr size_t kCommonStringBufferSize = sizeof(kCommonStringBuffer);
// Stops the build when an edit changes the total length, which would shift the offsets behind it.
// It checks the length alone: swapping two names or replacing one by another of equal length still
// compiles, so the constants below must then be checked by hand.
static_assert(kCommonStringBufferSize == 1043);

// Entries the serialization code names directly; a name taken from the buffer is
// identified by its address.
namespace CommonString
{
// Each offset is the sum of the lengths before it, terminators included: AABB takes 5 bytes,
// AnimationClip 14, AnimationCurve 15 and AnimationState 15, which gives 49. As a node's string
// reference this name is 49 with the top bit set, 0x80000031.
inline constexpr const char* kArray = kCommonStringBuffer + 49;
inline constexpr const char* kBase = kCommonStringBuffer + 55;
inline constexpr const char* kBool = kCommonStringBuffer + 76;
inline constexpr const char* kChar = kCommonStringBuffer + 81;
inline constexpr const char* kData = kCommonStringBuffer + 106;
inline constexpr const char* kDouble = kCommonStringBuffer + 117;
inline constexpr const char* kFloat = kCommonStringBuffer + 161;
// A separate entry from SInt32 at 807. Names are compared as text or address and not by meaning,
// so a field typed int does not equal one typed SInt32.
inline constexpr const char* kInt = kCommonStringBuffer + 222;
// The entries follow the spelling and not the width, so SInt8 comes after SInt64: 800, 807, 814,
// then 821. Offsets cannot be worked out from the order of the bit widths.
inline constexpr const char* kSInt8 = kCommonStringBuffer + 821;
inline constexpr const char* kSInt16 = kCommonStringBuffer + 800;
inline constexpr const char* kSInt64 = kCommonStringBuffer + 814;
// Sits behind UInt64 at 921 for the same reason: seven bytes for that name and its terminator lead
// to 928.
inline constexpr const char* kUInt8 = kCommonStringBuffer + 928;
inline constexpr const char* kUInt16 = kCommonStringBuffer + 907;
inline constexpr const char* kUInt32 = kCommonStringBuffer + 914;
inline constexpr const char* kUInt64 = kCommonStringBuffer + 921;
// Distinct from UInt32 at 914, although both spell an unsigned integer type; the two addresses
// never compare equal.
inline constexpr const char* kUnsignedInt = kCommonStringBuffer + 934;
inline constexpr const char* kSize = kCommonStringBuffer + 795;
inline constexpr const char* kString = kCommonStringBuffer + 840;
// The letters of this name also end staticvector, at 827 + 6 = 833. The constant must be the
// entry's own start at 981, since that is the address a lookup by text gives.
inline constexpr const char* kVector = kCommonStringBuffer + 981;
inline constexpr const char* kTypelessData = kCommonStringBuffer + 894;
inline constexpr const char* kFirst = kCommonStringBuffer + 155;
inline constexpr const char* kSecond = kCommonStringBuffer + 778;
inline constexpr const char* kPair = kCommonStringBuffer + 543;
// The short name is 4 bytes with its terminator, so the next entry, Matrix4x4f, starts at 245.
inline constexpr const char* kMap = kCommonStringBuffer + 241;
inline constexpr const char* kVector2f = kCommonStringBuffer + 988;
inline constexpr const char* kVector3f = kCommonStringBuffer + 997;
inline constexpr const char* kVector4f = kCommonStringBuffer + 1006;
inline constexpr const char* kQuaternionf = kCommonStringBuffer + 741;
inline constexpr const char* kMatrix4x4f = kCommonStringBuffer + 245;
inline constexpr const char* kColorRGBA = kCommonStringBuffer + 86;
inline constexpr const char* kRectf = kCommonStringBuffer + 753;
// Offset 0 is a valid entry, so an offset of zero cannot stand for "no name". In a node it becomes
// 0x80000000, which only the top bit tells apart from reference 0, the start of the tree's own
// strings.
inline constexpr const char* kAABB = kCommonStringBuffer + 0;
inline constexpr const char* kGUID = kCommonStringBuffer + 208;
// The space belongs to the name: the entry runs over 9 characters and a terminator, from 231 up to
// 241. The terminator alone separates entries, so code that walks the buffer must not split at
// blanks.
inline constexpr const char* kLongLong = kCommonStringBuffer + 231;
inline constexpr const char* kUnsignedLongLong = kCommonStringBuffer + 947;
inline constexpr const char* kUnsignedShort = kCommonStringBuffer + 966;
inline constexpr const char* kShort = kCommonStringBuffer + 789;
inline constexpr const char* kSInt32 = kCommonStringBuffer + 807;
// The last byte of the buffer, 1043 - 1. An empty name is therefore found as a common string and
// stored as 0x80000412 instead of taking room in a tree's own strings.
inline constexpr const char* kEmpty = kCommonStringBuffer + 1042;
} // namespace CommonString

// Tests the address alone and reads no text. A pointer into the middle of a name also passes:
// GameObject starts at 172, so 176 reads as Object, while the entry Object starts at 536. Such a
// pointer differs by address from the entry with the same text, so code that relies on address
// comparison should hold entry starts.
inline bool IsCommonString(const char* text)
{
    // The upper bound is exclusive, so offset 1042, the empty string, is still inside and 1043 is
    // not.
    return text >= kCommonStringBuffer && text < kCommonStringBuffer + kCommonStringBufferSize;
}

// The buffer entry with the given text, or null. A pointer that already lies inside
// the buffer is answered unchanged.
const char* CommonStringLookup(const char* text);

// Names compare by address when both lie in the buffer, otherwise by text.
bool CommonStringEquals(const char* a, const char* b);
