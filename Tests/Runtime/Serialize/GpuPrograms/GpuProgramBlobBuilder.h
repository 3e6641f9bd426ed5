/*
 * Builds test blobs through chained calls that append to one byte vector. MakeFullGpuProgramBlob
 * strings the calls together in the order the parser reads: header, keywords, code, vertex
 * channels, constant buffers, parameters.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"

// Writes binary GPU program blobs: little-endian words and padded length-prefixed strings.
class GpuProgramBlobBuilder
{
public:
    GpuProgramBlobBuilder& Word(const uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
        return *this;
    }
    GpuProgramBlobBuilder& String(const std::string& text)
    {
        // The length counts the text without padding: "FOG" gives 3, then its letters and one zero
        // byte, eight bytes in all.
        Word(static_cast<uint32_t>(text.size()));
        return Bytes(std::vector<uint8_t>(text.begin(), text.end()));
    }
    GpuProgramBlobBuilder& Bytes(const std::vector<uint8_t>& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        // Pads by the size of the whole blob, which fits the item just added because earlier
        // writes also ended on a multiple of four.
        while (m_Bytes.size() % 4 != 0)
        {
            m_Bytes.push_back(0);
        }
        return *this;
    }
    GpuProgramBlobBuilder& Header(const uint32_t programType)
    {
        return Word(kGpuProgramBlobMagic).Word(programType).Word(0).Word(0).Word(0);
    }

    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// A blob with one item of every kind.
inline std::vector<uint8_t> MakeFullGpuProgramBlob()
{
    GpuProgramBlobBuilder blob;
    blob.Header(9);
    blob.Word(2).String("SHADOWS_ON").String("FOG");
    blob.Word(5).Bytes({0xC0, 0xDE, 0x01, 0x02, 0x03});
    // Vertex flags, then two channels as source and target: 0 to 3 and 2 to 5.
    blob.Word(0x10).Word(2).Word(0).Word(3).Word(2).Word(5);
    blob.Word(2);
    blob.String("$Globals").Word(64).Word(2);
    blob.String("_Color").Word(0).Word(1).Word(4).Word(0).Word(0).Word(1);
    blob.String("_Matrix").Word(16).Word(4).Word(4).Word(1).Word(0).Word(1);
    blob.String("PerDraw").Word(128).Word(1);
    blob.String("_Object").Word(0).Word(4).Word(4).Word(1).Word(0).Word(2);
    // Each of the four entries has its kind right after the name: 0 texture, 1 constant buffer, 2
    // buffer, and 9, which adds nothing to the record.
    blob.Word(4);
    blob.String("_MainTex").Word(0).Word(3).Word(1282);
    blob.String("PerDraw").Word(1).Word(1).Word(0);
    blob.String("_Buffer").Word(2).Word(7).Word(0);
    blob.String("_Unknown").Word(9).Word(1).Word(0);
    return blob.Get();
}
