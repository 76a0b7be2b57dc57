#pragma once
// Writes an outbox record's line straight into a reused text, byte for byte as the outbox writes
// a record built as a JSON tree: no tree, so a record sent in play takes no memory. Keys are
// written as given: an object's keys must come in sorted order, as a tree keeps them.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class RecordText {
 public:
  /// Clears `out` (its room is kept) and writes into it.
  explicit RecordText(std::string& out);

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);
  void String(std::string_view text);
  void Bool(bool value);
  void Int(int64_t value);
  /// Not finite: null, as a tree's dump writes it.
  void Number(double value);
  void Null();

  /// A value of the types records hold; a float is written as the tree holds it, as a double.
  void Value(std::string_view v) { String(v); }
  void Value(const char* v) { String(v); }
  void Value(const std::string& v) { String(v); }
  void Value(bool v) { Bool(v); }
  void Value(int32_t v) { Int(v); }
  void Value(int64_t v) { Int(v); }
  void Value(float v) { Number(static_cast<double>(v)); }
  void Value(double v) { Number(v); }

  template <class T>
  void Field(std::string_view key, const T& value) {
    Key(key);
    Value(value);
  }

 private:

  void Open(char c);
  void Close(char c);
  void Separate();  // the comma before a value or key that is not its container's first

  static constexpr int kMaxDepth = 16;
  std::string& out_;
  bool first_[kMaxDepth] = {};
  int depth_ = 0;
  bool afterKey_ = false;
};

}  // namespace engine
