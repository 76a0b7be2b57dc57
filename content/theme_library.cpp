/*
 * Loads the theme catalogue from JSON into a ThemeLibrary and answers lookups by name. The read
 * runs in one pass: furniture and loot kinds go into the library first, then each theme is checked
 * against those kinds and against the material library. Problems are gathered as faults rather
 * than stopping at the first, so one run can report many; an unreadable document, a top level that
 * is not an object, or an unusable theme list ends it early. Lookups hand out pointers into the
 * library's own maps.
 */
#include "content/theme_library.h"


#include "content/json_fields.h"

using nlohmann::json;

namespace {

template <class T>
const T* FindIn(const std::map<std::string, T>& m, const std::string& name) {
  auto it = m.find(name);
  // The pointer refers to the map's own entry. Adding other entries does not move it, but it
  // dangles once the entry is erased or the library is destroyed. An unknown name gives null, so
  // callers must test for it.
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

const ThemeData* ThemeLibrary::Theme(const std::string& name) const { return FindIn(themes_, name); }
const ModelKind* ThemeLibrary::Furniture(const std::string& model) const { return FindIn(furniture_, model); }
const ModelKind* ThemeLibrary::Loot(const std::string& model) const { return FindIn(loot_, model); }

// Entries are added to whatever `out` already holds, since nothing here clears it. Start with an
// empty library: reading the same catalogue into it twice would fault each repeated name as
// defined twice.
bool ReadThemeLibrary(const std::string& path, const MaterialLibrary& materials, ThemeLibrary& out,
                      std::vector<ContentFault>& faults) {
  std::optional<nlohmann::json> parsed = ReadJsonFile(path, faults);
  if (!parsed) return false;
  const json doc = std::move(*parsed);
  JsonFields f(path, faults);
  if (!f.IsObject(doc, "(top level)")) return false;
  f.RejectUnknown(doc, "", {"furniture", "loot", "themes"});

  auto material = [&](const std::string& field, const std::string& name) {
    if (!materials.Has(name)) f.Fault(field, "unknown material \"" + name + "\"");
  };
  // Shared by both model lists; `prefix` keeps the two name spaces apart. An entry that is not an
  // object is skipped and the loop goes on, so later entries are still checked.
  auto kinds = [&](const char* key, const char* prefix, std::map<std::string, ModelKind>& into) {
    const json* list = f.Member(doc, "", key, true);
    if (!list || !f.IsArray(*list, key)) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string p = JsonFields::Index(key, i);
      const json& v = (*list)[i];
      if (!f.IsObject(v, p)) continue;
      f.RejectUnknown(v, p, {"model", "size", "mesh", "material", "solid", "surface"});
      ModelKind k;
      f.String(v, p, "model", k.model, true);
      f.Vec3(v, p, "size", k.size, true);
      f.String(v, p, "mesh", k.mesh, false);
      if (f.String(v, p, "material", k.material, true)) material(JsonFields::Join(p, "material"), k.material);
      f.Bool(v, p, "solid", k.solid, false);
      f.Bool(v, p, "surface", k.surface, false);
      // With a start position of 0, rfind can match only at the very beginning: "furn_sofa" gives
      // 0 and passes, while "sofa" and "old_furn_sofa" give npos and are faulted.
      if (k.model.rfind(prefix, 0) != 0)
        f.Fault(JsonFields::Join(p, "model"), "\"" + k.model + "\" must start with \"" + prefix + "\"");
      if (!IsPrimitiveMesh(k.mesh)) f.Fault(JsonFields::Join(p, "mesh"), "unknown mesh \"" + k.mesh + "\"");
      if (k.size.x <= 0 || k.size.y <= 0 || k.size.z <= 0) f.Fault(JsonFields::Join(p, "size"), "must be positive");
      // The first definition wins and a repeat is only reported. A kind with another fault, such
      // as a zero size, is still stored, so themes that list it do not raise a second, misleading
      // "unknown model" fault.
      if (into.count(k.model))
        f.Fault(JsonFields::Join(p, "model"), "\"" + k.model + "\" is defined twice");
      else
        into[k.model] = k;
    }
  };
  // Both calls must come before the themes are read, because the theme loop looks its model names
  // up in these two maps.
  kinds("furniture", "furn_", out.furniture_);
  kinds("loot", "loot_", out.loot_);

  const json* list = f.Member(doc, "", "themes", true);
  if (!list || !f.IsArray(*list, "themes")) return false;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string p = JsonFields::Index("themes", i);
    const json& v = (*list)[i];
    if (!f.IsObject(v, p)) continue;
    f.RejectUnknown(v, p, {"name", "title", "palette", "furniture", "loot", "specialLoot", "surroundings"});
    ThemeData t;
    f.String(v, p, "name", t.name, true);
    f.String(v, p, "title", t.title, true);
    const std::string pp = JsonFields::Join(p, "palette");
    if (const json* pal = f.Member(v, p, "palette", true); pal && f.IsObject(*pal, pp)) {
      f.RejectUnknown(*pal, pp, {"yard", "outerWall", "innerWall", "roof", "fence", "roomFloors"});
      // Pairs each palette key with the field of `t` it fills, so one loop reads and checks all
      // five. A new single-material palette entry needs a row here and its key in the
      // RejectUnknown list above.
      const std::pair<const char*, std::string*> named[] = {
          {"yard", &t.yard}, {"outerWall", &t.outerWall}, {"innerWall", &t.innerWall}, {"roof", &t.roof},
          {"fence", &t.fence}};
      for (auto [key, into] : named)
        if (f.String(*pal, pp, key, *into, true)) material(JsonFields::Join(pp, key), *into);
      if (const json* floors = f.Member(*pal, pp, "roomFloors", true);
          floors && f.IsArray(*floors, JsonFields::Join(pp, "roomFloors")))
        for (size_t j = 0; j < floors->size(); ++j) {
          const std::string fp = JsonFields::Index(JsonFields::Join(pp, "roomFloors"), j);
          if (!(*floors)[j].is_string()) {
            f.Fault(fp, "must be a material name");
            continue;
          }
          // Stored before its material is checked, so a list holding just one unknown material
          // raises that fault alone and not the "at least one" fault below as well. A list of only
          // non-strings, such as [3], raises both.
          t.roomFloors.push_back((*floors)[j].get<std::string>());
          material(fp, t.roomFloors.back());
        }
      if (t.roomFloors.empty()) f.Fault(JsonFields::Join(pp, "roomFloors"), "needs at least one floor material");
    }
    // `known` is the catalogue the names must appear in. Unknown names are kept in `into` as well
    // as faulted, so the emptiness test counts strings, not valid models.
    auto models = [&](const char* key, const std::map<std::string, ModelKind>& known, std::vector<std::string>& into) {
      const std::string at = JsonFields::Join(p, key);
      const json* names = f.Member(v, p, key, true);
      if (!names || !f.IsArray(*names, at)) return;
      for (size_t j = 0; j < names->size(); ++j) {
        const std::string np = JsonFields::Index(at, j);
        if (!(*names)[j].is_string()) {
          f.Fault(np, "must be a model name");
          continue;
        }
        into.push_back((*names)[j].get<std::string>());
        if (!known.count(into.back()))
          f.Fault(np, "unknown model \"" + into.back() + "\" (known: " + ThemeLibrary::Names(known) + ")");
      }
      if (into.empty()) f.Fault(at, "needs at least one model");
    };
    models("furniture", out.furniture_, t.furniture);
    models("loot", out.loot_, t.loot);
    // Special loot is drawn from the same catalogue as ordinary loot, so its models need the
    // "loot_" prefix too.
    models("specialLoot", out.loot_, t.specialLoot);
    const std::string sp = JsonFields::Join(p, "surroundings");
    if (const json* s = f.Member(v, p, "surroundings", true); s && f.IsObject(*s, sp)) {
      f.RejectUnknown(*s, sp, {"ground", "pavement", "road", "props"});
      if (f.String(*s, sp, "ground", t.surroundings.ground, true))
        material(JsonFields::Join(sp, "ground"), t.surroundings.ground);
      if (f.String(*s, sp, "pavement", t.surroundings.pavement, true))
        material(JsonFields::Join(sp, "pavement"), t.surroundings.pavement);
      f.Bool(*s, sp, "road", t.surroundings.road, false);
      if (const json* props = f.Member(*s, sp, "props", true); props && f.IsArray(*props, JsonFields::Join(sp, "props")))
        for (size_t j = 0; j < props->size(); ++j) {
          const std::string pr = JsonFields::Index(JsonFields::Join(sp, "props"), j);
          // The type test must come first: get<std::string>() throws on a value that is not a
          // string, and the || stops before reaching it. Props are checked by prefix only, not
          // against a catalogue.
          if (!(*props)[j].is_string() || (*props)[j].get<std::string>().rfind("prop_", 0) != 0)
            f.Fault(pr, "must be a surroundings model name (prop_...)");
          else
            t.surroundings.props.push_back((*props)[j].get<std::string>());
        }
    }
    // The first theme of a name is kept. One without a name is not stored, as no level could ask
    // for it.
    if (out.themes_.count(t.name))
      f.Fault(JsonFields::Join(p, "name"), "\"" + t.name + "\" is defined twice");
    else if (!t.name.empty())
      out.themes_[t.name] = t;
  }
  // On false, `out` may still hold the kinds and themes read so far, so callers must go by the
  // result and not by whether the library has entries.
  return f.faultCount() == 0;
}
