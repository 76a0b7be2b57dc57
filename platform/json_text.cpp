#include "platform/json_text.h"

namespace engine {

#ifndef __EMSCRIPTEN__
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
#endif

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error) {
#ifdef __EMSCRIPTEN__
  // The browser build catches no exceptions: a throw would end the page. The same checks without
  // one: values too deep are dropped as they are read and the text refused; a syntax fault leaves
  // a discarded value (without the parser's own words for it).
  bool tooDeep = false;
  const auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth <= kMaxJsonDepth) return true;
    tooDeep = true;
    return false;
  };
  nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), limitDepth, false);
  if (tooDeep) {
    error = "nests values deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } else if (parsed.is_discarded()) {
    error = "is not valid JSON";
  } else {
    return parsed;
  }
  return std::nullopt;
#else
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
#endif
}

}  // namespace engine
