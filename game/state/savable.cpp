#include "game/state/savable.h"

#include "game/state/split_text.h"
#include "platform/log.h"
#include "platform/prefs.h"


std::string Manager_PlayerInfo::WriteSaveString() {
  std::string body;
  for (size_t i = 0; i < varToSave.size(); ++i) {
    if (i > 0) body += '|';
    if (varToSave[i]) body += varToSave[i]->WriteSaveString();
  }
  return body;
}

void Manager_PlayerInfo::ReadSaveString(const std::string& _saveString) {
  for (const std::string& piece : SplitText(_saveString, '|'))
    for (Variables_Behaviour* variable : varToSave)
      if (variable) variable->ReadSaveString(piece);
}

namespace {
// The save as the log shows it: enough to follow a session, bounded whatever the stored text
// holds (a damaged or edited save can be any size).
std::string LoggedSave(const std::string& text) {
  constexpr size_t kShown = 512;
  if (text.size() <= kShown) return text;
  return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}
}  // namespace

std::string Manager_Savable::CreateGlobalSaveString() {
  std::string text;
  for (size_t i = 0; i < listOfSavedManagers.size(); ++i) {
    if (i > 0) text += '[';
    Manager_Behaviour* m = listOfSavedManagers[i];
    if (m) text += m->managerName + ">" + m->WriteSaveString();
  }
  return text;
}

void Manager_Savable::Save() {
  const std::string text = CreateGlobalSaveString();
  engine::Log::Info(LoggedSave(text));
  engine::Prefs::SetString(kSaveKey, text);
  // A store that could not be flushed must not read as saved; the write stays pending and the
  // next save (or the engine's save at pause/exit) tries again.
  if (!engine::Prefs::Save()) {
    engine::Log::Error("SAVE FAILED");
    return;
  }
  engine::Log::Info("SAVED");
}

void Manager_Savable::Load() {
  if (!engine::Prefs::HasKey(kSaveKey)) return;
  InjectIntoManager(engine::Prefs::GetString(kSaveKey));
  engine::Log::Info("LOADED");
}

void Manager_Savable::InjectIntoManager(const std::string& _toInject) {
  engine::Log::Info(LoggedSave(_toInject));
  for (const std::string& part : SplitText(_toInject, '[')) {
    const std::vector<std::string> pieces = SplitText(part, '>');
    if (pieces.size() < 2) continue;  // no '>': not a section
    for (Manager_Behaviour* m : listOfSavedManagers) {
      if (m && m->managerName == pieces[0]) {
        m->ReadSaveString(pieces[1]);
        break;
      }
    }
  }
}

void Manager_Savable::InjectSave(const std::string& _stringInject) {
  engine::Prefs::SetString(kSaveKey, _stringInject);
  engine::Prefs::Save();
}
