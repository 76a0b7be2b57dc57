/*
 * Keeps one Client per API key and appends a record to the outbox for each new handle, connection,
 * consent change and event. SendEvent decides from the client's key validity, connection and
 * consent whether an event counts as accepted, and records it either way.
 */
#include "platform/services/tenjin.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/services/async_work.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace engine::tenjin {
namespace {

using nlohmann::json;

constexpr const char* kService = "tenjin";

// The map owns the clients. Each sits behind a unique_ptr, so adding keys leaves the pointers
// handed out earlier valid.
WorldStatic<std::map<std::string, std::unique_ptr<Client>>> g_clients;

}  // namespace

bool IsValidApiKey(const std::string& apiKey) {
  if (apiKey.size() != 32) return false;
  for (char c : apiKey)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Validates the member, since the parameter has been moved from. This depends on apiKey_ being
// declared before keyValid_.
Client::Client(std::string apiKey) : apiKey_(std::move(apiKey)), keyValid_(IsValidApiKey(apiKey_)) {}

Client* Client::ForApiKey(const std::string& apiKey) {
  auto& clients = *g_clients;
  // operator[] makes an empty slot for a new key, so GetInstance is recorded only on the first
  // request.
  auto& slot = clients[apiKey];
  if (!slot) {
    slot = std::make_unique<Client>(apiKey);
    Outbox::Append(kService, {{"call", "GetInstance"}, {"apiKey", Outbox::Mask(apiKey)}, {"keyValid", slot->keyValid_}},
                   AsyncWork::SimulatedTime());
  }
  return slot.get();
}

void Client::Connect() {
  connected_ = true;
  ++connectCount_;
  Outbox::Append(kService, {{"call", "Connect"}, {"apiKey", Outbox::Mask(apiKey_)}, {"optedIn", optedIn_}},
                 AsyncWork::SimulatedTime());
}

void Client::OptIn() {
  optedIn_ = true;
  Outbox::Append(kService, {{"call", "OptIn"}, {"apiKey", Outbox::Mask(apiKey_)}}, AsyncWork::SimulatedTime());
}

void Client::OptOut() {
  optedIn_ = false;
  Outbox::Append(kService, {{"call", "OptOut"}, {"apiKey", Outbox::Mask(apiKey_)}}, AsyncWork::SimulatedTime());
}

void Client::SendEvent(const std::string& name, const std::string& value) {
  // The first failing test gives the reason: an invalid key on an unconnected client is recorded
  // as "invalid api key".
  const char* refused = !keyValid_    ? "invalid api key"
                        : !connected_ ? "not connected"
                        : !optedIn_   ? "opted out"
                                      : nullptr;
  json record = {{"call", "SendEvent"},
                 {"apiKey", Outbox::Mask(apiKey_)},
                 {"name", name},
                 {"value", value},
                 {"accepted", refused == nullptr}};
  if (refused) record["refused"] = refused;
  Outbox::Append(kService, std::move(record), AsyncWork::SimulatedTime());
}

}  // namespace engine::tenjin
