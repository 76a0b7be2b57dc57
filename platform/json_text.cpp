#include "platform/json_text.h"

namespace engine {

namespace {
struct TooDeep {};

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
std::string Detail(const char* what) {
  std::string text = what;
  if (!text.empty() && text[0] == '[') {
    const size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}
}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error) {
  // Stops at the first value too deep: the rest need not be read, nor held.
  const auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limitDepth);
  } catch (const TooDeep&) {
    error = "nests values deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } catch (const nlohmann::json::exception& e) {
    // Syntax faults and numbers beyond a double's range alike.
    error = "is not valid JSON (" + Detail(e.what()) + ")";
  }
  return std::nullopt;
}

}  // namespace engine
