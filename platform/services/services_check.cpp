/*
 * Validates a parsed JSON configuration and stops at the first fault, leaving its message in
 * `error`. Section names are checked first, so a misspelt section is reported before any field is
 * looked at. Most sections then go through Checker::CheckFields with a table of accepted names and
 * kinds. Only fields that are present are tested, so leaving one out is not a fault. The extra
 * tests after CheckFields rely on it having proved the type, because reading a number as a string
 * would throw.
 */
#include "platform/services/services_check.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <vector>

#include "platform/device.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/services/firebase.h"

namespace engine {
namespace {

using nlohmann::json;

enum class Kind { Seconds, Share, Text, Object, Values };

// One accepted field of a section. `choices` matters only for Kind::Text; CheckFields ignores it
// for the other kinds.
struct Field {
  const char* name;
  Kind kind;
  std::vector<std::string> choices = {};  // for texts: the accepted values; empty: any text
};

// Carries the source label and the caller's error string through the checks. `error` is a
// reference, so a Checker must not outlive the string it was built with.
struct Checker {
  std::string source;
  std::string& error;

  // Returns false in every case, so that a check can record its message and leave with a single
  // `return Fail(...)`.
  bool Fail(const std::string& where, const std::string& what) {
    error = source + ": " + where + " " + what + "; see docs/services.md";
    return false;
  }

