#pragma once
// A canvas with one widget over the middle of the screen and an event system, built in a file of
// its own: the interface headers and the 3-D text header both name a TextAnchor.
namespace actor_tests {
/// A square widget of `size` pixels centred on the screen's middle.
void MakeCentreWidget(float size);
}  // namespace actor_tests
