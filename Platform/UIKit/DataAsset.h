#pragma once

#include <cstdint>
#include <string_view>

// NSDataAsset (system 9.0 and later): the data of a named asset of the
// application's asset catalog. The stand-in catalog is the bundle's "Assets"
// folder, one file per asset named as the asset (a namespace is a
// sub-folder); its data is mapped read-only. Any thread.
class NSDataAsset
{
public:
    // Adopts a read-only mapping (made by initWithName).
    NSDataAsset(const uint8_t* data, uint64_t length) : m_Data(data), m_Length(length) {}
    ~NSDataAsset();
    NSDataAsset(const NSDataAsset&) = delete;
    NSDataAsset& operator=(const NSDataAsset&) = delete;

    // False on a system before 9.0.
    static bool IsClassAvailable();
    // Null when the catalog has no asset of that name, and for names that
    // could leave the catalog (empty segments, "." or ".." segments, a
    // segment starting with ".").
    static NSDataAsset* initWithName(std::string_view name);
    static void release(NSDataAsset* asset);
    static bool IsValidName(std::string_view name);

    const uint8_t* data() const { return m_Data; }
    uint64_t length() const { return m_Length; }

private:
    const uint8_t* m_Data;
    uint64_t m_Length;
};
