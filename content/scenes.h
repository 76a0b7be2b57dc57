#pragma once
// Builders of the game's scenes, written as plainly as a scene file.

namespace heist::content {

/// "Boot": the SDK bootstrap with its five manager templates, then the game scene.
void BuildBootScene();
/// "Game": the launcher, the controller and generator, the A/B switches, the camera rig, the
/// screens and their sets, the input and the holders.
void BuildGameScene();

constexpr const char* kBootScene = "Boot";
constexpr const char* kGameScene = "Game";

}  // namespace heist::content
