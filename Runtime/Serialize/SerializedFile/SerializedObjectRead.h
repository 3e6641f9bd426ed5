#pragma once

#include <cstdint>

class Object;
class TypeTree;
struct StoredTypeRecord;
class TypeTreeIterator;

// Replaces the tree with a bare root and fills it through the object's type-tree build
// transfer with the given flags; a script behaviour describes its script's fields too.
void GenerateTypeTreeForObject(Object& object, TypeTree& tree, uint32_t transferFlags);

// The subtree equality of type trees (sizes, versions, names, the align flag, children).
bool TypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);

// Decides once per stored type whether objects of it read with the plain binary read
// (same layout) or through the converting read (different layout or no stored tree).
void DecideConversion(StoredTypeRecord& record, const TypeTree* builtTree);

// Logs that reading an object consumed readBytes of its expectedBytes.
void ReportSerializationLayoutMismatch(int32_t classID, uint32_t expectedBytes, uint64_t readBytes, Object& object);
