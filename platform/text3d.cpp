/*
 * Adds each text to a per-world list when enabled and removes it when disabled, so ForEachActive
 * visits enabled ones.
 */
#include "platform/text3d.h"

#include "platform/active_list.h"
#include "platform/world.h"

namespace engine {

namespace {
WorldStatic<ActiveList<TextMesh>> g_texts;
}

void TextMesh::OnEnable() { g_texts->Add(this); }
void TextMesh::OnDisable() { g_texts->Remove(this); }
void TextMesh::ForEachActive(const std::function<void(TextMesh&)>& visit) { g_texts->ForEach(visit); }

}  // namespace engine
