/*
 * Reads fields by name from data whose layout is described by a stored type tree. BeginTransfer
 * finds the field under the innermost frame, works out its byte position by skipping the siblings
 * before it, and pushes a frame that scalar reads and nested fields start from; EndTransfer pops
 * it. Arrays also keep an entry in m_ArrayFrames that numbers their elements. Setup must come
 * first, and each begin that does not return kFieldAbsent needs its matching end. Counts taken
 * from the data are checked against the bytes available before elements are walked.
 */
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

#include <climits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/Blob/BlobArrayRef.h"

namespace
{
// Such nodes cannot be addressed as index * size, since their length or padding depends on the
// data or on the position.
bool HasVariableLayout(const TypeTreeNode& node)
{
    return node.m_ByteSize == -1 || (node.m_MetaFlag & (kMetaFlagAlignAfter | kMetaFlagChildAligned)) != 0;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
int64_t AlignPosition4(const int64_t position)
{
    return (position + 3) & ~static_cast<int64_t>(3);
}
} // namespace

TypeTreeReadTransfer::TypeTreeReadTransfer()
{
    m_Frames.reserve(64);
    m_ArrayFrames.reserve(64);
}

// Drops any frames left from an earlier read. The renamed-field table and the user data are not
// reset and carry over to the next object.
void TypeTreeReadTransfer::Setup(const TypeTreeIterator& storedBase, const uint64_t startPosition,
                                 const uint64_t dataSize, const uint32_t options, const MemoryLabel label)
{
    m_OldBaseType = storedBase;
    m_StartPosition = static_cast<int64_t>(startPosition);
    m_DataSize = static_cast<int64_t>(dataSize);
    m_Options = options;
    m_MemoryLabel = label;
    m_Frames.clear();
    m_ArrayFrames.clear();
    m_DidReadLastField = false;
    m_TypelessDataOpen = false;
}

// Looks in the table set on this transfer first, then among the names FindFormerFieldNames
// returns. Both are keyed by the enclosing type and the current field name.
bool TypeTreeReadTransfer::IsAcceptedFormerName(const char* storedName, const char* typeName, const char* name) const
{
    if (m_RenamedFields != nullptr)
    {
        const auto found = m_RenamedFields->find(TypeFieldNameKey(typeName, name));
        if (found != m_RenamedFields->end() && found->second.count(EngineString(storedName)) != 0)
        {
            return true;
        }
    }
    const FormerFieldNames* formerNames = FindFormerFieldNames(typeName, name);
    return formerNames != nullptr && formerNames->count(EngineString(storedName)) != 0;
}

int TypeTreeReadTransfer::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter,
                                        const bool anyType)
{
    if (converter != nullptr)
    {
        *converter = nullptr;
    }
    m_DidReadLastField = false;

    if (m_Frames.empty())
    {
        // A root name that differs is reported, but the root frame is opened all the same.
        if (!CommonStringEquals(name, m_OldBaseType.Name()))
        {
            ErrorString("name != m_OldBaseType.Name ()");
        }
        m_Frames.push_back({m_OldBaseType, typeName, m_StartPosition, 1, m_StartPosition, m_OldBaseType.Children()});
        return kFieldPresent;
    }

    // Fields read in their stored order cost one comparison each: the search starts at
    // the child found last.
    TypeTreeReadFrame& parent = m_Frames.back();
    int64_t position = parent.runningPosition;
    TypeTreeIterator found;
    // With 4-byte fields a, b and c from position 100, b leaves runningPosition at 104; asking for
    // c next skips b and gives 108. The child found last is itself tried first, which lets an
    // array's element node be found again and again.
    for (TypeTreeIterator child = parent.nextChild; !child.IsNull(); child = child.Next())
    {
        if (CommonStringEquals(child.Name(), name))
        {
            found = child;
            break;
        }
        position = SkipNode(child, position);
    }

    if (found.IsNull())
    {
        // The second pass starts over from the first child, for fields asked for out of order or
        // stored under a former name.
        position = parent.startPosition;
        for (TypeTreeIterator child = parent.node.Children(); !child.IsNull(); child = child.Next())
        {
            const char* storedName = child.Name();
            if (CommonStringEquals(storedName, name) || IsAcceptedFormerName(storedName, parent.expectedType, name))
            {
                found = child;
                break;
            }
            position = SkipNode(child, position);
        }
        if (found.IsNull())
        {
            // No frame was pushed, so the caller must not call EndTransfer; the parent's search
            // state is unchanged.
            return kFieldAbsent;
        }
    }

    parent.nextChild = found;
    // Saved before the element offset is added, so for an array this stays the position of element
    // 0.
    parent.runningPosition = position;

    // The first child of an array is its count, which must not use up an element number.
    if (parent.node.GetNode().m_IsArray && !(found == parent.node.Children()) && !m_ArrayFrames.empty())
    {
        ArrayPositionFrame& array = m_ArrayFrames.back();
        const int32_t index = array.elementIndex;
        const TypeTreeNode& element = found.GetNode();
        if (HasVariableLayout(element))
        {
            int64_t elementPosition = position;
            int32_t at = 0;
            // The cache resumes where the last element was found, so reading in order skips one
            // element per call. Its index starts at INT_MAX, which forces the first lookup to walk
            // from element 0.
            if (index >= array.cachedIndex)
            {
                elementPosition = array.cachedPosition;
                at = array.cachedIndex;
            }
            for (; at < index; ++at)
            {
                elementPosition = SkipNode(found, elementPosition);
            }
            array.cachedIndex = index;
            array.cachedPosition = elementPosition;
            position = elementPosition;
        }
        else
        {
            // With element 0 at 104 and 12-byte elements, index 3 lies at 104 + 36 = 140.
            position += static_cast<int64_t>(index) * element.m_ByteSize;
        }
        ++array.elementIndex;
    }

    // Pushed before the type is compared, so kFieldOtherType also leaves a frame to close. The
    // expected version is 1 until SetVersion changes it.
    m_Frames.push_back({found, typeName, position, 1, position, found.Children()});

    if (anyType || CommonStringEquals(found.Type(), typeName))
    {
        return HasVariableLayout(found.GetNode()) ? kFieldPresent : kFieldPresentFixedLayout;
    }
    if (converter != nullptr)
    {
        *converter = FindConverter(found.Type(), typeName);
    }
    return kFieldOtherType;
}

