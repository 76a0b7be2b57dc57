#include "app/web/web_status.h"

#include <emscripten.h>

#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/render/overlays.h"
#include "game/actors/policeman.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/engine.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_walk.h"
#include "sdk/privacy/geolocalisation_utility.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace heist::web {
namespace {

using nlohmann::json;

struct Geometry {
  int width = 1, height = 1;
  double cssWidth = 1, cssHeight = 1;
};
Geometry g_geometry;
PageState g_page;

// The outcome of the last geolocation request the page asked for.
struct Geolocation {
  std::string state = "not asked";  // then "asking", "answered" or "failed"
  std::string countryCode, answer;
};
Geolocation g_geolocation;

std::string g_statusText;  // what heist_status_json returned last
std::vector<engine::detail::UiNode> g_nodes;

// A rectangle of the screen (pixels, y up) as its centre from the canvas's top left and its size,
// in CSS pixels.
json PageRect(const char* key, const std::string& name, const engine::Rect& r) {
  const double sx = g_geometry.cssWidth / g_geometry.width, sy = g_geometry.cssHeight / g_geometry.height;
  const engine::Vector2 c = r.center();
  return {{key, name},
          {"x", c.x * sx},
          {"y", (g_geometry.height - c.y) * sy},
          {"width", r.width * sx},
          {"height", r.height * sy}};
}

// The game's buttons a tap would press now; none while an overlay takes the taps.
json TappableButtons(bool overlayUp) {
  json out = json::array();
  if (overlayUp) return out;
  engine::detail::CollectUi(g_nodes);
  std::unordered_set<const engine::GameObject*> seen;
  for (const engine::detail::UiNode& node : g_nodes) {
    auto* button = node.object->GetComponent<engine::Button>();
    if (!button || !button->isInteractable() || !seen.insert(node.object).second) continue;
    if (node.clipped && !node.clip.Contains(node.rect.center())) continue;
    out.push_back(PageRect("name", node.object->name, node.rect));
  }
  g_nodes.clear();
  return out;
}

const char* OverlayName(heist::render::OverlayLayout::Kind kind) {
  using K = heist::render::OverlayLayout::Kind;
  switch (kind) {
    case K::Ad: return "ad";
    case K::RateDialog: return "rateDialog";
    case K::Leaderboard: return "leaderboard";
    case K::None: break;
  }
  return nullptr;
}

const char* ActionName(heist::render::OverlayAction action) {
  using A = heist::render::OverlayAction;
  switch (action) {
    case A::CloseAd: return "CloseAd";
    case A::OpenAd: return "OpenAd";
    case A::Rate: return "Rate";
    case A::Later: return "Later";
    case A::Never: return "Never";
    case A::CloseLeaderboard: return "CloseLeaderboard";
  }
  return "?";
}

// The service overlay on top (a shown ad, the rate dialog, the leaderboard) and its buttons, or null.
json Overlay(const heist::render::OverlayLayout& layout) {
  if (!layout.modal()) return nullptr;
  json buttons = json::array();
  for (const auto& b : layout.buttons) buttons.push_back(PageRect("action", ActionName(b.action), b.rect));
  return {{"kind", OverlayName(layout.kind)}, {"buttons", buttons}};
}

json Status() {
  json s;
  s["scene"] = engine::SceneManager::ActiveSceneName();
  s["screens"] = json::array();
  for (const auto& screen : *UI_SubCanvas::currentlyActiveSub)
    if (screen) s["screens"].push_back(screen->canvasName);
  Manager_Main* main = engine::Instance<Manager_Main>();
  s["level"] = main && main->playerLevel ? json(main->playerLevel->runtimeValue) : json();
  s["money"] = main && main->playerMoney ? json(main->playerMoney->runtimeValue) : json();
  s["bagMoney"] = main ? main->GetTmpMoneyCount() : 0;
  s["loot"] = {{"taken", main ? main->GetCurrentItemCount() : 0}, {"total", main ? main->totalItemCount : 0}};
  s["canMove"] = main && main->playerCanMove && main->playerCanMove->runtimeValue;
  s["busted"] = *Policeman::isBusted;
  const engine::GameObject* thief = main ? main->GetPlayer() : nullptr;
  if (thief && thief->activeInHierarchy()) {
    const engine::Vector3 p = thief->transform()->position();
    s["thief"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}};
  } else {
    s["thief"] = nullptr;
  }
  // The loading curtain, down over the menu for a moment after a level is set up.
  s["curtain"] = engine::GameObject::Find(UI_SubCanvas::loadingScreenName) != nullptr;
  const heist::render::OverlayLayout overlay = heist::render::CurrentOverlayLayout();
  s["overlay"] = Overlay(overlay);
  s["buttons"] = TappableButtons(overlay.modal());
  s["frames"] = {{"count", g_page.frames}, {"now", g_page.now}, {"fps", g_page.fps},
                 {"stepMs", g_page.stepMs}, {"renderMs", g_page.renderMs}};
  s["pixelRatio"] = g_page.pixelRatio;
  s["renderScale"] = g_page.renderScale;
  s["renderCeiling"] = g_page.renderCeiling;
  s["renderFloor"] = g_page.renderFloor;
  s["screen"] = {{"width", g_geometry.width}, {"height", g_geometry.height}};
  s["canvas"] = {{"width", g_page.bufferWidth}, {"height", g_page.bufferHeight}};
  const double* in = g_page.safeInsets;
  s["safeInsets"] = {{"top", in[0]}, {"right", in[1]}, {"bottom", in[2]}, {"left", in[3]}};
  // The engine's safe area in CSS pixels from the canvas's top left, as the buttons are given.
  s["safeArea"] = PageRect("name", "SafeArea", engine::Screen::safeArea());
  s["hidden"] = g_page.hidden;
  s["turned"] = g_page.turned;
  s["paused"] = g_page.paused;
  s["geolocation"] = {{"endpoint", VeltoInternal::GeolocalisationUtility::Endpoint()},
                      {"state", g_geolocation.state},
                      {"countryCode", g_geolocation.countryCode},
                      {"answer", g_geolocation.answer}};
  return s;
}

