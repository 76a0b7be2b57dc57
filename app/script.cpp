/*
 * Turns the text of a headless script into a list of timed events, or stops at the first line that
 * does not fit. Each line is split into words: the time first, then the action, then whatever that
 * action takes, and nothing may be left over. The runner walks the result with a single forward
 * index, so the list has to come out in time order.
 */
#include "app/script.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace heist::app {
namespace {

// The whole word must be a number: for "5s" stod uses 1 of 2 characters, so it is refused. Words
// that stod throws on, "inf" and "nan" all give false too.
bool ReadNumber(std::istringstream& in, double& out) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    return used == word.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// A word of the script as a message shows it: control bytes (which would drive the terminal)
// escaped, and a long word cut short.
std::string Shown(const std::string& word) {
  constexpr size_t kLongest = 40;
  std::string out;
  for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
    // Unsigned, so that bytes from 0x80 up (UTF-8 letters) do not turn negative, pass for control
    // bytes and index kHex out of range.
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      // Two hex digits from the high and low half of the byte: 0x1b becomes \x1b.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (word.size() > kLongest) out += "...";
  return out;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, const std::string& fileName,
                                                    std::string& error) {
  std::vector<ScriptEvent> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  double last = 0;
  // Reads `number` by reference, so the message names the line being parsed; events gathered so
  // far are dropped.
  auto fail = [&](const std::string& what) {
    error = fileName + ":" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so the numbers match the file.
    ++number;
    // Cuts at the first '#' anywhere, so a name cannot contain one.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string first;
    if (!(in >> first)) continue;
    ScriptEvent e;
    e.line = number;
    std::istringstream timeIn(first);
    if (!ReadNumber(timeIn, e.at) || e.at < 0)
      return fail("a line starts with a time in seconds >= 0, got '" + Shown(first) + "'");
    // Equal times pass: such events keep their order in the file.
    if (e.at < last) return fail("times must not go backwards (" + Shown(first) + " after " + std::to_string(last) + ")");
    last = e.at;
    std::string action;
    if (!(in >> action)) return fail("missing action after the time (down, move, up, press, pause, resume, key, quit)");
    // Sets e.x and e.y only once both numbers are good. One number alone is a fault even where the
    // point is optional.
    auto point = [&](bool optional) -> bool {
      double x, y;
      std::streampos mark = in.tellg();
      if (!ReadNumber(in, x)) {
        if (optional) {
          // Rewinds over a word that is no number, so "up abc" is reported by the check for
          // leftover words below. A bare "up" keeps x and y at 0.
          in.clear();
          in.seekg(mark);
          return true;
        }
        return false;
      }
      if (!ReadNumber(in, y)) return false;
      // Positions are floats: a larger number would read as an infinite position.
      const auto fits = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
      if (!fits(x) || !fits(y)) return false;
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
      return true;
    };
    if (action == "down" || action == "move") {
      e.kind = action == "down" ? ScriptEvent::Kind::PointerDown : ScriptEvent::Kind::PointerMove;
      if (!point(false)) return fail(action + " needs two numbers: X Y in pixels");
    } else if (action == "up") {
      e.kind = ScriptEvent::Kind::PointerUp;
      if (!point(true)) return fail("up takes no arguments or X Y in pixels");
    } else if (action == "press" || action == "key" || action == "keydown" || action == "keyup") {
      e.kind = action == "press"     ? ScriptEvent::Kind::Press
               : action == "key"     ? ScriptEvent::Kind::Key
               : action == "keydown" ? ScriptEvent::Kind::KeyDown
                                     : ScriptEvent::Kind::KeyUp;
      // One word only: a second one counts as leftover. Whether the name exists is not checked
      // here.
      if (!(in >> e.name)) return fail(action + " needs a name");
    } else if (action == "closead") {
      e.kind = ScriptEvent::Kind::CloseAd;
    } else if (action == "rate") {
      e.kind = ScriptEvent::Kind::Rate;
      if (!(in >> e.name) || (e.name != "rate" && e.name != "later" && e.name != "reject"))
        return fail("rate needs the answer: rate, later or reject");
    } else if (action == "pause") {
      e.kind = ScriptEvent::Kind::Pause;
    } else if (action == "resume") {
      e.kind = ScriptEvent::Kind::Resume;
    } else if (action == "quit") {
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown action '" + Shown(action) +
                  "' (down, move, up, press, pause, resume, key, keydown, keyup, closead, rate, quit)");
    }
    std::string extra;
    // Shared by every action, so "pause 3" fails here.
    if (in >> extra) return fail("unexpected '" + Shown(extra) + "' at the end of the line");
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace heist::app
