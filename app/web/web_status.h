#pragma once
// What the page tells about the running game, for tests and the curious: `window.heist.status()`
// returns a fresh record (the scene, the open screens, the level and money, the run's loot, the
// thief's place, the buttons that can be tapped and where, the service overlay on top), and
// `window.heist.geolocate([address])` asks the IP-geolocation service once, its answer shown in the record (and in the
// SDK's log lines). Nothing here changes the game: the answer decides no consent.
namespace heist::web {

/// The canvas in device pixels and in CSS pixels, to place the buttons in the page's units.
/// Called once a frame.
void SetCanvasGeometry(int width, int height, double cssWidth, double cssHeight);

/// Defines window.heist and points the geolocation service at the page's "geolocation" query
/// parameter (an address, relative to the page or absolute) when it has one. Call once the world
/// exists.
void InstallPageStatus();

}  // namespace heist::web
