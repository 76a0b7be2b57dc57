#include "platform/services/services.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/device.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/services/services_check.h"
#include "platform/world.h"

namespace engine {
namespace {

struct ServicesState {
  std::mutex mutex;
  nlohmann::json config = nlohmann::json::object();
};
ServicesState& Config() {
  static ServicesState s;
  return s;
}

// What the memory keeps of the outbox: enough for any test, bounded for a run of hours (the
// files keep everything).
constexpr size_t kRecordsKept = 256;

// Lines a failed write left out, oldest first, kept for the next append to write before its own.
// A full disk over a long run must not fill the memory too: past this many the oldest go.
constexpr size_t kUnwrittenKept = 4096;

// A record the memory keeps: its tree, or the line it was written as (parsed when asked for).
// The slots form a ring whose texts keep their room, so keeping a record takes no memory.
struct KeptRecord {
  std::string service;
  nlohmann::json record;
  std::string line;
  bool asLine = false;
};

struct OutboxState {
  std::mutex mutex;
  std::string dir;
  std::vector<KeptRecord> kept;  // kRecordsKept slots once the first record came
  size_t keptFirst = 0, keptCount = 0;
  std::deque<std::pair<std::string, std::string>> unwritten;  // file, line
  std::set<std::string> checkedFiles;                         // made owner-only this run
  std::vector<std::pair<std::string, std::string>> files;     // service, its file in dir
  bool dirMade = false;                                       // dir/outbox exists, as far as known
  std::string lineBuffer;                                     // the line with its end, reused
  uint64_t writeFailures = 0;
  uint64_t dropped = 0;
  bool warned = false;
};
OutboxState& Box() {
  static OutboxState s;
  return s;
}

bool ValidServiceName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

bool Services::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "services file '" + path + "' cannot be read: check the path given to --services";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), path, error);
}

bool Services::LoadText(const std::string& text, const std::string& path, std::string& error) {
  std::string fault;
  std::optional<nlohmann::json> read = ParseJson(text, fault);
  if (!read) {
    error = "services file '" + path + "' " + fault + ": see docs/services.md for the format";
    return false;
  }
  nlohmann::json parsed = std::move(*read);
  if (!parsed.is_object()) {
    error = "services file '" + path + "' must hold one JSON object with a section per service";
    return false;
  }
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    if (!it->is_object()) {
      error = "services file '" + path + "': section \"" + it.key() + "\" must be an object";
      return false;
    }
  }
  if (!CheckServiceSections(parsed, "services file '" + path + "'", error)) return false;
  Set(std::move(parsed));
  return true;
}

void Services::Set(nlohmann::json config) {
  std::lock_guard lock(Config().mutex);
  Config().config = config.is_object() ? std::move(config) : nlohmann::json::object();
}

void Services::SetSection(const std::string& service, nlohmann::json section) {
  std::lock_guard lock(Config().mutex);
  Config().config[service] = std::move(section);
}

nlohmann::json Services::Section(const std::string& service) {
  std::lock_guard lock(Config().mutex);
  auto it = Config().config.find(service);
  if (it == Config().config.end() || !it->is_object()) return nlohmann::json::object();
  return *it;
}

bool Services::Has(std::string_view service, std::string_view field) {
  std::lock_guard lock(Config().mutex);
  const nlohmann::json& config = Config().config;
  auto it = config.find(service);
  if (it == config.end() || !it->is_object()) return false;
  return it->find(field) != it->end();
}

void Outbox::SetDirectory(const std::string& dataDir) {
  std::lock_guard lock(Box().mutex);
  OutboxState& box = Box();
  box.dir = dataDir;
  box.unwritten.clear();  // they belong to the folder left
  box.checkedFiles.clear();
  box.files.clear();
  box.dirMade = false;
  box.warned = false;
}

