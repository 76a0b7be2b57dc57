// Every screen at phone and tablet sizes, frame by frame through its entrance, read from the
// interface dump: no two visible texts or buttons overlap, nothing to read or press leaves the safe
// area, no instruction covers the thief it talks about, and every text reads on what is under it.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/studio/screen_preview.h"
#include "support/run_command.h"

namespace {

using nlohmann::json;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float xMax() const { return x + w; }
  float yMax() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
};

Box BoxOf(const json& a) {
  if (!a.is_array() || a.size() != 4) return {};
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
}

// Overlap of two boxes in pixels along each axis (negative: apart).
float OverlapX(const Box& a, const Box& b) { return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x); }
float OverlapY(const Box& a, const Box& b) { return std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y); }
bool Overlap(const Box& a, const Box& b, float slack) { return OverlapX(a, b) > slack && OverlapY(a, b) > slack; }
bool Inside(const Box& inner, const Box& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
         inner.yMax() <= outer.yMax() + slack;
}

Box Intersect(const Box& a, const Box& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  return {x0, y0, std::max(0.0f, std::min(a.xMax(), b.xMax()) - x0), std::max(0.0f, std::min(a.yMax(), b.yMax()) - y0)};
}

// What of a widget shows: its rectangle (a text's ink) cut by its mask.
Box Shown(const json& w, const char* field) {
  const Box b = BoxOf(w[field]);
  return w.contains("clip") ? Intersect(b, BoxOf(w["clip"])) : b;
}

bool IsText(const json& w) {
  const std::string k = w["kind"];
  return k == "text" || k == "label" || k == "overlay-text";
}

// WCAG 2's relative luminance and contrast ratio.
double Luminance(const json& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c[0].get<double>()) + 0.7152 * channel(c[1].get<double>()) +
         0.0722 * channel(c[2].get<double>());
}
double Contrast(const json& a, const json& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Size {
  int w, h;
};
const Size kSizes[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}, {540, 960}};

