/*
 * Writes what the interface shows as JSON, one line per recorded frame, with the place, colour and
 * text of each visible widget. ParseFrameSet turns the command-line text into the set of wanted
 * frames, and AddUiDump opens the file, loads the font and hooks a shared Dumper into the run.
 * Dumper::Record then reads the finished draw list, the overlay and the thief's position. It runs
 * before each frame to record the previous one, and once more after the run, since no later frame
 * would record the last.
 */
#include "app/studio/ui_dump.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/render/font.h"
#include "app/render/overlays.h"
#include "app/render/ui_text.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render_data.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"

namespace heist::app {
namespace {

using nlohmann::json;

json RectJson(const engine::Rect& r) {
  auto round1 = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
  return json::array({round1(r.x), round1(r.y), round1(r.width), round1(r.height)});
}

// Leaves alpha out; Record writes it separately as "opacity".
json ColorJson(const engine::Color& c) {
  auto round3 = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
  return json::array({round3(c.r), round3(c.g), round3(c.b)});
}

// Joins the names from the top down, leaving out a root that is the main canvas: a Play object
// under Menu on that canvas gives "Menu/Play".
std::string PathOf(const engine::GameObject* go) {
  std::string path;
  for (const engine::Transform* t = go->transform(); t; t = t->parent()) {
    const std::string& name = t->gameObject()->name;
    if (!t->parent() && name == UI_SubCanvas::mainCanvasName) break;
    path = path.empty() ? name : name + "/" + path;
  }
  return path;
}

// The screen a widget belongs to (its panel's screen component), if any.
const UI_SubCanvas* ScreenOf(const engine::GameObject* go) {
  // The search starts at the object itself and stops at the nearest screen above it.
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (const auto* sub = t->gameObject()->GetComponent<UI_SubCanvas>()) return sub;
  return nullptr;
}

// The thief's silhouette on screen: his renderers' boxes seen by the main camera.
json ThiefRect() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  engine::GameObject* thief = main ? main->GetPlayer() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  // A nullptr returned from here becomes JSON null, so the line keeps its "thief" key when there
  // is no silhouette to give.
  if (!thief || !thief->activeInHierarchy() || !camera) return nullptr;
  bool any = false;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (engine::MeshRenderer* r : thief->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const engine::Bounds b = r->bounds();
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of corner choose min or max per axis: corner 5 is binary 101, so max x, min
      // y, max z. All eight are needed, as any of them can be the outermost once projected.
      const engine::Vector3 p(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                              corner & 4 ? b.max().z : b.min().z);
      const engine::Vector3 s = camera->WorldToScreenPoint(p);
      // A point at or behind the camera has no meaningful place on the screen and would stretch
      // the box.
      if (s.z <= 0) continue;
      any = true;
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
  }
  if (!any) return nullptr;
  return RectJson(engine::Rect::MinMax(x0, y0, x1, y1));
}

struct Dumper {
  std::ofstream out;
  FrameSet frames;
  render::FontAtlas font;
  int lastFrame = -1;