namespace {
// Writes the lines left over in order, stopping at the first failure so none overtakes an older
// one. Returns the warning to log (outside the lock), if any.
std::string WriteUnwritten(OutboxState& box) {
  std::string warning;
  const std::filesystem::path dir = std::filesystem::path(box.dir) / "outbox";
  std::error_code ec;
  const bool haveDir = CreatePrivateDirectories(dir, ec);
  const bool wereFailing = box.writeFailures > 0 && box.warned;
  size_t written = 0;
  while (!box.unwritten.empty()) {
    const auto& [file, line] = box.unwritten.front();
    // Files left by older builds, or made by hand, may be readable by others.
    if (haveDir && box.checkedFiles.insert(file).second) MakeFilePrivate(file);
    if (!haveDir || !AppendPrivateFile(file, line)) {
      const std::string reason = haveDir ? std::string(std::strerror(errno)) : ec.message();
      ++box.writeFailures;
      if (!box.warned) {
        box.warned = true;
        warning = "outbox: cannot write '" + file + "' (" + reason + "); records are kept and written with the next one";
      }
      return warning;
    }
    box.unwritten.pop_front();
    ++written;
  }
  if (wereFailing && written > 0) {
    warning = "outbox: writing again after " + std::to_string(box.writeFailures) + " failed writes";
    if (box.dropped > 0) warning += "; " + std::to_string(box.dropped) + " records were dropped meanwhile";
    box.warned = false;  // a later failure is news again
  }
  return warning;
}
}  // namespace

uint64_t Outbox::WriteFailures() {
  std::lock_guard lock(Box().mutex);
  return Box().writeFailures;
}

size_t Outbox::Unwritten() {
  std::lock_guard lock(Box().mutex);
  return Box().unwritten.size();
}

const std::string& Outbox::Directory() { return Box().dir; }

namespace {

// The file of a service in the data directory, made once per directory.
const std::string& FileOf(OutboxState& box, std::string_view service) {
  for (const auto& [name, file] : box.files)
    if (name == service) return file;
  // What the stand-ins were sent (consent, identifiers): owner only, like the prefs.
  const std::filesystem::path file =
      std::filesystem::path(box.dir) / "outbox" / (std::string(service) + ".jsonl");
  return box.files.emplace_back(std::string(service), file.string()).second;
}

// Writes `line` (without its end) to the service's file, after any lines left from failed
// writes. Returns the warning to log (outside the lock), if any.
std::string WriteLine(OutboxState& box, std::string_view service, std::string_view line) {
  const std::string& file = FileOf(box, service);
  box.lineBuffer.assign(line);
  box.lineBuffer += '\n';
  if (box.unwritten.empty() && !box.warned && box.dirMade) {
    // The usual case: nothing waits, the folder is there: one write from the reused buffer.
    if (box.checkedFiles.insert(file).second) MakeFilePrivate(file);
    if (AppendPrivateFile(file, box.lineBuffer)) return {};
    box.dirMade = false;  // perhaps removed: the slow way below makes it again and says why
  }
  if (box.unwritten.size() >= kUnwrittenKept) {
    box.unwritten.pop_front();
    ++box.dropped;
  }
  box.unwritten.emplace_back(file, box.lineBuffer);
  std::string warning = WriteUnwritten(box);
  box.dirMade = box.unwritten.empty();
  return warning;
}

KeptRecord& NextKept(OutboxState& box, std::string_view service) {
  if (box.kept.empty()) {
    box.kept.resize(kRecordsKept);
    // Room for the lines of the stand-ins' usual records, taken once.
    for (KeptRecord& k : box.kept) k.line.reserve(512);
  }
  KeptRecord* slot;
  if (box.keptCount < box.kept.size()) {
    slot = &box.kept[(box.keptFirst + box.keptCount++) % box.kept.size()];
  } else {
    slot = &box.kept[box.keptFirst];
    box.keptFirst = (box.keptFirst + 1) % box.kept.size();
  }
  slot->service.assign(service);
  return *slot;
}

}  // namespace

