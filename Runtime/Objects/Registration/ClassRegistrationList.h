#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/BaseObject/ClassInfo.h"

// The classes that the subsystems' module files give (Register<Subsystem>Classes),
// gathered so that the class list registers them in its own fixed order: a
// second run's "already registered" reports follow that order, which
// interleaves the subsystems.
class ClassRegistrationList
{
public:
    // An ID out of range is handed to RegisterClassCallbacks at once, which
    // reports it; a class added twice keeps its later callbacks.
    void Add(int32_t classID, ClassCallback registerClassInfo, ClassCallback initialize = nullptr,
             ClassCallback postInitialize = nullptr, ClassCallback cleanup = nullptr);

    // RegisterClassCallbacks for each added class that the order names, in
    // that order, then for the added classes it does not name, by class ID.
    void RegisterInOrder(const int32_t* order, size_t count);

private:
    struct Entry
    {
        ClassCallbacks callbacks;
        bool added;
    };
    Entry m_Entries[kClassIDCount] = {};

    void RegisterEntry(int32_t classID);
};
