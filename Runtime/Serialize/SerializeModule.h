#pragma once

// The wiring of serialized data that the engine's ordered lists call (Runtime/Registration/).

class ClassRegistrationList;

// The serialized data's classes, for the class list (RegisterAllClasses).
void RegisterSerializeClasses(ClassRegistrationList& list);
