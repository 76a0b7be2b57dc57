#pragma once
// Checks the sections of the services file that the service stand-ins read, so that a typo or a
// value out of range is reported instead of silently falling back to "everything works".
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// Checks "firebase", "remoteConfig", "facebook", "tenjin", "ironsource" and "network" in
/// `config` (other sections belong to other parts and are left alone). On the first fault
/// returns false and sets `error`: "<source>: <section.field> <what is wrong>; see
/// docs/services.md".
bool CheckServiceSections(const nlohmann::json& config, const std::string& source, std::string& error);

}  // namespace engine
