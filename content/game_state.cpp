/*
 * Turns an authored list of variables into live ones in two steps. Reading checks the JSON against
 * a fixed table of roles and collects faults instead of stopping at the first bad entry;
 * installing then builds one int or bool variable per entry, registers it under its authored name
 * and hands out typed pointers by role. Installing repeats none of the checks, so it expects data
 * that was read without a fault. The saved variables are gathered into one section under a save
 * root.
 */
#include "content/game_state.h"

#include <cstdint>
#include <map>
#include <set>

#include "content/json_fields.h"
#include "platform/resources.h"

namespace {

struct Role {
  const char* name;
  const char* type;
};
// The reader checks types, duplicates and missing roles against this table, while InstallGameState
// looks the same strings up by hand: a new role needs a row here, a GameState field and a lookup
// there.
constexpr Role kRoles[] = {
    {"playerCanMove", "bool"},   {"playerLevel", "int"}, {"playerMoney", "int"},      {"bagProgress", "int"},
    {"lastKeyLevel", "int"},     {"keyCount", "int"},    {"isMale", "bool"},          {"haptic", "bool"},
    {"music", "bool"},           {"sound", "bool"},      {"enableKeySystem", "bool"}, {"enableBonusLevel", "bool"},
    {"enableBagSystem", "bool"},
};

bool Reserved(const std::string& name) { return name.find_first_of(":|>[") != std::string::npos; }

}  // namespace

// Succeeds when this call added no fault; faults already in the list don't count against it. On
// failure `out` may be partly filled.
bool ReadGameState(const std::string& path, GameStateData& out, std::vector<ContentFault>& faults) {
  const size_t before = faults.size();
  std::optional<nlohmann::json> parsed = ReadJsonFile(path, faults);
  if (!parsed) return false;
  const nlohmann::json doc = std::move(*parsed);
  JsonFields f(path, faults);
  if (!f.IsObject(doc, "")) return false;
  f.RejectUnknown(doc, "", {"sectionName", "variables"});
  f.String(doc, "", "sectionName", out.sectionName, true);
  if (out.sectionName.empty() || out.sectionName.find_first_of("[>") != std::string::npos)
    f.Fault("sectionName", "must be a non-empty name without '[' or '>'");
  const nlohmann::json* list = f.Member(doc, "", "variables", true);
  std::map<std::string, std::string> roleType;
  for (const Role& r : kRoles) roleType[r.name] = r.type;
  std::set<std::string> rolesSeen, namesSeen;
  if (list && f.IsArray(*list, "variables")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string p = "variables[" + std::to_string(i) + "]";
      const nlohmann::json& v = (*list)[i];
      if (!f.IsObject(v, p)) continue;
      f.RejectUnknown(v, p, {"role", "type", "name", "init", "saved"});
      VariableEntry e;
      f.String(v, p, "role", e.role, true);
      f.String(v, p, "type", e.type, true);
      f.String(v, p, "name", e.name, true);
      f.Bool(v, p, "saved", e.saved, true);
      // An entry gets at most one fault from this chain. A wrongly typed role still counts as
      // seen, so it isn't also reported as missing below.
      auto known = roleType.find(e.role);
      if (known == roleType.end()) {
        f.Fault(p + ".role", "unknown role \"" + e.role + "\"");
      } else if (!rolesSeen.insert(e.role).second) {
        f.Fault(p + ".role", "role \"" + e.role + "\" appears twice");
      } else if (e.type != known->second) {
        f.Fault(p + ".type", "role \"" + e.role + "\" is a " + known->second + " variable");
      }
      if (e.name.empty() || Reserved(e.name))
        f.Fault(p + ".name", "must be a non-empty name without ':', '|', '>' or '['");
      else if (!namesSeen.insert(e.name).second)
        f.Fault(p + ".name", "name \"" + e.name + "\" is used twice");
      // The type picks which init field is read. For a type that is neither, init is left unread;
      // if the role is known and new, the check above has already faulted it.
      if (e.type == "int")
        f.Integer(v, p, "init", e.initInt, true);
      else if (e.type == "bool")
        f.Bool(v, p, "init", e.initBool, true);
      out.variables.push_back(std::move(e));
    }
  }
  for (const Role& r : kRoles)
    if (!rolesSeen.count(r.name)) f.Fault("variables", std::string("no variable has the role \"") + r.name + "\"");
  return faults.size() == before;
}

GameState InstallGameState(const GameStateData& data, const std::vector<Variables_Behaviour*>& extraSaved) {
  GameState s;
  std::map<std::string, Variables_Behaviour*> byRole;
  auto info = std::make_unique<Manager_PlayerInfo>();
  info->managerName = data.sectionName;
  for (const VariableEntry& e : data.variables) {
    Variables_Behaviour* made;
    if (e.type == "int") {
      auto v = std::make_unique<Variable_Int>();
      v->variableName = e.name;
      v->InitValue = e.initInt;
      // Name and initial value are set before the variable is moved away; the pointer that comes
      // back is what the section and the role map keep.
      made = engine::Resources::Add(e.name, std::move(v));
    } else {
      auto v = std::make_unique<Variable_Bool>();
      v->variableName = e.name;
      v->InitValue = e.initBool;
      made = engine::Resources::Add(e.name, std::move(v));
    }
    byRole[e.role] = made;
    if (e.saved) info->varToSave.push_back(made);
  }
  for (Variables_Behaviour* v : extraSaved) info->varToSave.push_back(v);
  // A role absent from the map gives null here, and so does one whose variable is of the other
  // type.
  auto asBool = [&](const char* role) { return dynamic_cast<Variable_Bool*>(byRole[role]); };
  auto asInt = [&](const char* role) { return dynamic_cast<Variable_Int*>(byRole[role]); };
  s.playerCanMove = asBool("playerCanMove");
  s.playerLevel = asInt("playerLevel");
  s.playerMoney = asInt("playerMoney");
  s.bagProgress = asInt("bagProgress");
  s.lastKeyLevel = asInt("lastKeyLevel");
  s.keyCount = asInt("keyCount");
  s.isMale = asBool("isMale");
  s.haptic = asBool("haptic");
  s.music = asBool("music");
  s.sound = asBool("sound");
  s.enableKeySystem = asBool("enableKeySystem");
  s.enableBonusLevel = asBool("enableBonusLevel");
  s.enableBagSystem = asBool("enableBagSystem");
  // What the rules can reach; a save holding more is damaged. Keys open the chest at exactly 3,
  // and the bag progress is reset once it reaches 100.
  auto range = [](Variable_Int* v, int32_t min, int32_t max) {
    if (!v) return;
    v->minValue = min;
    v->maxValue = max;
  };
  range(s.playerLevel, 0, INT32_MAX);
  range(s.playerMoney, 0, INT32_MAX);
  range(s.bagProgress, 0, 100);
  range(s.lastKeyLevel, -1, INT32_MAX);
  range(s.keyCount, 0, 3);
  // Added after its list is complete, because the move leaves `info` empty; the save root below
  // needs the returned pointer.
  s.playerInfo = engine::Resources::Add("PlayerInfo", std::move(info));
  auto savable = std::make_unique<Manager_Savable>();
  savable->listOfSavedManagers = {s.playerInfo};
  s.savable = engine::Resources::Add("Savable", std::move(savable));
  return s;
}