  void Record() {
    const int frame = engine::UiDrawList::builtFrame();
    // Nothing has been built yet, or this frame was already handled. The second test keeps the
    // call after the run from writing a frame twice.
    if (frame <= 0 || frame == lastFrame) return;
    lastFrame = frame;
    // An empty set means every frame.
    if (!frames.empty() && !frames.count(frame)) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Label size follows the screen height: 1920 gives 40, while 480 would give 10 and is raised
    // to 14.
    const float labelSize = std::max(14.0f, std::round(h / 48.0f));
    json widgets = json::array();
    for (const engine::UiDrawItem& item : engine::UiDrawList::Items()) {
      if (item.color.a <= 0.001f) continue;
      // A widget a mask clips away entirely is not seen (a shop's other pages).
      if (item.clipped && (item.rect.xMax() <= item.clip.x || item.rect.x >= item.clip.xMax() ||
                           item.rect.yMax() <= item.clip.y || item.rect.y >= item.clip.yMax()))
        continue;
      json wj;
      if (item.clipped) wj["clip"] = RectJson(item.clip);
      const engine::GameObject* go = item.object.get();
      wj["name"] = go ? PathOf(go) : std::string("label");
      const UI_SubCanvas* sub = go ? ScreenOf(go) : nullptr;
      wj["screen"] = sub ? sub->canvasName : std::string();
      wj["sliding"] = sub && sub->isSliding;
      switch (item.kind) {
        case engine::UiDrawItem::Kind::Image: {
          // What makes an image a button here is a Selectable on the same object; one on a parent
          // does not count.
          const bool pressable = go && go->GetComponent<engine::Selectable>();
          wj["kind"] = pressable ? "button" : "image";
          if (!item.sprite.empty()) wj["sprite"] = item.sprite;
          break;
        }
        case engine::UiDrawItem::Kind::Model: wj["kind"] = "model"; break;
        case engine::UiDrawItem::Kind::Text:
        case engine::UiDrawItem::Kind::Label: {
          // Inside the switch, continue still belongs to the loop over the items, so an empty text
          // leaves no widget behind.
          if (item.text.empty()) continue;
          wj["kind"] = item.kind == engine::UiDrawItem::Kind::Text ? "text" : "label";
          wj["text"] = item.text;
          const render::TextLayout layout = render::LayoutUiText(font, item, labelSize);
          // "ink" is the area the laid-out glyphs cover, which can differ from "rect", the box the
          // text was given.
          wj["ink"] = RectJson(render::InkBounds(layout));
          wj["size"] = std::round(static_cast<double>(layout.size) * 10.0) / 10.0;
          break;
        }
      }
      wj["rect"] = RectJson(item.rect);
      wj["opacity"] = std::round(static_cast<double>(item.color.a) * 1000.0) / 1000.0;
      wj["color"] = ColorJson(item.color);
      widgets.push_back(std::move(wj));
    }
    // Overlay items follow the draw list's widgets in the same array, marked by the screen name
    // "overlay".
    const render::OverlayLayout overlay = render::CurrentOverlayLayout();
    for (const render::OverlayItem& item : overlay.items) {
      json wj;
      wj["name"] = "overlay";
      wj["screen"] = "overlay";
      wj["sliding"] = false;
      wj["kind"] = item.kind == render::OverlayItem::Kind::Text ? "overlay-text" : "overlay";
      if (item.kind == render::OverlayItem::Kind::Text) {
        wj["text"] = item.text;
        const render::TextLayout layout = render::LayoutOverlayText(font, item);
        wj["ink"] = RectJson(render::InkBounds(layout));
        wj["size"] = std::round(static_cast<double>(layout.size) * 10.0) / 10.0;
      }
      wj["rect"] = RectJson(item.rect);
      wj["opacity"] = std::round(static_cast<double>(item.color.a) * 1000.0) / 1000.0;
      wj["color"] = ColorJson(item.color);
      wj["color"] = ColorJson(item.color);
      widgets.push_back(std::move(wj));
    }
    // Each inner pair starts with a string, so the JSON library reads the braces as an object, not
    // as an array of arrays.
    for (const render::OverlayButton& b : overlay.buttons)
      widgets.push_back({{"name", "overlay"},
                         {"screen", "overlay"},
                         {"sliding", false},
                         {"kind", "overlay-button"},
                         {"rect", RectJson(b.rect)},
                         {"opacity", 1}});
    json line;
    line["frame"] = frame;
    line["time"] = std::round(engine::Time::timeAsDouble() * 1000.0) / 1000.0;
    line["screen"] = json::array({w, h});
    line["safe"] = RectJson(engine::Screen::safeArea());
    line["thief"] = ThiefRect();
    line["widgets"] = std::move(widgets);
    // dump without an indent puts no line breaks in its output, which keeps each frame on a single
    // line.
    out << line.dump() << '\n';
  }
};

}  // namespace

// For "5,7-9" the first pass takes "5" and the second "7-9", giving 5, 7, 8 and 9. Empty text or a
// trailing comma yields an empty part, which is refused, so a successful empty set comes only from
// "all". After a failure, out may still hold the parts read before the bad one.
bool ParseFrameSet(const std::string& text, FrameSet& out, std::string& error) {
  out.clear();
  if (text == "all") return true;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, comma - at);
    const size_t dash = part.find('-');
    int a = 0, b = 0;
    auto number = [](const std::string& s, int& v) {
      // The whole part must be consumed, so "3x" and " 3" are both refused, as is 0.
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      return ec == std::errc() && p == s.data() + s.size() && v >= 1;
    };
    // A single number is treated as a range of one by copying a into b.
    const bool ok = dash == std::string::npos ? number(part, a) && (b = a, true)
                                              : number(part.substr(0, dash), a) && number(part.substr(dash + 1), b);
    // Both ends are at least 1 when the subtraction is reached, so it cannot overflow. The limit
    // bounds how many entries one range can add.
    if (!ok || b < a || b - a > 1000000) {
      error = "--ui-dump-frames wants 'all' or frame numbers from 1 and ranges, e.g. 1,30,60-90; got '" + text + "'";
      return false;
    }
    for (int f = a; f <= b; ++f) out.insert(f);
    at = comma + 1;
  }
  return true;
}

// The hooks are changed only after the file and the font are ready, so a failure leaves them as
// they were. The file is emptied on opening, even if the font then fails to load.
bool AddUiDump(RunHooks& hooks, const std::string& path, const FrameSet& frames, std::string& error) {
  auto dumper = std::make_shared<Dumper>();
  dumper->out.open(path, std::ios::binary | std::ios::trunc);
  if (!dumper->out) {
    error = "--ui-dump: '" + path + "' cannot be written: check the folder exists";
    return false;
  }
  if (!dumper->font.LoadDefault(error)) {
    error = "--ui-dump needs the interface fonts: " + error;
    return false;
  }
  dumper->frames = frames;
  // The draw list of a frame is complete once the frame has stepped: record it before the next.
  hooks.beforeFrame = [dumper, next = std::move(hooks.beforeFrame)] {
    // Comes before the earlier hook, so that nothing it does to the game can show up in the
    // finished frame's record.
    dumper->Record();
    if (next) next();
  };
  hooks.afterRun = [dumper, next = std::move(hooks.afterRun)](engine::World& world) {
    dumper->Record();
    // Flushed before the next hook, so the file's lines are already handed to the system when that
    // hook runs.
    dumper->out.flush();
    return next ? next(world) : true;
  };
  return true;
}

}  // namespace heist::app