void TypeTreeReadTransfer::EndTransfer()
{
    // The parent's running position still points at the start of this field; the next search skips
    // over it.
    m_Frames.pop_back();
    m_DidReadLastField = true;
}

int TypeTreeReadTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count)
{
    // A differing type name is tolerated here; only a missing field stops the read.
    if (BeginTransfer(name, typeName, nullptr, false) == kFieldAbsent)
    {
        return kFieldAbsent;
    }

    ConversionFunction converter = nullptr;
    const int result = BeginTransfer(CommonString::kSize, CommonString::kInt, &converter, false);
    // If the count can be neither read nor converted, the caller's value stays in place.
    if (result > 0)
    {
        TransferBasicData(count);
    }
    else if (result == kFieldOtherType && converter != nullptr)
    {
        converter(&count, *this);
    }
    if (result != kFieldAbsent)
    {
        EndTransfer();
    }

    // Pushed after the count is read, so that numbering starts with the first element.
    m_ArrayFrames.push_back({0, -1, INT_MAX});
    return kFieldPresent;
}

void TypeTreeReadTransfer::EndArrayTransfer()
{
    m_ArrayFrames.pop_back();
    EndTransfer();
}

// Returns the position just after a stored node. An aligned array of 3 bytes at 20 has its count
// up to 24 and its data up to 27, and ends at 28.
int64_t TypeTreeReadTransfer::SkipNode(const TypeTreeIterator& node, int64_t position)
{
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize != -1 && !(stored.m_MetaFlag & kMetaFlagChildAligned))
    {
        position += stored.m_ByteSize;
    }
    else if (stored.m_IsArray)
    {
        int32_t count = 0;
        m_Cache.ReadAt(count, static_cast<uint64_t>(position));
        if (m_Options & kTransferOptionSwapBytes)
        {
            SwapEndianBytes(count);
        }
        position += 4;

        const TypeTreeIterator sizeNode = node.Children();
        const TypeTreeIterator element = sizeNode.IsNull() ? sizeNode : sizeNode.Next();
        if (!element.IsNull())
        {
            const TypeTreeNode& elementNode = element.GetNode();
            const int64_t elementBytes = MinimumStoredByteSize(element);
            // A count that does not fit ends the skip here, before a corrupt length can drive the
            // loop or the multiplication.
            if (!CheckCount(count, elementBytes, position))
            {
                return position;
            }
            if (HasVariableLayout(elementNode))
            {
                for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
                {
                    position = SkipNode(element, position);
                }
            }
            else
            {
                position += static_cast<int64_t>(count) * elementNode.m_ByteSize;
            }
        }
    }
    else
    {
        // Children are walked one by one because padding between them is missing from the summed
        // byte size.
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            position = SkipNode(child, position);
        }
    }

    if (stored.m_MetaFlag & kMetaFlagAlignAfter)
    {
        position = AlignPosition4(position);
    }
    return position;
}

int64_t TypeTreeReadTransfer::StoredElementMinimumBytes() const
{
    // The open array's children are its count and its element layout.
    const TypeTreeIterator size = m_Frames.back().node.Children();
    return MinimumStoredByteSize(size.IsNull() ? size : size.Next());
}

