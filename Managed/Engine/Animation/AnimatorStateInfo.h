#pragma once

#include <cstdint>

namespace System
{
class String;
}

namespace DerozEngine
{
// A state of an animator layer as the native side fills it: nine 32-bit words.
struct AnimatorStateInfo
{
    int32_t m_NameHash;
    int32_t m_PathHash;
    int32_t m_FullPathHash;
    float m_Time;
    float m_Length;
    float m_Speed;
    float m_SpeedModifier;
    int32_t m_TagHash;
    int32_t m_Loop;

    int32_t get_fullPathHash() const { return m_FullPathHash; }
    int32_t get_nameHash() const { return m_NameHash; }
    int32_t get_shortNameHash() const { return m_NameHash; }
    int32_t get_pathHash() const { return m_PathHash; }
    float get_normalizedTime() const { return m_Time; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedModifier; }
    int32_t get_tagHash() const { return m_TagHash; }
    bool get_loop() const { return m_Loop != 0; }

    // By the full-path, name or path hash of the name.
    bool MatchesName(System::String* name) const;
    bool MatchesTag(System::String* tag) const;
};

// A transition record: six 32-bit words; nothing in the system fills one.
struct AnimatorTransitionInfo
{
    int32_t m_HashA;
    int32_t m_HashB;
    int32_t m_HashC;
    float m_Float0;
    bool m_Bool;
    int32_t m_Flags;

    int32_t get_hashA() const { return m_HashA; }
    int32_t get_hashB() const { return m_HashB; }
    int32_t get_hashC() const { return m_HashC; }
    float get_float0() const { return m_Float0; }
    bool get_bool() const { return m_Bool; }
    bool get_flag1() const { return (m_Flags & 2) != 0; }
    bool get_flag2() const { return (m_Flags & 4) != 0; }

    bool MatchesName(System::String* name) const;
    bool MatchesHashB(System::String* name) const;
};

// Filled by the native side and handed over whole.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;
};
} // namespace DerozEngine
