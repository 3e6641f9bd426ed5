#pragma once

// The player's process: main calls PlayerMain with its arguments. A program
// built on the player (a test harness) may first set one registration,
// called while the engine starts, right after the player's own managed images
// are registered and before the data's assemblies open: there it registers
// its own images and internal calls.
using PlayerImageRegistration = void (*)();
void SetPlayerImageRegistration(PlayerImageRegistration registration);
void RunPlayerImageRegistration();

int PlayerMain(int argc, char** argv);
