#pragma once

class Collider2D;
class SolverContact;

// The effector side of the contact listener and the contact filter. A
// collider hands its contacts to an effector only when it is used by one and
// has found one on its GameObject; without that every hook returns at once.

// A contact began touching: each governed side builds its record, which the
// effector may keep, and tells an enabled effector.
void Effector2DBeginContact(SolverContact* contact);
void Effector2DPreSolve(SolverContact* contact);
// The contact stopped touching: its records leave the effectors' lists.
void Effector2DEndContact(SolverContact* contact);

// True when either collider is used by an effector that decides filtering:
// the contact filter then asks Effector2DShouldCollide instead of the layers.
bool Effector2DGovernsFiltering(const Collider2D& colliderA, const Collider2D& colliderB);
bool Effector2DShouldCollide(const Collider2D& colliderA, const Collider2D& colliderB);