// The faults of one frame, as lines a reviewer can act on.
std::vector<std::string> FrameFaults(const json& frame) {
  std::vector<std::string> faults;
  const json& widgets = frame["widgets"];
  const Box safe = BoxOf(frame["safe"]);
  const float px = frame["screen"][0].get<float>() / 1080.0f;  // one reference unit in pixels
  // A text is seen unless an opaque picture drawn after it hides all of it.
  std::vector<size_t> seen;
  for (size_t i = 0; i < widgets.size(); ++i) {
    const json& w = widgets[i];
    if (!IsText(w) || w["opacity"].get<float>() < 0.05f) continue;
    const Box ink = Shown(w, "ink");
    if (ink.empty()) continue;
    bool hidden = false;
    for (size_t j = i + 1; j < widgets.size() && !hidden; ++j) {
      const json& o = widgets[j];
      const std::string k = o["kind"];
      hidden = (k == "image" || k == "button" || k == "overlay") && o["opacity"].get<float>() >= 0.9f &&
               Inside(ink, BoxOf(o["rect"]), 0);
    }
    if (!hidden) seen.push_back(i);
  }
  const Box thief = BoxOf(frame["thief"]);
  for (size_t a = 0; a < seen.size(); ++a) {
    const json& wa = widgets[seen[a]];
    const Box ia = Shown(wa, "ink");
    for (size_t b = a + 1; b < seen.size(); ++b) {
      const json& wb = widgets[seen[b]];
      if (Overlap(ia, Shown(wb, "ink"), 2 * px))
        faults.push_back("texts overlap: '" + wa["text"].get<std::string>() + "' (" + wa["name"].get<std::string>() +
                         ") and '" + wb["text"].get<std::string>() + "' (" + wb["name"].get<std::string>() + ")");
    }
    if (!wa["sliding"].get<bool>() && !Inside(ia, safe, 1))
      faults.push_back("text leaves the safe area: '" + wa["text"].get<std::string>() + "' (" +
                       wa["name"].get<std::string>() + ")");
    const std::string name = wa["name"];
    if (!thief.empty() && name.find("Tuto") != std::string::npos && Overlap(ia, thief, 0))
      faults.push_back("instruction covers the thief: '" + wa["text"].get<std::string>() + "'");
    // Contrast with the picture under the text's middle, when there is one (not the open scene):
    // 3:1 for large text (bold from 18.7 CSS px; a phone is some 412 CSS px wide, a tablet 768),
    // 4.5:1 below that.
    if (!wa.contains("color") || wa["opacity"].get<float>() < 0.9f) continue;
    // The fills under the text's middle, top first, down to an opaque one; see-through ones are
    // laid over it in turn. Over a picture (not a plain fill) or the open scene nothing is checked.
    const float cx = ia.x + ia.w * 0.5f, cy = ia.y + ia.h * 0.5f;
    std::vector<const json*> layers;
    bool opaque = false;
    for (size_t j = seen[a]; j-- > 0 && !opaque;) {
      const json& o = widgets[j];
      const std::string k = o["kind"];
      if ((k != "image" && k != "button" && k != "overlay") || !o.contains("color")) continue;
      const Box under = Shown(o, "rect");
      if (cx < under.x || cx > under.xMax() || cy < under.y || cy > under.yMax()) continue;
      if (o.contains("sprite") && o["sprite"] != "rounded" && o["sprite"] != "band") {
        layers.clear();
        break;
      }
      layers.push_back(&o);
      opaque = o["opacity"].get<float>() >= 0.98f;
    }
    if (!opaque) continue;
    json back = (*layers.back())["color"];
    for (size_t l = layers.size() - 1; l-- > 0;) {
      const float alpha = (*layers[l])["opacity"].get<float>();
      for (int ch = 0; ch < 3; ++ch)
        back[ch] = back[ch].get<double>() * (1 - alpha) + (*layers[l])["color"][ch].get<double>() * alpha;
    }
    const float width = frame["screen"][0].get<float>();
    const float cssPixels = width / (width > 1200 ? 768.0f : 412.0f);
    const bool large = wa.value("size", 0.0f) / cssPixels >= 18.7f;
    const double ratio = Contrast(wa["color"], back);
    if (ratio < (large ? 3.0 : 4.5))
      faults.push_back("text of low contrast (" + std::to_string(ratio).substr(0, 4) + ":1): '" +
                       wa["text"].get<std::string>() + "' (" + name + ")");
  }
  // Two buttons of one screen on top of each other (neither inside the other): a tap would be a guess.
  std::vector<const json*> buttons;
  for (const json& w : widgets)
    if ((w["kind"] == "button" || w["kind"] == "overlay-button") && w["opacity"].get<float>() >= 0.05f)
      buttons.push_back(&w);
  for (size_t a = 0; a < buttons.size(); ++a)
    for (size_t b = a + 1; b < buttons.size(); ++b) {
      const json& wa = *buttons[a];
      const json& wb = *buttons[b];
      const std::string na = wa["name"], nb = wb["name"];
      if (wa["screen"] != wb["screen"] || na.rfind(nb + "/", 0) == 0 || nb.rfind(na + "/", 0) == 0) continue;
      if (Overlap(Shown(wa, "rect"), Shown(wb, "rect"), 2 * px))
        faults.push_back("buttons overlap: " + na + " and " + nb);
    }
  for (const json& w : widgets) {
    const std::string k = w["kind"];
    if ((k != "button" && k != "overlay-button") || w["sliding"].get<bool>() || w["opacity"].get<float>() < 0.05f)
      continue;
    const Box shown = Shown(w, "rect");
    if (shown.empty()) continue;
    if (!Inside(shown, safe, 1)) faults.push_back("button leaves the safe area: " + w["name"].get<std::string>());
    const std::string name = w["name"];
    if (!thief.empty() && name.find("Tuto") != std::string::npos && Overlap(shown, thief, 0))
      faults.push_back("instruction covers the thief: " + name);
  }
  return faults;
}

struct RunFaults {
  int code = -1;
  int frames = 0;
  std::vector<std::string> faults;  // "at frame N: ..." (the first frame of each kind of fault)
};

// `screen` empty: a first start, from the loading curtain to the tutorial's menu and its thief.
RunFaults CheckScreen(const std::string& screen, Size size, const std::filesystem::path& dir) {
  RunFaults r;
  const std::string tag =
      (screen.empty() ? "first-start" : screen) + "-" + std::to_string(size.w) + "x" + std::to_string(size.h);
  const std::filesystem::path dump = dir / (tag + ".jsonl");
  std::filesystem::remove_all(dir / tag);
  const std::string command = "'" + std::string(HEIST_BINARY) + "' --headless " +
                              (screen.empty() ? std::string("--seconds 6") : "--screen " + screen) + " --size " +
                              std::to_string(size.w) + "x" + std::to_string(size.h) + " --data-dir '" +
                              (dir / tag).string() + "' --ui-dump '" + dump.string() + "' 2>&1";
  r.code = heist::test::RunCommand(command).code;
  std::ifstream in(dump);
  std::vector<std::string> kinds;  // each fault once, at its first frame
  for (std::string line; std::getline(in, line);) {
    const json frame = json::parse(line);
    ++r.frames;
    for (const std::string& fault : FrameFaults(frame)) {
      if (std::find(kinds.begin(), kinds.end(), fault) != kinds.end()) continue;
      kinds.push_back(fault);
      r.faults.push_back(tag + " at frame " + std::to_string(frame["frame"].get<int>()) + ": " + fault);
    }
  }
  return r;
}

class ScreenLayout : public testing::TestWithParam<std::string> {};

