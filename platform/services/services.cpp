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

struct OutboxState {
  std::mutex mutex;
  std::string dir;
  std::deque<std::pair<std::string, nlohmann::json>> records;
  std::deque<std::pair<std::string, std::string>> unwritten;  // file, line
  std::set<std::string> checkedFiles;                         // made owner-only this run
  uint64_t writeFailures = 0;
  uint64_t dropped = 0;
  bool warned = false;
};
OutboxState& Box() {
  static OutboxState s;
  return s;
}

bool ValidServiceName(const std::string& s) {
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

void Outbox::SetDirectory(const std::string& dataDir) {
  std::lock_guard lock(Box().mutex);
  OutboxState& box = Box();
  box.dir = dataDir;
  box.unwritten.clear();  // they belong to the folder left
  box.checkedFiles.clear();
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
    if (!box.dir.empty()) {
      // What the stand-ins were sent (consent, identifiers): owner only, like the prefs.
      const std::filesystem::path file = std::filesystem::path(box.dir) / "outbox" / (service + ".jsonl");
      if (box.unwritten.size() >= kUnwrittenKept) {
        box.unwritten.pop_front();
        ++box.dropped;
      }
      box.unwritten.emplace_back(file.string(),
                                 line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
      warning = WriteUnwritten(box);
    }
    box.records.emplace_back(service, std::move(line));
    if (box.records.size() > kRecordsKept) box.records.pop_front();
  }
  if (!warning.empty()) Log::Warning(warning);
}

void Outbox::Append(const std::string& service, nlohmann::json record) {
  const double t = World::Exists() ? World::Current().timeState().time : 0.0;
  Append(service, std::move(record), t);
}

std::vector<std::pair<std::string, nlohmann::json>> Outbox::Records() {
  std::lock_guard lock(Box().mutex);
  return {Box().records.begin(), Box().records.end()};
}

std::vector<nlohmann::json> Outbox::Records(const std::string& service) {
  std::lock_guard lock(Box().mutex);
  std::vector<nlohmann::json> out;
  for (auto& [s, r] : Box().records)
    if (s == service) out.push_back(r);
  return out;
}

void Outbox::Clear() {
  std::lock_guard lock(Box().mutex);
  Box().records.clear();
}

std::string Outbox::Mask(const std::string& secret) {
  if (secret.size() <= 8) return "***";
  return secret.substr(0, 4) + "***";
}

// ---------------------------------------------------------------- the device's side

namespace {

bool ConfiguredReachability(NetworkReachability& reachability) {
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