bool TypeTreeReadTransfer::CheckCount(const int32_t count, const int64_t elementBytes, const int64_t position)
{
    // Widened to 64 bits so the product does not wrap at 32. A count of -1 turns into 4294967295
    // here and is also refused by the sign test below.
    const uint64_t bytes = static_cast<uint64_t>(static_cast<uint32_t>(count)) * static_cast<uint64_t>(elementBytes);
    m_Cache.CheckBounds(static_cast<uint64_t>(position), bytes);
    return count >= 0 && !m_Cache.IsOutOfBounds();
}

// The array must be the innermost open frame, as both the element layout and the start position
// come from it.
int32_t TypeTreeReadTransfer::BoundOpenArrayCount(const int32_t count)
{
    // Elements start after the stored count.
    return CheckCount(count, StoredElementMinimumBytes(), m_Frames.back().startPosition + 4) ? count : 0;
}

void TypeTreeReadTransfer::PositionFixedElement(const int64_t position)
{
    TypeTreeReadFrame& frame = m_Frames.back();
    // Both positions and nextChild must move together: a search adds skipped sizes to
    // runningPosition starting from nextChild.
    frame.startPosition = frame.runningPosition = position;
    frame.nextChild = frame.node.Children();
    ++m_ArrayFrames.back().elementIndex;
}

void TypeTreeReadTransfer::TransferTypelessDataHeader(const char* name, uint32_t& byteCount, uint32_t)
{
    int32_t count = 0;
    // The array stays open until TransferTypelessData closes it, so that call is needed even when
    // byteCount comes out as 0.
    m_TypelessDataOpen = BeginArrayTransfer(name, CommonString::kTypelessData, count) != kFieldAbsent;
    byteCount = 0;
    if (!m_TypelessDataOpen)
    {
        return;
    }
    m_TypelessDataPosition = m_Frames.back().startPosition + 4;
    if (CheckCount(count, 1, m_TypelessDataPosition))
    {
        byteCount = static_cast<uint32_t>(count);
    }
}

void TypeTreeReadTransfer::TransferTypelessData(const uint32_t byteCount, void* destination)
{
    if (byteCount > 0 && destination != nullptr)
    {
        m_Cache.SetPosition(static_cast<uint64_t>(m_TypelessDataPosition));
        m_Cache.Read(destination, byteCount);
    }
    // Closes the array even if no bytes were copied, which keeps the frames balanced.
    if (m_TypelessDataOpen)
    {
        m_TypelessDataOpen = false;
        EndArrayTransfer();
    }
}

void TypeTreeReadTransfer::TransferPPtr(int32_t& instanceID)
{
    // In serialized files the two stored fields form an identifier that is mapped to an instance
    // ID; otherwise m_FileID already is that ID and the path ID is read and dropped.
    if (m_Options & kTransferOptionSerializedFile)
    {
        PPtrFileIdentifier identifier;
        Transfer(identifier.m_FileID, "m_FileID");
        Transfer(identifier.m_PathID, "m_PathID");
        instanceID = MapPPtrToInstanceID(identifier);
        return;
    }
    Transfer(instanceID, "m_FileID");
    int64_t pathID = 0;
    Transfer(pathID, "m_PathID");
}

// Applies to the open field only and must precede IsCurrentVersion, which compares it with the
// stored version.
void TypeTreeReadTransfer::SetVersion(const int version)
{
    m_Frames.back().expectedVersion = version;
}

bool TypeTreeReadTransfer::IsStoredVersion(const int version) const
{
    return m_Frames.back().node.GetNode().m_Version == version;
}

bool TypeTreeReadTransfer::IsStoredVersionAtMost(const int version) const
{
    return m_Frames.back().node.GetNode().m_Version <= version;
}

bool TypeTreeReadTransfer::IsCurrentVersion() const
{
    return m_Frames.back().expectedVersion == m_Frames.back().node.GetNode().m_Version;
}

// Changes the type under which former names of this field's children are looked up. Only the
// pointer is kept, so the string must outlive the frame.
void TypeTreeReadTransfer::SetExpectedTypeName(const char* typeName)
{
    m_Frames.back().expectedType = typeName;
}

void TypeTreeReadTransfer::TransferNamedBlobArray(OffsetPtr<uint32_t>& data, const char* const name, uint32_t& count)
{
    // The user data must point to an allocator by the time this runs.
    BlobArrayRef<uint32_t> ref{&data, &count, static_cast<zivizad::memory::Allocator*>(m_UserData)};
    // Matched by name alone: the field may have been stored with another type.
    if (BeginTransfer(name, "vector", nullptr, true) == kFieldAbsent)
    {
        return;
    }
    ref.Transfer(*this);
    EndTransfer();
}