// clang-format off
EM_JS(void, DefinePageStatus, (), {
  window.heist = Object.freeze({
    status: function() { return JSON.parse(UTF8ToString(_heist_status_json())); },
    // Asks the geolocation service, at `address` (relative to the page) when given.
    geolocate: function(address) {
      var url = address ? new URL(address, location.href).href : "";
      var size = lengthBytesUTF8(url) + 1, text = _malloc(size);
      stringToUTF8(url, text, size);
      _heist_geolocate(text);
      _free(text);
    },
  });
});

// The page's "geolocation" parameter as an absolute address; its length in bytes (0: none).
EM_JS(int, GeolocationParameter, (char* out, int size), {
  var value = new URLSearchParams(location.search).get("geolocation");
  if (!value) return 0;
  try {
    value = new URL(value, location.href).href;
  } catch (e) {
    return 0;
  }
  stringToUTF8(value, out, size);
  return lengthBytesUTF8(value);
});
// clang-format on

}  // namespace

void SetCanvasGeometry(int width, int height, double cssWidth, double cssHeight) {
  g_geometry = {width > 0 ? width : 1, height > 0 ? height : 1, cssWidth, cssHeight};
}

void SetPageState(const PageState& state) { g_page = state; }

void InstallPageStatus() {
  char url[2048];
  const int length = GeolocationParameter(url, sizeof url);
  if (length >= static_cast<int>(sizeof url)) {
    engine::Log::Warning("web: the page's geolocation address is too long; it is not used");
  } else if (length > 0) {
    VeltoInternal::GeolocalisationUtility::SetEndpoint(url);
    engine::Log::Info(std::string("web: the geolocation service is at ") + url);
  }
  DefinePageStatus();
}

}  // namespace heist::web

extern "C" {

// The status record as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* heist_status_json() {
  heist::web::g_statusText = heist::web::Status().dump();
  return heist::web::g_statusText.c_str();
}

// Asks the geolocation service through the privacy manager, which owns the request in the game;
// the answer is only recorded here, so that asking changes no consent.
EMSCRIPTEN_KEEPALIVE void heist_geolocate(const char* url) {
  using heist::web::g_geolocation;
  if (url && *url) VeltoInternal::GeolocalisationUtility::SetEndpoint(url);
  auto* asker = VeltoInternal::VeltoPrivacyManager::Instance();
  if (!asker) {
    g_geolocation = {"failed", "", "no privacy manager to ask with"};
    return;
  }
  g_geolocation = {"asking", "", ""};
  VeltoInternal::GeolocalisationUtility::FetchGeolocalisationData(
      asker,
      [](const VeltoInternal::GeolocalisationData& data) {
        g_geolocation = {"answered", data.countryCode, data.ToString()};
      },
      [] { g_geolocation.state = "failed"; });
}

}  // extern "C"
