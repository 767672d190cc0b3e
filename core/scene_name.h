#pragma once
// The scenes of the build. The number is the scene's place in the build list
// (the engine opens scene 0 at launch); the member's name is the scene's name.

#include <string>

enum class SceneName : int { Preload = 0, Main = 1, Menu = 2 };

// The member's name as text ("Main"), as scenes are loaded by name; empty for
// a number that names no member.
std::string ToString(SceneName scene);
