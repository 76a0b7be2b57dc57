/*
 * Holds two process-wide stores, each behind its own mutex: the settings of the services, one JSON
 * section per service, and an outbox of the records sent to them. Settings text is parsed and
 * checked in full before it replaces the old settings. An outbox record is stamped with a time,
 * appended to its service's file when a directory is set, and kept in a bounded list in memory.
 */
#include "platform/services.h"

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/private_files.h"
#include "platform/services_check.h"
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

struct OutboxState {
  std::mutex mutex;
  std::string dir;
  std::deque<std::pair<std::string, nlohmann::json>> records;
};
OutboxState& Box() {
  static OutboxState s;
  return s;
}

// Accepts 1 to 64 letters, digits, underscores or hyphens. Dots and slashes fail, so a name cannot
// lead out of the outbox directory.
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
  // Sections are copied out whole and values compared recursively; a deep enough nest would
  // exhaust the stack there. Real settings are a few levels deep.
  bool tooDeep = false;
  const auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;  // drop the rest: only the verdict matters now
  };
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  nlohmann::json parsed = nlohmann::json::parse(text, limitDepth, false);
  // Tested before is_discarded, because the callback has dropped values by now and the result no
  // longer tells why.
  if (tooDeep) {
    error = "services file '" + path + "' nests values deeper than " + std::to_string(kMaxDepth) +
            " levels: see docs/services.md for the format";
    return false;
  }
  if (parsed.is_discarded()) {
    error = "services file '" + path + "' is not valid JSON: see docs/services.md for the format";
    return false;
  }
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
  // The stored settings change only after this last check, so a rejected file leaves the earlier
  // ones in force.
  if (!CheckServiceSections(parsed, "services file '" + path + "'", error)) return false;
  Set(std::move(parsed));
  return true;
}

void Services::Set(nlohmann::json config) {
  std::lock_guard lock(Config().mutex);
  // Replaces all sections at once; anything but an object leaves the settings empty.
  Config().config = config.is_object() ? std::move(config) : nlohmann::json::object();
}

void Services::SetSection(const std::string& service, nlohmann::json section) {
  std::lock_guard lock(Config().mutex);
  Config().config[service] = std::move(section);
}

// Returns a copy, so the caller can read it after the lock is gone. A missing section and one that
// is not an object both give an empty object.
nlohmann::json Services::Section(const std::string& service) {
  std::lock_guard lock(Config().mutex);
  auto it = Config().config.find(service);
  if (it == Config().config.end() || !it->is_object()) return nlohmann::json::object();
  return *it;
}

// With an empty directory, records are kept in memory only.
void Outbox::SetDirectory(const std::string& dataDir) {
  std::lock_guard lock(Box().mutex);
  Box().dir = dataDir;
}

const std::string& Outbox::Directory() { return Box().dir; }

void Outbox::Append(const std::string& service, nlohmann::json record, double simulatedTime) {
  if (!ValidServiceName(service)) return;  // the name becomes a file name
  nlohmann::json line = nlohmann::json::object();
  line["t"] = simulatedTime;
  // Fields are copied after the time, so a record with its own "t" overrides the stamp. A record
  // that is not an object leaves a line with the time alone.
  for (auto it = record.begin(); record.is_object() && it != record.end(); ++it) line[it.key()] = it.value();
  std::lock_guard lock(Box().mutex);
  if (!Box().dir.empty()) {
    const std::filesystem::path dir = std::filesystem::path(Box().dir) / "outbox";
    // What the stand-ins were sent (consent, identifiers): owner only, like the prefs.
    std::error_code ec;
    // When the directory cannot be made, the file is skipped but the record still reaches the list
    // in memory.
    if (CreatePrivateDirectories(dir, ec))
      AppendPrivateFile((dir / (service + ".jsonl")).string(),
                        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
  }
  Box().records.emplace_back(service, std::move(line));
  // The 257th record pushes out the oldest, whichever service it belongs to, so a busy service can
  // displace the records of a quiet one.
  if (Box().records.size() > kRecordsKept) Box().records.pop_front();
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

// Empties only the list in memory; lines already written to files stay.
void Outbox::Clear() {
  std::lock_guard lock(Box().mutex);
  Box().records.clear();
}

std::string Outbox::Mask(const std::string& secret) {
  // Showing four characters of a short secret would give away half of it or more, so up to eight
  // are hidden whole; "abcdefghi" becomes "abcd***".
  if (secret.size() <= 8) return "***";
  return secret.substr(0, 4) + "***";
}

}  // namespace engine