void Outbox::Append(const std::string& service, nlohmann::json record, double simulatedTime) {
  if (!ValidServiceName(service)) return;  // the name becomes a file name
  // The record becomes the line (a time the record carries itself is kept): copying its tree
  // would cost every node and text a second time.
  nlohmann::json line = record.is_object() ? std::move(record) : nlohmann::json::object();
  line.emplace("t", simulatedTime);
  std::string warning;
  {
    std::lock_guard lock(Box().mutex);
    OutboxState& box = Box();
    if (!box.dir.empty())
      warning = WriteLine(box, service, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    KeptRecord& kept = NextKept(box, service);
    kept.record = std::move(line);
    kept.asLine = false;
  }
  if (!warning.empty()) Log::Warning(warning);
}

void Outbox::AppendLine(std::string_view service, std::string_view line) {
  if (!ValidServiceName(service)) return;
  std::string warning;
  {
    std::lock_guard lock(Box().mutex);
    OutboxState& box = Box();
    if (!box.dir.empty()) warning = WriteLine(box, service, line);
    KeptRecord& kept = NextKept(box, service);
    // A tree left in the slot by an older record stays until a tree replaces it: freeing a tree
    // takes memory (its walk keeps a list), and this is called in frames of play.
    kept.line.assign(line);
    kept.asLine = true;
  }
  if (!warning.empty()) Log::Warning(warning);
}

void Outbox::Append(const std::string& service, nlohmann::json record) {
  const double t = World::Exists() ? World::Current().timeState().time : 0.0;
  Append(service, std::move(record), t);
}

namespace {
nlohmann::json RecordOf(const KeptRecord& k) {
  if (!k.asLine) return k.record;
  std::string fault;
  return ParseJson(k.line, fault).value_or(nlohmann::json());
}
template <class F>
void ForEachKept(OutboxState& box, F&& f) {
  for (size_t i = 0; i < box.keptCount; ++i) f(box.kept[(box.keptFirst + i) % box.kept.size()]);
}
}  // namespace

std::vector<std::pair<std::string, nlohmann::json>> Outbox::Records() {
  std::lock_guard lock(Box().mutex);
  std::vector<std::pair<std::string, nlohmann::json>> out;
  out.reserve(Box().keptCount);
  ForEachKept(Box(), [&](const KeptRecord& k) { out.emplace_back(k.service, RecordOf(k)); });
  return out;
}

std::vector<nlohmann::json> Outbox::Records(const std::string& service) {
  std::lock_guard lock(Box().mutex);
  std::vector<nlohmann::json> out;
  ForEachKept(Box(), [&](const KeptRecord& k) {
    if (k.service == service) out.push_back(RecordOf(k));
  });
  return out;
}

void Outbox::Clear() {
  std::lock_guard lock(Box().mutex);
  Box().keptFirst = 0;
  Box().keptCount = 0;
}

std::string Outbox::Mask(const std::string& secret) {
  if (secret.size() <= 8) return "***";
  return secret.substr(0, 4) + "***";
}

// ---------------------------------------------------------------- the device's side

namespace {

bool ConfiguredReachability(NetworkReachability& reachability) {
  // Asked for every analytics event, in play too: a copy of the section only when it says.
  if (!Services::Has("network", "reachability")) return false;
  const nlohmann::json network = Services::Section("network");
  auto it = network.find("reachability");
  if (it == network.end()) return false;
  const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  if (Device::ParseReachability(text, reachability)) return true;
  Log::Warning("network.reachability \"" + text +
               "\" is unknown (use NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork); "
               "the network reads as reachable via a local area network");
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  return true;
}

bool ConfiguredApplicationIdentifier(std::string& identifier) {
  const nlohmann::json device = Services::Section("device");
  auto it = device.find("applicationIdentifier");
  if (it == device.end() || !it->is_string()) return false;
  identifier = it->get<std::string>();
  return true;
}

void RecordOpenURL(const std::string& url) { Outbox::Append("device", {{"call", "OpenURL"}, {"url", url}}); }

constexpr Device::Simulation kDeviceFromServices{ConfiguredReachability, ConfiguredApplicationIdentifier,
                                                 RecordOpenURL};
// Installed with the services themselves: whatever links the stand-ins gets the device they describe.
const bool g_deviceInstalled = [] {
  Device::SetSimulation(&kDeviceFromServices);
  return true;
}();

}  // namespace

}  // namespace engine
