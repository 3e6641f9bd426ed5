#pragma once

#include <cstdint>

class MetadataReader;
class TypeTree;

// Reads one type tree stored in a serialized file's metadata into a fresh tree (only
// its root node): the blob encoding for versions 10 and 12 and later, the nested
// encoding otherwise. A damaged tree (truncated, malformed levels or string
// references, a nested node with more than 5000 children or at depth 50) answers
// false; the caller frees the partly filled tree.
bool ReadStoredTypeTree(MetadataReader& reader, int32_t version, TypeTree& tree);
