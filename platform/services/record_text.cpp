#include "platform/services/record_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace engine {

RecordText::RecordText(std::string& out) : out_(out) {
  out_.clear();
  // Room for a usual record from the first one on, so a longer one later rarely grows it.
  if (out_.capacity() < 512) out_.reserve(512);
}

void RecordText::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) return;
  if (!first_[depth_ - 1]) out_ += ',';
  first_[depth_ - 1] = false;
}

void RecordText::Open(char c) {
  Separate();
  out_ += c;
  if (depth_ < kMaxDepth) first_[depth_] = true;
  ++depth_;
}

void RecordText::Close(char c) {
  if (depth_ > 0) --depth_;
  out_ += c;
}

void RecordText::Key(std::string_view key) {
  String(key);
  out_ += ':';
  afterKey_ = true;
}

void RecordText::String(std::string_view text) {
  Separate();
  bool ascii = true;
  for (unsigned char c : text) ascii &= c < 0x80;
  if (!ascii) {
    // Bytes past ASCII must be checked as UTF-8 (and replaced when broken): the tree's own
    // writer does it, at the cost of a copy. Records of play are plain ASCII.
    out_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out_ += '"';
  for (char c : text) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out_ += escaped;
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
}

void RecordText::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
}

void RecordText::Int(int64_t value) {
  Separate();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void RecordText::Number(double value) {
  Separate();
  if (!std::isfinite(value)) {
    out_ += "null";
    return;
  }
  // The tree's writer's own shortest form ("0.5", "3.0", "1e+20"), so lines match it exactly.
  char digits[64];
  out_.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
}

void RecordText::Null() {
  Separate();
  out_ += "null";
}

}  // namespace engine
