#include "game/level/level_links.h"

// Each of these is connected as the piece it reaches lands in the build.
namespace LevelLinks {
void NotifyGameStart(int _level) {}
void NotifyInterstitialOpportunity() {}
void PlayHaptic(LevelHaptic _type) {}
void SetAnimatorTrigger(engine::GameObject* _object, const std::string& _trigger, bool _inChildren) {}
void SetFloatingText(engine::GameObject* _object, const std::string& _text, float _fontSize,
                     const engine::Color& _color) {}
}  // namespace LevelLinks
