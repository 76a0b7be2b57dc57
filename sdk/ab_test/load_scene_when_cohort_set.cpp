/*
 * Answers the cohort notification by loading the configured scene, whatever the cohort contains.
 */
#include "sdk/ab_test/load_scene_when_cohort_set.h"

#include "platform/scene.h"

namespace Velto {

void LoadSceneWhenCohortSet::OnCohortSet(const Cohort&) { engine::SceneManager::LoadScene(sceneName); }

}  // namespace Velto
