#pragma once

#include <cstdint>

// A shader property name interned as a 32-bit index, so that draw-time
// lookups compare integers only:
//   -1                      not set
//   0 .. 0x3FFFFFFF         a user property name (its position in the name list)
//   0x40000000 | i          built-in vector parameter i of the device
//   0x80000000 | i          built-in matrix parameter i
//   0xC0000000 | i          built-in texture i
// Names are interned for the whole run and never removed.
struct FastPropertyName
{
    static constexpr uint32_t kBuiltinTagMask = 0xC0000000u;
    static constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
    static constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
    static constexpr uint32_t kBuiltinTextureTag = 0xC0000000u;
    static constexpr uint32_t kIndexMask = 0x3FFFFFFFu;

    int32_t index = -1;

    constexpr FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Sets the index of the name. Before the name table exists the request
    // is queued (the name pointer is kept, so it must have static lifetime
    // and so must this object) and resolved when the table is built.
    void Init(const char* name);
    // The name: built-ins from their tables, user names from the list,
    // "<noninit>" for -1 or an index the list does not hold.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & kBuiltinTagMask) != 0; }
    bool IsBuiltinVector() const { return (uint32_t(index) & kBuiltinTagMask) == kBuiltinVectorTag; }
    bool IsBuiltinMatrix() const { return (uint32_t(index) & kBuiltinTagMask) == kBuiltinMatrixTag; }
    bool IsBuiltinTexture() const { return index != -1 && (uint32_t(index) & kBuiltinTagMask) == kBuiltinTextureTag; }
    // The position in the tagged table (or the user index).
    int32_t BuiltinIndex() const { return int32_t(uint32_t(index) & kIndexMask); }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    // Engine initialisation: builds the built-in name lists, creates the
    // table and resolves every queued name in queue order (the queue is
    // then emptied).
    static void InitializeNameTable();
    // Engine cleanup: frees the table, the queue and the built-in name lists.
    // Later Init calls queue again; a table built again numbers user names
    // from 0, so names stay consistent with their indices.
    static void CleanupNameTable();
    // The index of a name for callers without a FastPropertyName of static
    // lifetime: -1, and nothing queued, while the table does not exist.
    static int32_t InternName(const char* name);
    // The number of user names interned.
    static int32_t GetUserNameCount();
};

// The low 28 bits of the name's CRC-32 (the zlib one): how animation bindings
// refer to material properties.
uint32_t ComputePropertyNameHash(const char* name);
// The index (user or built-in) of an interned name with that hash, the last in
// name order when several match; -1 when none or while the table does not
// exist.
int32_t FindPropertyByNameHash(uint32_t hash);
