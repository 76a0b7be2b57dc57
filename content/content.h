#pragma once
// The game's content: registers its data assets and scenes with the engine.
#include <string>
#include <vector>

namespace heist::content {

/// Registers every asset factory and scene builder (once per process; later calls do nothing).
void RegisterAll();
/// Content faults (one line each: file, what, how to mend); empty when the content is sound.
std::vector<std::string> Validate();
/// The scene a run starts in.
std::string FirstScene();

}  // namespace heist::content
