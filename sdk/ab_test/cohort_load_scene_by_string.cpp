/*
 * Looks up one text setting and loads the scene when its presence in the list differs from the
 * exclude flag.
 */
#include "sdk/ab_test/cohort_load_scene_by_string.h"

#include <algorithm>

#include "platform/scene.h"

namespace Velto {

void CohortLoadScene_ByString::OnCohortSet(const Cohort& cohort) {
  const std::string value = cohort.GetString(parameterName);
  const bool contained = std::find(parameterValues.begin(), parameterValues.end(), value) != parameterValues.end();
  if (contained != exclude) engine::SceneManager::LoadScene(sceneName);
}

}  // namespace Velto
