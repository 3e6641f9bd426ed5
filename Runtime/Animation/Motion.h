#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Player/Support/UserList.h"

// The abstract base of assets an animator state can play (class 207). Its users (the
// controllers that play it) hear when it changes or goes.
class Motion : public NamedObject
{
public:
    static constexpr int32_t kClassID = 207;

    explicit Motion(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }

    virtual float GetLength() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    // |average speed| x (1 + (average angular speed / 2)^2).
    virtual float GetApparentSpeed() const;
    virtual bool HasHumanoidCurves() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsLegacy() const = 0;
    // Joins this motion's user list with the user's list.
    virtual void AddUser(UserList& user);

    UserList& GetUserList() { return m_UserList; }

    // Registers NamedObject first when it is missing.
    static void RegisterClassInfo();

protected:
    UserList m_UserList;
};
