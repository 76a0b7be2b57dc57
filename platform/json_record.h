#pragma once
// JSON into records by field name. A record lists its fields once, in a member template:
//
//   struct Answer {
//     std::string status;
//     float delay = 1;
//     template <class V> void VisitFields(V& v) { v("status", status); v("delay", delay); }
//   };
//
// Fields absent from the JSON keep the values the record already holds (its defaults); names
// the record does not know are ignored. A field of the wrong type is an error naming its path.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/math.h"

namespace engine {

namespace detail {
struct AnyFieldVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};
}  // namespace detail

template <class T>
concept JsonRecordType = requires(T& t, detail::AnyFieldVisitor& v) {
  t.VisitFields(v);
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

class JsonReader;

struct FieldNames {
  std::vector<std::string> names;
  template <class F>
  void operator()(const char* name, F&) {
    names.emplace_back(name);
  }
};

struct FieldReader {
  JsonReader& reader;
  const nlohmann::json& object;
  const std::string& path;
  template <class F>
  void operator()(const char* name, F& field);
};

class JsonReader {
 public:
  JsonReader(std::string* error, bool strict) : error_(error), strict_(strict) {}
  bool ok() const { return ok_; }

  template <class T>
  void Read(const nlohmann::json& j, T& out, const std::string& path) {
    if (!ok_) return;
    if constexpr (std::is_same_v<T, std::string>) {
      // Services often send numbers where a record keeps text (coordinates, ids); authored
      // (strict) files must say what they mean.
      if (j.is_string())
        out = j.get<std::string>();
      else if (!strict_ && (j.is_number() || j.is_boolean()))
        out = j.dump();
      else
        Fail(path, "a text");
    } else if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean())
        out = j.get<bool>();
      else
        Fail(path, "true or false");
    } else if constexpr (std::is_integral_v<T>) {
      if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
          Fail(path, "an integer in range");
        else
          out = static_cast<T>(v);
      } else {
        Fail(path, "an integer");
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      if (j.is_number())
        out = j.get<T>();
      else
        Fail(path, "a number");
    } else if constexpr (std::is_same_v<T, Color>) {
      ReadColor(j, out, path);
    } else if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      U raw = static_cast<U>(out);
      Read(j, raw, path);
      if (ok_) out = static_cast<T>(raw);
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) {
        Fail(path, "a list");
        return;
      }
      T list;
      for (size_t i = 0; i < j.size() && ok_; ++i) {
        typename T::value_type item{};
        Read(j[i], item, path + "[" + std::to_string(i) + "]");
        list.push_back(std::move(item));
      }
      if (ok_) out = std::move(list);
    } else if constexpr (IsOptional<T>::value) {
      if (j.is_null()) {
        out.reset();
        return;
      }
      typename T::value_type value{};
      if (out) value = *out;
      Read(j, value, path);
      if (ok_) out = std::move(value);
    } else {
      static_assert(JsonRecordType<T>, "a record needs VisitFields");
      ReadRecord(j, out, path);
    }
  }

  template <class T>
  void ReadRecord(const nlohmann::json& j, T& record, const std::string& path) {
    if (!j.is_object()) {
      Fail(path, "an object");
      return;
    }
    FieldReader visitor{*this, j, path};
    record.VisitFields(visitor);
    if (ok_ && strict_) {
      FieldNames known;
      record.VisitFields(known);
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(known.names.begin(), known.names.end(), it.key()) == known.names.end()) {
          ok_ = false;
          const std::string full = path.empty() ? it.key() : path + "." + it.key();
          if (error_) *error_ = "field \"" + full + "\" is not known (misspelt?)";
          return;
        }
      }
    }
  }

 private:
  // A colour is {"r","g","b","a"} (components 0..1, alpha 1 when absent) or "#RRGGBBAA".
  void ReadColor(const nlohmann::json& j, Color& out, const std::string& path) {
    if (j.is_string()) {
      const std::string text = j.get<std::string>();
      if (text.size() == 9 && text[0] == '#' &&
          text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
        out = Color(((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                    (v & 0xff) / 255.0f);
      } else {
        Fail(path, "a colour \"#RRGGBBAA\"");
      }
      return;
    }
    if (!j.is_object()) {
      Fail(path, "a colour object {r, g, b, a} or \"#RRGGBBAA\"");
      return;
    }
    Color c(0, 0, 0, 1);
    const char* names[] = {"r", "g", "b", "a"};
    float* parts[] = {&c.r, &c.g, &c.b, &c.a};
    for (int i = 0; i < 4 && ok_; ++i)
      if (auto it = j.find(names[i]); it != j.end()) Read(*it, *parts[i], path + "." + names[i]);
    if (ok_) out = c;
  }

  void Fail(const std::string& path, const char* expected) {
    ok_ = false;
    if (error_) *error_ = "field \"" + (path.empty() ? std::string("(root)") : path) + "\" must be " + expected;
  }
  std::string* error_;
  bool strict_;
  bool ok_ = true;
};

template <class F>
void FieldReader::operator()(const char* name, F& field) {
  auto it = object.find(name);
  if (it == object.end()) return;
  reader.Read(*it, field, path.empty() ? std::string(name) : path + "." + name);
}

}  // namespace detail

/// Fills `record` from a parsed JSON object. On a type fault returns false, sets `error` to
/// "field \"a.b\" must be ..." and leaves the record partly filled.
/// With `strict`, a name the record does not know is an error too, and text fields take only text (authored files,
/// where a misspelt field would otherwise keep its default unnoticed).
template <class T>
bool FromJson(const nlohmann::json& json, T& record, std::string* error = nullptr, bool strict = false) {
  detail::JsonReader reader(error, strict);
  reader.ReadRecord(json, record, "");
  return reader.ok();
}

/// Parses `text` and fills `record`. Text that is not a JSON object yields false ("not a JSON
/// object" in `error`); so does a field of the wrong type.
template <class T>
bool FromJsonText(const std::string& text, T& record, std::string* error = nullptr) {
  std::string fault;
  const std::optional<nlohmann::json> parsed = ParseJson(text, fault);
  if (!parsed || !parsed->is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  return FromJson(*parsed, record, error);
}

/// The record parsed from `text`, or nullopt (invalid JSON, not an object, a field of the wrong
/// type). Fields missing from the text keep the defaults of a value-initialised T.
template <class T>
std::optional<T> FromJsonText(const std::string& text) {
  T record{};
  if (!FromJsonText(text, record)) return std::nullopt;
  return record;
}

}  // namespace engine
