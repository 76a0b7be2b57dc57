#include <emscripten.h>

#include "platform/device.h"

namespace engine::detail {
namespace {
// The page cannot see the machine's interfaces; the browser's own idea of being online stands in.
EM_JS(int, NavigatorOnLine, (), { return navigator.onLine === false ? 0 : 1; });
}  // namespace

bool MachineHasNetworkInterface() { return NavigatorOnLine() != 0; }

}  // namespace engine::detail
