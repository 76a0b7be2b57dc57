#pragma once
// What each fuzz target does with one input, shared by the libFuzzer programs in this folder and
// by the regression test that replays the inputs they found (tests/app/fuzz_regression_test.cpp).
// Each entry returns "" when the input was handled soundly and otherwise says what went wrong;
// a crash or a sanitizer report is a failure too, of course.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/script.h"
#include "content/level_loader.h"
#include "content/level_validator.h"
#include "content/theme_library.h"
#include "game/state/savable.h"
#include "game/state/variables.h"
#include "platform/engine.h"
#include "platform/json_record.h"
#include "platform/prefs.h"
#include "platform/services/firebase.h"
#include "platform/services/services.h"
#include "sdk/core/velto_sdk_settings.h"
#include "sdk/privacy/geolocalisation_utility.h"

namespace heist::fuzz {

/// Names of the targets, as used by ./fuzz, fuzzing/seeds/<name>/ and tests/fixtures/fuzz/<name>/.
inline constexpr const char* kTargets[] = {"save_string", "script",         "services",     "prefs_file",
                                           "level_file",  "settings_asset", "remote_value", "geolocation"};

namespace detail {

// A save root like the game's: a player section with a variable of each kind (a float, which
// saves nothing, and an empty slot among them) and a second section, so that section lookup
// and names shared across sections are exercised.
struct SaveRig {
  Variable_Int* level;
  Variable_Int* money;
  Variable_Bool* male;
  Variable_String* name;
  Variable_Float* ratio;
  Variable_Int* skin;
  Variable_Bool* unlocked;
  Manager_Savable* savable;

  SaveRig() {
    level = Var<Variable_Int>("Level", 0);
    money = Var<Variable_Int>("Money", 100);
    male = Var<Variable_Bool>("Male", true);
    name = Var<Variable_String>("Name", std::string("Thief"));
    ratio = Var<Variable_Float>("Ratio", 0.5f);
    skin = Var<Variable_Int>("Skin", 0);
    unlocked = Var<Variable_Bool>("Unlocked", false);
    auto* player = engine::Resources::Add("FuzzPlayer", std::make_unique<Manager_PlayerInfo>());
    player->managerName = "Player";
    player->varToSave = {level, money, male, nullptr, name, ratio};
    auto* shop = engine::Resources::Add("FuzzShop", std::make_unique<Manager_PlayerInfo>());
    shop->managerName = "Shop";
    shop->varToSave = {skin, unlocked, level};
    savable = engine::Resources::Add("FuzzSavable", std::make_unique<Manager_Savable>());
    savable->listOfSavedManagers = {player, nullptr, shop};
  }

  template <class V, class T>
  static V* Var(const std::string& variableName, T init) {
    auto v = std::make_unique<V>();
    v->variableName = variableName;
    v->InitValue = init;
    return engine::Resources::Add("Fuzz" + variableName, std::move(v));
  }

  void Reset() {
    for (Variables_Behaviour* v :
         std::initializer_list<Variables_Behaviour*>{level, money, male, name, ratio, skin, unlocked})
      v->VirtualAfterSerialize();
  }

