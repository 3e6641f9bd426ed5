#pragma once

// The wiring of the player that the engine's ordered lists call (Runtime/Registration/).

class ClassRegistrationList;

// The player's classes, for the class list (RegisterAllClasses).
void RegisterPlayerClasses(ClassRegistrationList& list);
