#pragma once
// Parsing JSON that comes from outside the program (authored files, the data directory, service
// answers). Every reader goes through here, so each gets the same depth limit and turns every
// kind of fault into a sentence rather than an exception it forgot to catch.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Values nested deeper than this are refused. Copying, comparing or walking a parsed value
/// recurses, so a deep enough nest would exhaust the stack; real files are a few levels deep.
inline constexpr int kMaxJsonDepth = 64;

/// Parses `text`. On a fault returns nullopt and sets `error` to what is wrong, worded to follow
/// the file's name: "is not valid JSON (syntax error ... at line 3, column 7 ...)",
/// "is not valid JSON (number overflow parsing '1e400')" or "nests values deeper than 64 levels".
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);

}  // namespace engine
