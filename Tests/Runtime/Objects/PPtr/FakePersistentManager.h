/*
 * Holds one map per direction and, while an instance lives, puts its two lookups into the object
 * persistence hooks. The lookups are static functions, so they reach the maps through s_Active.
 * Only one instance may therefore be alive at a time.
 */
#pragma once

#include <map>
#include <utility>

#include "Runtime/Objects/BaseObject/ObjectHooks.h"

// Stands in for the persistent manager: a table of (file ID, path ID) <->
// instance ID pairs for the file being read or written.
class FakePersistentManager
{
public:
    FakePersistentManager()
    {
        s_Active = this;
        // The current hooks are copied and two fields replaced, so others that a test has set,
        // such as loadObject, stay in place.
        ObjectPersistenceHooks hooks = GetObjectPersistenceHooks();
        hooks.localIdentifierToInstanceID = &ToInstanceID;
        hooks.instanceIDToLocalIdentifier = &ToLocalIdentifier;
        SetObjectPersistenceHooks(hooks);
    }
    ~FakePersistentManager()
    {
        ObjectPersistenceHooks hooks = GetObjectPersistenceHooks();
        hooks.localIdentifierToInstanceID = nullptr;
        hooks.instanceIDToLocalIdentifier = nullptr;
        SetObjectPersistenceHooks(hooks);
        s_Active = nullptr;
    }

    void Add(const int32_t fileID, const int64_t pathID, const int32_t instanceID)
    {
        m_ToInstanceID[{fileID, pathID}] = instanceID;
        m_ToLocal[instanceID] = {fileID, pathID};
    }

private:
    static int32_t ToInstanceID(const PPtrFileIdentifier& identifier)
    {
        const auto found = s_Active->m_ToInstanceID.find({identifier.m_FileID, identifier.m_PathID});
        // A pair outside the table gives instance ID 0, which a pointer reads as null.
        return found != s_Active->m_ToInstanceID.end() ? found->second : 0;
    }
    static PPtrFileIdentifier ToLocalIdentifier(const int32_t instanceID)
    {
        const auto found = s_Active->m_ToLocal.find(instanceID);
        // An unknown instance ID gives a default identifier, not an error.
        if (found == s_Active->m_ToLocal.end())
            return PPtrFileIdentifier{};
        PPtrFileIdentifier identifier;
        identifier.m_FileID = found->second.first;
        identifier.m_PathID = found->second.second;
        return identifier;
    }

    static inline FakePersistentManager* s_Active = nullptr;
    std::map<std::pair<int32_t, int64_t>, int32_t> m_ToInstanceID;
    std::map<int32_t, std::pair<int32_t, int64_t>> m_ToLocal;
};