TEST_P(ScreenLayout, NoOverlapNoClippingAtEverySize) {
  const std::string screen = GetParam();
  const auto dir = std::filesystem::path(HEIST_ARTEFACT_DIR) / "ui-dump";
  std::filesystem::create_directories(dir);
  std::vector<std::future<RunFaults>> runs;
  for (const Size& s : kSizes) runs.push_back(std::async(std::launch::async, CheckScreen, screen, s, dir));
  for (size_t i = 0; i < runs.size(); ++i) {
    const RunFaults r = runs[i].get();
    const std::string size = std::to_string(kSizes[i].w) + "x" + std::to_string(kSizes[i].h);
    ASSERT_EQ(r.code, 0) << screen << " at " << size;
    // The screen has opened and settled: well past the start-up.
    EXPECT_GT(r.frames, 120) << screen << " at " << size;
    std::ostringstream all;
    for (const std::string& f : r.faults) all << "\n  " << f;
    EXPECT_TRUE(r.faults.empty()) << all.str();
  }
}

// The values are the --screen names; "" is a first start (the tutorial's menu and its hint).
std::vector<std::string> Runs() {
  std::vector<std::string> runs = heist::app::PreviewScreenNames();
  runs.push_back("");
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param.empty() ? "first_start" : info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The checks themselves, on frames made by hand: each fault is caught and a clean frame passes.
TEST(ScreenLayoutChecks, EachFaultIsCaught) {
  auto frame = [](json widgets, json thief = nullptr) {
    return json{
        {"frame", 1}, {"screen", {1080, 1920}}, {"safe", {0, 0, 1080, 1920}}, {"thief", thief}, {"widgets", widgets}};
  };
  auto text = [](const std::string& name, const std::string& t, json ink) {
    return json{{"name", name}, {"kind", "text"}, {"text", t},       {"ink", ink},
                {"rect", ink},  {"opacity", 1},   {"sliding", false}};
  };
  auto image = [](json rect, float opacity) {
    return json{{"name", "Panel"}, {"kind", "image"}, {"rect", rect}, {"opacity", opacity}, {"sliding", false}};
  };
  auto coloured = [](json w, json c) {
    w["color"] = c;
    w["size"] = 40;
    return w;
  };
  struct Case {
    const char* what;
    json frame;
    const char* fault;  // the start of the one fault expected, or null for none
  };
  const Case cases[] = {
      {"apart", frame({text("A", "ONE", {100, 100, 200, 50}), text("B", "TWO", {100, 200, 200, 50})}), nullptr},
      {"overlapping", frame({text("A", "ONE", {100, 100, 200, 50}), text("B", "TWO", {150, 120, 200, 50})}),
       "texts overlap"},
      {"the lower one hidden under an opaque panel",
       frame({text("A", "ONE", {100, 100, 200, 50}), image({0, 0, 1080, 1920}, 1),
              text("B", "TWO", {150, 120, 200, 50})}),
       nullptr},
      {"under a see-through shade",
       frame({text("A", "ONE", {100, 100, 200, 50}), image({0, 0, 1080, 1920}, 0.5f),
              text("B", "TWO", {150, 120, 200, 50})}),
       "texts overlap"},
      {"off the safe area", frame({text("A", "ONE", {-20, 100, 200, 50})}), "text leaves the safe area"},
      {"a hint on the thief", frame({text("InGame/TutoMove/Text", "GO", {400, 900, 300, 80})}, {500, 850, 80, 160}),
       "instruction covers the thief"},
      {"a hint beside the thief", frame({text("InGame/TutoMove/Text", "GO", {400, 500, 300, 80})}, {500, 850, 80, 160}),
       nullptr},
      {"two buttons on one another",
       frame({json{{"name", "S/A"},
                   {"screen", "S"},
                   {"kind", "button"},
                   {"rect", {100, 100, 300, 120}},
                   {"opacity", 1},
                   {"sliding", false}},
              json{{"name", "S/B"},
                   {"screen", "S"},
                   {"kind", "button"},
                   {"rect", {300, 150, 300, 120}},
                   {"opacity", 1},
                   {"sliding", false}}}),
       "buttons overlap"},
      {"grey on grey",
       frame({coloured(image({0, 0, 1080, 1920}, 1), {0.5, 0.5, 0.5}),
              coloured(text("A", "ONE", {100, 100, 200, 50}), {0.6, 0.6, 0.6})}),
       "text of low contrast"},
      {"white on dark blue",
       frame({coloured(image({0, 0, 1080, 1920}, 1), {0.1, 0.1, 0.2}),
              coloured(text("A", "ONE", {100, 100, 200, 50}), {1, 1, 1})}),
       nullptr},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = FrameFaults(c.frame);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
      continue;
    }
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.what << ": " << faults[0];
  }
}

}  // namespace
