#pragma once

// The wiring of the object model that the engine's ordered lists call (Runtime/Registration/).

class ClassRegistrationList;

// The object model's classes, for the class list (RegisterAllClasses).
void RegisterObjectsClasses(ClassRegistrationList& list);
