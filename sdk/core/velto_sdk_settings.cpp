/*
 * Loads the settings from JSON and answers the few that need work. RegisterAsset stores a loader
 * that reads the file, LoadFromText parses it over an object already holding the defaults, and
 * faults leave as exceptions. The test placement is chosen on first request and kept apart from
 * the stored fields.
 */
#include "sdk/core/velto_sdk_settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/json_record.h"
#include "platform/json_text.h"
#include "platform/world.h"

namespace VeltoInternal {
namespace {

engine::WorldStatic<engine::Event<>> g_onSettingsChange;

std::vector<IronSourceTestPlacement> DefaultTestPlacements(const AdMobIDs& adMob) {
  return {IronSourceTestPlacement(
      "IronSource", IronSourcePlacementSettings(IronSourceIDs(adMob.ios.appID), IronSourceIDs(adMob.android.appID)))};
}

}  // namespace

engine::Event<>& VeltoSDKSettings::onSettingsChange_AdsAdvancedSettings() { return *g_onSettingsChange; }

// adMob is declared before the placements, so it is already built when this list is derived from
// it; LoadFromText derives the list again after reading the file's ids.
VeltoSDKSettings::VeltoSDKSettings() : ironSourceTestPlacements(DefaultTestPlacements(adMob)) {}

void VeltoSDKSettings::SetAdsAdvancedSettings(const VeltoInternal::AdsAdvancedSettings& value) {
  adsAdvancedSettings = value;
  engine::Event<>& changed = onSettingsChange_AdsAdvancedSettings();
  if (changed.hasListeners()) changed.Invoke();
}

const IronSourcePlacementSettings& VeltoSDKSettings::SelectedIronSourceTestPlacement() {
  // Later changes to the list or to the name have no effect once a choice is stored.
  if (selectedIronSourceTestPlacement) return *selectedIronSourceTestPlacement;
  if (ironSourceTestPlacements.empty()) {
    selectedIronSourceTestPlacement = ironSource;
  } else {
    const IronSourceTestPlacement* chosen = &ironSourceTestPlacements.front();
    // With entries A and B, the name B picks B and an unknown name leaves A; among equal names the
    // earliest wins.
    for (const IronSourceTestPlacement& p : ironSourceTestPlacements) {
      if (p.placementName == nameOfTestPlacementToUse) {
        chosen = &p;
        break;
      }
    }
    // Copied, so the answer outlives changes to the vector that chosen points into.
    selectedIronSourceTestPlacement = chosen->placementSettings;
  }
  return *selectedIronSourceTestPlacement;
}

std::unique_ptr<VeltoSDKSettings> VeltoSDKSettings::LoadFromText(const std::string& text, const std::string& source) {
  const std::string where = "SDK settings file '" + source + "'";
  std::string fault;
  std::optional<nlohmann::json> parsed = engine::ParseJson(text, fault);
  if (!parsed) throw std::runtime_error(where + " " + fault);
  const nlohmann::json json = std::move(*parsed);
  if (!json.is_object()) throw std::runtime_error(where + " must hold one JSON object of settings");

  auto settings = std::make_unique<VeltoSDKSettings>();
  std::string error;
  // Throwing drops the half-filled object, so a caller never sees settings read only in part.
  if (!engine::FromJson(json, *settings, &error, /*strict=*/true))
    throw std::runtime_error(where + ": " + error + "; fix or remove that field (a missing field keeps its default)");
  // The test placements default to the AdMob ids the file gives.
  if (!json.contains("ironSourceTestPlacements"))
    settings->ironSourceTestPlacements = DefaultTestPlacements(settings->adMob);
  return settings;
}

std::unique_ptr<VeltoSDKSettings> VeltoSDKSettings::LoadFromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("SDK settings file '" + path + "' cannot be read: check that it is installed");
  std::stringstream text;
  text << in.rdbuf();
  return LoadFromText(text.str(), path);
}

void VeltoSDKSettings::RegisterAsset(const std::string& path) {
  // The path is captured by value because the loader may run after the caller's string is gone.
  engine::Resources::Register(kAssetName,
                              [path]() -> std::unique_ptr<engine::DataAsset> { return LoadFromFile(path); });
}

}  // namespace VeltoInternal
