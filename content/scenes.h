#pragma once
// Builders of the game's scenes, written as plainly as a scene file.

namespace engine {
class GameObject;
}

namespace heist::content {

/// The SDK bootstrap object with its five manager templates, as every scene that starts the SDK has it.
engine::GameObject* AddSdkBootstrap();

/// "Boot": the SDK bootstrap with its five manager templates, then the game scene.
void BuildBootScene();
/// "Game": the launcher, the controller and generator, the A/B switches, the camera rig, the
/// screens and their sets, the input and the holders.
void BuildGameScene();
/// "SDKSample": the SDK's own test bench, a button per facade operation, with the bootstrap.
void BuildSdkSampleScene();

constexpr const char* kBootScene = "Boot";
constexpr const char* kGameScene = "Game";

}  // namespace heist::content