  // Stores `text` as the save string, loads it, saves, and returns what was saved.
  std::string LoadThenSave(const std::string& text) {
    engine::Prefs::SetString(Manager_Savable::kSaveKey, text);
    savable->Load();
    savable->Save();
    return engine::Prefs::GetString(Manager_Savable::kSaveKey);
  }
};

inline bool ReadBytes(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

inline bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace detail

/// The global save string: any stored text loads without fault, and what is saved after it
/// reads back to the same values (saving that again gives the same text).
inline std::string SaveString(std::string_view input) {
  engine::World world;
  detail::SaveRig rig;
  const std::string first = rig.LoadThenSave(std::string(input));
  rig.Reset();
  const std::string second = rig.LoadThenSave(first);
  if (first != second) return "saved text does not read back: '" + first + "' then '" + second + "'";
  return "";
}

/// The headless script format: a script either parses into events whose times never go back
/// and whose numbers are finite, or fails with "<file>:<line>: <what>".
inline std::string Script(std::string_view input) {
  static const std::string kFile = "fuzz.script";
  std::string error;
  const auto events = heist::app::ParseScript(std::string(input), kFile, error);
  if (!events) {
    if (error.rfind(kFile + ":", 0) != 0 || error.size() <= kFile.size() + 1)
      return "a fault does not name the file and line: '" + error + "'";
    return "";
  }
  double last = 0;
  int lastLine = 0;
  for (const auto& e : *events) {
    if (!std::isfinite(e.at) || e.at < 0 || e.at < last) return "bad time " + std::to_string(e.at);
    if (!std::isfinite(e.x) || !std::isfinite(e.y))
      return "line " + std::to_string(e.line) + ": a position that is not a finite number";
    if (e.line <= lastLine) return "line numbers do not increase at line " + std::to_string(e.line);
    last = e.at;
    lastLine = e.line;
  }
  return "";
}

/// The services file: a text either loads, and then every field reads back through each typed
/// getter without fault, or is refused with a message naming the file.
inline std::string ServicesText(std::string_view input) {
  static const std::string kFile = "fuzz-services.json";
  struct ResetAfter {
    ~ResetAfter() { engine::Services::Reset(); }
  } resetAfter;
  std::string error;
  if (!engine::Services::LoadText(std::string(input), kFile, error)) {
    if (error.find("'" + kFile + "'") == std::string::npos) return "a fault does not name the file: '" + error + "'";
    return "";
  }
  // Only the keys: the stand-ins ask for fields by name, one typed getter at a time.
  std::vector<std::pair<std::string, std::string>> fields;
  {
    nlohmann::json whole = nlohmann::json::parse(std::string(input), nullptr, false);
    if (!whole.is_object()) return "loaded a text that is not one JSON object";
    for (auto section = whole.begin(); section != whole.end(); ++section)
      for (auto field = section->begin(); section->is_object() && field != section->end(); ++field)
        fields.emplace_back(section.key(), field.key());
  }
  for (const auto& [section, field] : fields) {
    const double d = engine::Services::Get<double>(section, field, 0.5);
    const float f = engine::Services::Get<float>(section, field, 0.5f);
    (void)engine::Services::Get<int>(section, field, -1);
    (void)engine::Services::Get<int64_t>(section, field, -1);
    (void)engine::Services::Get<uint32_t>(section, field, 1);
    (void)engine::Services::Get<bool>(section, field, false);
    (void)engine::Services::Get<std::string>(section, field, "");
    if (!std::isfinite(d) || !std::isfinite(f))
      return "field " + section + "." + field + " read as a non-finite number";
  }
  (void)engine::Services::Section("missing-section");
  return "";
}

/// The SQLite prefs store opened on a file holding `input`, in the empty folder `dir`: it never
/// crashes, and either opens the file as a store or moves it aside untouched and starts afresh.
/// Either way the store it gives keeps what is saved to it.
inline std::string PrefsFile(std::string_view input, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) return "cannot make the folder " + dir.string() + ": " + ec.message();
  const fs::path path = dir / "prefs.db";
  if (!detail::WriteBytes(path, input)) return "cannot write " + path.string();

  const std::string kKey = "fuzz-check";
  engine::LogCapture log;
  const auto withLog = [&log](std::string fault) {
    for (const auto& line : log.Lines())
      if (line.severity != engine::LogSeverity::Info) fault += "\n  log: " + line.text;
    return fault;
  };
  {
    auto backend = engine::MakeSqlitePrefsBackend(path.string());
    if (!backend) return withLog("no backend");
    (void)backend->LoadAll();
    if (!backend->Commit({{kKey, engine::PrefsValue(std::string("kept"))}})) return withLog("a commit failed");
  }
  const fs::path aside = dir / "prefs.db.corrupt-1";
  if (fs::exists(aside)) {
    std::string moved;
    if (!detail::ReadBytes(aside, moved)) return "cannot read the file moved aside";
    if (moved != input) return withLog("the file moved aside does not hold the bytes it had");
  }
  auto reopened = engine::MakeSqlitePrefsBackend(path.string());
  const auto entries = reopened->LoadAll();
  const auto it = entries.find(kKey);
  if (it == entries.end() || it->second != engine::PrefsValue(std::string("kept")))
    return withLog(fs::exists(aside) ? "the fresh store lost a saved entry"
                                     : "the file was neither opened nor moved aside");
  if (fs::exists(dir / "prefs.db.corrupt-2")) return withLog("the store made by the first open was moved aside");
  return "";
}

/// A level file: it either reads, and then the whole check runs on it (walk grid, navigation,
/// every rule), or it is refused; every fault names the file.
inline std::string LevelFile(std::string_view input) {
  static const std::string kFile = "fuzz-level.json";
  // The authored libraries, read once: levels name their materials and themes.
  static const auto libraries = [] {
    std::pair<MaterialLibrary, ThemeLibrary> l;
    std::vector<ContentFault> faults;
    ReadMaterialLibrary(ContentDirectory() + "/catalogues/materials.json", l.first, faults);
    ReadThemeLibrary(ContentDirectory() + "/catalogues/themes.json", l.first, l.second, faults);
    return l;
  }();
  LevelData level;
  std::vector<ContentFault> faults;
  if (ParseLevel(std::string(input), kFile, level, faults)) CheckLevel(level, libraries.first, libraries.second, faults);
  for (const ContentFault& f : faults)
    if (f.file != kFile) return "a fault does not name the file: '" + f.ToString() + "'";
  return "";
}

/// The SDK settings asset: it either loads or is refused with a message naming the file; no
/// other kind of exception leaves it.
inline std::string SettingsAsset(std::string_view input) {
  static const std::string kFile = "fuzz-settings.json";
  try {
    auto settings = VeltoInternal::VeltoSDKSettings::LoadFromText(std::string(input), kFile);
    if (!settings) return "loaded to nothing";
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("'" + kFile + "'") == std::string::npos)
      return std::string("a fault does not name the file: '") + e.what() + "'";
  } catch (const std::exception& e) {
    return std::string("an exception of another kind: ") + e.what();
  }
  return "";
}

/// Remote values as the A/B reader takes them: the input as a text default, and, when it is a
/// JSON value, as that value fetched. Every typed read is sound; a float is had only when the
/// value is a finite number a float holds.
inline std::string RemoteValue(std::string_view input) {
  namespace rc = engine::firebase;
  engine::World world;
  struct ResetAfter {
    ~ResetAfter() { engine::Services::Reset(); }
  } resetAfter;
  const std::string text(input);
  std::string fault;
  if (const auto value = engine::ParseJson(text, fault))
    engine::Services::Set({{"remoteConfig", {{"values", {{"j", *value}}}}}});
  rc::RemoteConfig::SetDefaults({{"s", text}, {"j", text}});
  // The values the services file holds are fetched and activated, as a launch does.
  bool done = false;
  rc::RemoteConfig::FetchAsync([&done](rc::FetchTaskOutcome) { done = true; });
  if (!world.StepUntil([&done] { return done; }, 600)) return "the fetch never completed";
  rc::RemoteConfig::ActivateFetched();
  if (rc::RemoteConfig::GetString("s") != text) return "a text default does not read back";
  for (const char* name : {"s", "j"}) {
    (void)rc::RemoteConfig::GetLong(name);
    (void)rc::RemoteConfig::GetBool(name);
    const double d = rc::RemoteConfig::GetDouble(name);
    float f = 0.5f;
    if (rc::RemoteConfig::TryGetFloat(name, f)) {
      if (!std::isfinite(f)) return std::string(name) + ": a float that is not finite";
      if (!std::isfinite(d) || std::fabs(static_cast<double>(f) - d) > std::fabs(d) * 1e-6 + 1e-30)
        return std::string(name) + ": the float differs from the number";
    } else if (f != 0.5f) {
      return std::string(name) + ": a refused float changed the value kept";
    }
  }
  return "";
}

/// A geolocation answer: it reads as the record (every field text) or is refused, and a record
/// that reads prints.
inline std::string Geolocation(std::string_view input) {
  const std::optional<VeltoInternal::GeolocalisationData> data =
      engine::FromJsonText<VeltoInternal::GeolocalisationData>(std::string(input));
  if (!data) return "";
  if (data->ToString().rfind("Success = ", 0) != 0) return "a record that does not print";
  return "";
}

}  // namespace heist::fuzz