  // Walks the fields found in the section, not the table. An empty section therefore passes, and a
  // missing field is not reported. `section` has to be an object, since it.key() throws for an
  // array.
  bool CheckFields(const json& section, const std::string& where, const std::vector<Field>& fields) {
    for (auto it = section.begin(); it != section.end(); ++it) {
      const std::string path = where + "." + it.key();
      const Field* field = nullptr;
      for (const Field& f : fields)
        if (it.key() == f.name) field = &f;
      // An unknown name is a fault in itself; the message lists the whole table so that the right
      // spelling can be picked from it.
      if (!field) {
        std::string known;
        for (const Field& f : fields) known += (known.empty() ? "" : ", ") + std::string(f.name);
        return Fail(path, "is not a known field (known: " + known + ")");
      }
      const json& v = it.value();
      switch (field->kind) {
        case Kind::Seconds:
          // The type test has to come first: get<double>() throws on a string, and the short
          // circuit prevents that call.
          if (!v.is_number() || v.get<double>() < 0) return Fail(path, "must be a number of seconds, 0 or more");
          break;
        case Kind::Share:
          // Both ends are accepted: 0 and 1 pass, while 1.5 and -0.1 are refused.
          if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
            return Fail(path, "must be a number from 0 to 1");
          break;
        case Kind::Text:
          if (!v.is_string()) return Fail(path, "must be a text");
          // The comparison is exact, letter case included, so "Success" does not match "success".
          // The same loop builds the list for the message.
          if (!field->choices.empty()) {
            bool ok = false;
            std::string list;
            for (const std::string& c : field->choices) {
              ok = ok || v.get<std::string>() == c;
              list += (list.empty() ? "" : ", ") + c;
            }
            if (!ok) return Fail(path, "is \"" + v.get<std::string>() + "\"; use one of " + list);
          }
          break;
        // Only the shape is tested here. The fields inside need a CheckFields call of their own,
        // as the ironsource formats get.
        case Kind::Object:
          if (!v.is_object()) return Fail(path, "must be an object");
          break;
        case Kind::Values:
          if (!v.is_object()) return Fail(path, "must be an object of names and values");
          // The names are free, but the values must be flat: null, an array or a nested object is
          // refused, with its name added to the path.
          for (auto value = v.begin(); value != v.end(); ++value)
            if (!(value->is_number() || value->is_string() || value->is_boolean()))
              return Fail(path + "." + value.key(), "must be a number, a text or a boolean");
          break;
      }
    }
    return true;
  }
};

std::vector<Field> AdFormat(bool rewarded) {
  std::vector<Field> fields = {{"fillRate", Kind::Share},
                               {"loadSeconds", Kind::Seconds},
                               {"showFailRate", Kind::Share},
                               {"closeAfterSeconds", Kind::Seconds}};
  // These three belong to the rewarded table alone, so "retrySeconds" under "banner" is refused as
  // an unknown field.
  if (rewarded) {
    fields.push_back({"rewardNotice", Kind::Text, {"beforeClose", "afterClose", "none"}});
    fields.push_back({"rewardNoticeDelay", Kind::Seconds});
    fields.push_back({"retrySeconds", Kind::Seconds});
  }
  return fields;
}

}  // namespace

namespace {

// The sections the stand-ins read.
const char* const kSections[] = {"firebase", "remoteConfig", "facebook", "tenjin",      "ironsource",
                                 "network",  "ratebox",      "device",   "geolocation", "gameService"};

// Edits between two names, letters compared without case.
size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit-distance table is enough. After pass i, row[j] is the cost of turning the
  // first i letters of `a` into the first j of `b`; the starting row is j insertions from an empty
  // text.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous row's value for j - 1, which the loop has overwritten by the time the
    // replacement cost needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The cast is needed because tolower is undefined for negative char values other than EOF,
      // which non-ASCII bytes can give.
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of dropping a letter of `a`, inserting one of `b`, or replacing (free when
      // the letters match). Two swapped neighbours cost 2: "netwrok" is at distance 2 from
      // "network".
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

bool CheckServiceSections(const json& config, const std::string& source, std::string& error) {
  if (!config.is_object()) {
    error = source + ": must hold one JSON object with a section per service; see docs/services.md";
    return false;
  }
  // A section name a letter or two off a stand-in's would be ignored as a whole, as a misspelt
  // field would not be: refused. Other names may belong to other tools, and are only noted.
  for (auto it = config.begin(); it != config.end(); ++it) {
    const std::string& name = it.key();
    // The exact match is case-sensitive while Distance is not. "Firebase" therefore fails here,
    // gets distance 0 below and is refused with "firebase" suggested.
    if (std::find(std::begin(kSections), std::end(kSections), name) != std::end(kSections)) continue;
    // The first known name within two edits is suggested, in table order, which need not be the
    // closest one.
    for (const char* known : kSections) {
      if (Distance(name, known) <= 2) {
        error = source + ": section \"" + name + "\" is not known; did you mean \"" + known + "\"? see docs/services.md";
        return false;
      }
    }
    Log::Warning(source + ": section \"" + name + "\" is read by none of the stand-ins");
  }
  Checker check{source, error};
  // Null when the section is absent or is not an object, and its field checks are then skipped.
  // The pointer leads into `config`, so it holds only while `config` is unchanged.
  auto section = [&](const char* name) -> const json* {
    auto it = config.find(name);
    return it != config.end() && it->is_object() ? &*it : nullptr;
  };

  if (const json* s = section("firebase")) {
    // The status has no choices in the table, because ParseDependencyStatus below decides which
    // names are accepted.
    if (!check.CheckFields(*s, "firebase", {{"dependencyStatus", Kind::Text}, {"dependencyDelay", Kind::Seconds}}))
      return false;
    firebase::DependencyStatus status;
    if (auto it = s->find("dependencyStatus");
        it != s->end() && !firebase::ParseDependencyStatus(it->get<std::string>(), status))
      return check.Fail("firebase.dependencyStatus",
                        "is \"" + it->get<std::string>() +
                            "\"; use Available, Disabled, Invalid, Missing, Permission, UpdateRequired, Updating or "
                            "Other");
  }
  if (const json* s = section("remoteConfig")) {
    if (!check.CheckFields(*s, "remoteConfig",
                           {{"values", Kind::Values},
                            {"fetchOutcome",
                             Kind::Text,
                             {"success", "invalid", "throttled", "error", "pending", "cancelled", "faulted"}},
                            {"fetchDelay", Kind::Seconds},
                            {"throttleSeconds", Kind::Seconds}}))
      return false;
  }
  if (const json* s = section("facebook")) {
    if (!check.CheckFields(
            *s, "facebook",
            {{"initOutcome", Kind::Text, {"success", "fail"}}, {"initDelay", Kind::Seconds}, {"appId", Kind::Text}}))
      return false;
  }
  if (const json* s = section("tenjin")) {
    if (!check.CheckFields(*s, "tenjin", {{"apiKey", Kind::Text}})) return false;
  }
  if (const json* s = section("ironsource")) {
    if (!check.CheckFields(*s, "ironsource",
                           {{"banner", Kind::Object}, {"interstitial", Kind::Object}, {"rewarded", Kind::Object}}))
      return false;
    // Each format present is checked against its own table. The call above has proved that these
    // entries are objects.
    for (const char* format : {"banner", "interstitial", "rewarded"})
      if (auto it = s->find(format); it != s->end())
        if (!check.CheckFields(*it, std::string("ironsource.") + format, AdFormat(std::string(format) == "rewarded")))
          return false;
  }
  if (const json* s = section("network")) {
    // This section does not go through CheckFields, so the string test is made here before
    // get<std::string>(), and other names in the section are not refused.
    if (auto it = s->find("reachability"); it != s->end()) {
      NetworkReachability r;
      if (!it->is_string() || !Device::ParseReachability(it->get<std::string>(), r))
        return check.Fail("network.reachability",
                          "must be NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork");
    }
  }
  if (const json* s = section("ratebox"))
    if (!check.CheckFields(*s, "ratebox", {{"answer", Kind::Text, {"rate", "later", "reject", "none"}}})) return false;
  if (const json* s = section("device"))
    if (!check.CheckFields(*s, "device", {{"applicationIdentifier", Kind::Text}})) return false;
  if (const json* s = section("gameService"))
    if (!check.CheckFields(*s, "gameService", {{"signIn", Kind::Text, {"success", "failure", "cancelled"}}}))
      return false;
  if (const json* s = section("geolocation")) {
    if (!check.CheckFields(*s, "geolocation", {{"url", Kind::Text}})) return false;
    // CheckFields has just proved that a present url is a string; only its form is left to test.
    if (auto it = s->find("url"); it != s->end() && !Web::IsWebAddress(it->get<std::string>()))
      return check.Fail("geolocation.url", "must be an http(s) web address");
  }
  return true;
}

}  // namespace engine
