/*
 * Gives motion assets their apparent speed, their link to users and their class registration.
 */
#include "Runtime/Animation/Motion.h"

#include <cmath>

Motion::Motion(const MemoryLabel label) : NamedObject(label), m_UserList(this, MemoryLabel::DynamicArray)
{
}

float Motion::GetApparentSpeed() const
{
    const Vector3f speed = GetAverageSpeed();
    const float halfAngular = GetAverageAngularSpeed() / 2.0f;
    // An average speed of length 2 and an angular speed of 2 give 2 x (1 + 1) = 4.
    return Magnitude(speed) * (1.0f + halfAngular * halfAngular);
}

void Motion::AddUser(UserList& user)
{
    m_UserList.AddLink(user);
}

void Motion::RegisterClassInfo()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
    {
        NamedObject::RegisterClassInfo();
    }
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Motion", sizeof(Motion), nullptr, true);
}
