/*
 * Defines the sample structures that transfer tests write, read and describe. AllKinds puts
 * scalars, strings, vectors, nested structures, a typeless blob, streaming data and pointers
 * through a single Transfer template, and MakeSample fills it with values whose loss or mix-up a
 * comparison would reveal. The order of the calls in Transfer fixes both the bytes and the tree,
 * so changing it also changes the expectations built on them.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"

// Field structures shared by the transfer tests.
struct TestInner
{
    float m_X = 0.0f;
    uint8_t m_Flag = 0;

    DECLARE_SERIALIZE(TestInner)
    bool operator==(const TestInner&) const = default;
};

template <class TransferFunction>
void TestInner::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Flag);
    // The fields take 4 + 1 = 5 bytes; aligning pads them to 8, so the next element of a vector
    // starts on a 4-byte boundary.
    transfer.Align();
}

// One field of every value kind.
struct AllKinds
{
    bool m_Bool = false;
    char m_Char = 0;
    int8_t m_SInt8 = 0;
    uint8_t m_UInt8 = 0;
    int16_t m_SInt16 = 0;
    uint16_t m_UInt16 = 0;
    int32_t m_SInt32 = 0;
    uint32_t m_UInt32 = 0;
    int64_t m_SInt64 = 0;
    uint64_t m_UInt64 = 0;
    float m_Float = 0.0f;
    double m_Double = 0.0;
    std::string m_Name;
    std::vector<int32_t> m_Numbers;
    std::vector<std::string> m_Names;
    std::vector<TestInner> m_Inners;
    TestInner m_Inner;
    std::vector<uint8_t> m_Blob;
    StreamingInfo m_StreamData;
    TestPPtr m_Target;
    std::vector<TestPPtr> m_Targets;

    DECLARE_SERIALIZE(AllKinds)

    bool operator==(const AllKinds& other) const
    {
        // Written out by hand, with m_StreamData compared member by member. A new field must be
        // added here as well, or a failed round trip of it goes unnoticed.
        return m_Bool == other.m_Bool && m_Char == other.m_Char && m_SInt8 == other.m_SInt8 &&
               m_UInt8 == other.m_UInt8 && m_SInt16 == other.m_SInt16 && m_UInt16 == other.m_UInt16 &&
               m_SInt32 == other.m_SInt32 && m_UInt32 == other.m_UInt32 && m_SInt64 == other.m_SInt64 &&
               m_UInt64 == other.m_UInt64 && m_Float == other.m_Float && m_Double == other.m_Double &&
               m_Name == other.m_Name && m_Numbers == other.m_Numbers && m_Names == other.m_Names &&
               m_Inners == other.m_Inners && m_Inner == other.m_Inner && m_Blob == other.m_Blob &&
               m_StreamData.offset == other.m_StreamData.offset && m_StreamData.size == other.m_StreamData.size &&
               m_StreamData.path == other.m_StreamData.path && m_Target == other.m_Target &&
               m_Targets == other.m_Targets;
    }

    static AllKinds MakeSample()
    {
        AllKinds sample;
        sample.m_Bool = true;
        sample.m_Char = 'q';
        sample.m_SInt8 = -5;
        sample.m_UInt8 = 200;
        sample.m_SInt16 = -1234;
        sample.m_UInt16 = 0xBEEF;
        sample.m_SInt32 = -123456789;
        sample.m_UInt32 = 0xDEADBEEF;
        sample.m_SInt64 = -0x123456789ABCDEFll;
        sample.m_UInt64 = 0xFEDCBA9876543210ull;
        sample.m_Float = 3.25f;
        sample.m_Double = -1.0e100;
        sample.m_Name = "hello";
        // 0x01020304 has four different bytes, so any wrong byte order changes it.
        sample.m_Numbers = {1, -2, 0x01020304};
        // The empty string in the middle checks that a zero length does not disturb the string
        // after it.
        sample.m_Names = {"a", "", "three"};
        sample.m_Inners = {{1.5f, 1}, {-2.0f, 2}};
        sample.m_Inner = {7.0f, 9};
        sample.m_Blob = {1, 2, 3, 4, 5};
        sample.m_StreamData.offset = 64;
        sample.m_StreamData.size = 1024;
        sample.m_StreamData.path = "archive:/res";
        sample.m_Target.m_InstanceID = 4242;
        // Covers a negative, a null and a positive instance ID.
        sample.m_Targets = {{-10}, {0}, {20}};
        return sample;
    }
};

template <class TransferFunction>
void AllKinds::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Bool);
    TRANSFER(m_Char);
    TRANSFER(m_SInt8);
    TRANSFER(m_UInt8);
    TRANSFER(m_SInt16);
    TRANSFER(m_UInt16);
    // The six small fields take 1 + 1 + 1 + 1 + 2 + 2 = 8 bytes, so no padding is added and
    // m_SInt32 starts at offset 8.
    transfer.Align();
    TRANSFER(m_SInt32);
    TRANSFER(m_UInt32);
    TRANSFER(m_SInt64);
    TRANSFER(m_UInt64);
    TRANSFER(m_Float);
    TRANSFER(m_Double);
    TRANSFER(m_Name);
    TRANSFER(m_Numbers);
    TRANSFER(m_Names);
    TRANSFER(m_Inners);
    TRANSFER(m_Inner);

    // When writing, this size goes into the header; when reading, the header replaces it. The blob
    // has to be resized before data() is taken below, because resizing can move the storage.
    uint32_t blobSize = static_cast<uint32_t>(m_Blob.size());
    transfer.TransferTypelessDataHeader("m_Blob", blobSize);
    if (transfer.IsReading())
    {
        m_Blob.resize(blobSize);
    }
    transfer.TransferTypelessData(blobSize, m_Blob.data());

    TRANSFER(m_StreamData);
    TRANSFER(m_Target);
    TRANSFER(m_Targets);
}
