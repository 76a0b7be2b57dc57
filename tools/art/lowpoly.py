"""Low-poly building blocks for the game's model scripts, run inside Blender (-b --python).

Every script builds its models in the game's own axes (x right, y up, z forward: a figure or a
car faces +z) and in metres; this module turns them into Blender's axes, so that the exported
glTF (y up) comes out in the game's. A model is a tree of named parts: each part is one node,
with its origin at its joint (a shoulder, a hip, a wheel's axle, a lid's hinge), made of
primitive pieces painted with the game's palette (app/render/palette.h, read here).

Models are exported without normals: glTF readers then use flat normals, the faceted look we
want, and positions are shared between faces, which keeps the files small.
"""

import argparse
import math
import os
import re
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def _read_palette():
    path = os.path.join(ROOT, "app", "render", "palette.h")
    colours = {}
    pattern = re.compile(r"inline constexpr engine::Color k(\w+)\{([^}]*)\};")
    with open(path, encoding="utf-8") as f:
        for m in pattern.finditer(f.read()):
            values = [float(v.strip().rstrip("f")) for v in m.group(2).split(",")]
            colours[m.group(1)] = tuple(values[:3])
    return colours


PALETTE = _read_palette()


def options():
    """--out DIR (where the .glb files go) and --only NAME... (a subset), after Blender's '--'."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "content", "models"))
    parser.add_argument("--only", nargs="*", default=[])
    parser.add_argument("--preview", default="", help="also render each model to DIR/<name>.png")
    return parser.parse_args(argv)


# Game axes to Blender's: (x, y, z) -> (x, -z, y).
_TO_BLENDER = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))
_FROM_BLENDER = _TO_BLENDER.inverted()


def _game_matrix(center=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """Translation, then rotation (degrees about the game's x, then y, then z), then scale."""
    r = (Matrix.Rotation(math.radians(rot[1]), 4, "Y") @ Matrix.Rotation(math.radians(rot[0]), 4, "X")
         @ Matrix.Rotation(math.radians(rot[2]), 4, "Z"))
    s = Matrix.Diagonal((scale[0], scale[1], scale[2], 1))
    return Matrix.Translation(Vector(center)) @ r @ s


def _to_blender(m):
    return _TO_BLENDER @ m @ _FROM_BLENDER


_materials = {}


def material(colour):
    """A shared flat material for a palette name (or an (r, g, b) tuple)."""
    rgb = PALETTE[colour] if isinstance(colour, str) else tuple(colour)
    key = colour if isinstance(colour, str) else "rgb%.3f_%.3f_%.3f" % rgb
    if key in _materials:
        return _materials[key]
    m = bpy.data.materials.new(key)
    m.use_nodes = True
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = (rgb[0], rgb[1], rgb[2], 1)
    bsdf.inputs["Roughness"].default_value = 0.8
    m.diffuse_color = (rgb[0], rgb[1], rgb[2], 1)
    _materials[key] = m
    return m


def new_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


class Part:
    """One named node. `at` and `rot` place it in its parent (game axes); pieces are in its own."""

    def __init__(self, name, parent=None, at=(0, 0, 0), rot=(0, 0, 0), scale=1.0):
        self.name = name
        self.parent = parent
        self.matrix = _game_matrix(at, rot, (scale, scale, scale))
        self.bm = bmesh.new()
        self.colours = []
        self.obj = None

    # --- pieces -----------------------------------------------------------------------------
    def _take(self, before, colour, m, bevel=0.0, segments=1):
        new_faces = [f for f in self.bm.faces if f not in before]
        verts = {v for f in new_faces for v in f.verts}
        bmesh.ops.transform(self.bm, matrix=_to_blender(m), verts=list(verts))
        if bevel > 0:
            edges = list({e for f in new_faces for e in f.edges})
            res = bmesh.ops.bevel(self.bm, geom=edges + list(verts), offset=bevel, segments=segments,
                                  affect="EDGES", profile=0.5, clamp_overlap=True)
            new_faces = [f for f in self.bm.faces if f not in before]
        if colour not in self.colours:
            self.colours.append(colour)
        index = self.colours.index(colour)
        for f in new_faces:
            f.material_index = index
        return self

    def box(self, size, center=(0, 0, 0), colour="Stone", rot=(0, 0, 0), bevel=0.0):
        before = set(self.bm.faces)
        bmesh.ops.create_cube(self.bm, size=1.0)
        m = _game_matrix(center, rot, size)
        bevel = min(bevel, 0.45 * min(size)) if bevel else 0.0
        return self._take(before, colour, m, bevel)

    def cyl(self, radius, height, center=(0, 0, 0), colour="Stone", rot=(0, 0, 0), seg=10, top=None,
            scale=(1, 1)):
        """A cylinder standing along the part's y (a cone or a frustum with `top`)."""
        before = set(self.bm.faces)
        bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=seg, radius1=radius,
                              radius2=radius if top is None else top, depth=height)
        # Blender's cone stands along its z, which is the game's y once turned: scale in game axes.
        m = _game_matrix(center, rot, (scale[0], 1, scale[1]))
        return self._take(before, colour, m)

    def ball(self, radius, center=(0, 0, 0), colour="Stone", scale=(1, 1, 1), rot=(0, 0, 0), seg=10, rings=6):
        before = set(self.bm.faces)
        bmesh.ops.create_uvsphere(self.bm, u_segments=seg, v_segments=rings, radius=radius)
        return self._take(before, colour, _game_matrix(center, rot, scale))

    def ring(self, radius, tube, center=(0, 0, 0), colour="MetalGold", rot=(0, 0, 0), seg=12, tube_seg=4):
        """A torus lying in the part's x/z plane."""
        before = set(self.bm.faces)
        rings = []
        for i in range(seg):
            a = 2 * math.pi * i / seg
            loop = []
            for j in range(tube_seg):
                b = 2 * math.pi * j / tube_seg
                r = radius + tube * math.cos(b)
                # Built in Blender's axes directly (x, y flat, z up) as the other primitives are.
                loop.append(self.bm.verts.new((r * math.cos(a), r * math.sin(a), tube * math.sin(b))))
            rings.append(loop)
        for i in range(seg):
            for j in range(tube_seg):
                a, b = rings[i], rings[(i + 1) % seg]
                self.bm.faces.new((a[j], b[j], b[(j + 1) % tube_seg], a[(j + 1) % tube_seg]))
        return self._take(before, colour, _game_matrix(center, rot))

    def wedge(self, size, center=(0, 0, 0), colour="Roof", rot=(0, 0, 0)):
        """A triangular prism: a roof ridge along x, its peak at the top of `size`."""
        before = set(self.bm.faces)
        sx, sy, sz = 0.5, 0.5, 0.5
        # Blender axes: x along, -y forward (game z), z up.
        pts = [(-sx, -sz, -sy), (-sx, sz, -sy), (-sx, 0, sy), (sx, -sz, -sy), (sx, sz, -sy), (sx, 0, sy)]
        v = [self.bm.verts.new(p) for p in pts]
        for face in ((0, 2, 1), (3, 4, 5), (0, 1, 4, 3), (1, 2, 5, 4), (2, 0, 3, 5)):
            self.bm.faces.new([v[i] for i in face])
        return self._take(before, colour, _game_matrix(center, rot, size))

    # --- the node ---------------------------------------------------------------------------
    def build(self):
        if self.obj is not None:
            return self.obj
        parent_obj = self.parent.build() if isinstance(self.parent, Part) else self.parent
        if len(self.bm.faces) > 0:
            bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
            mesh = bpy.data.meshes.new(self.name)
            self.bm.to_mesh(mesh)
            for c in self.colours:
                mesh.materials.append(material(c))
            self.obj = bpy.data.objects.new(self.name, mesh)
        else:
            self.obj = bpy.data.objects.new(self.name, None)
        self.bm.free()
        bpy.context.scene.collection.objects.link(self.obj)
        if parent_obj is not None:
            self.obj.parent = parent_obj
        self.obj.matrix_basis = _to_blender(self.matrix)
        return self.obj


class Model:
    """The parts of one model, built and exported together; the root node takes the model's name."""

    def __init__(self, name):
        new_scene()
        self.name = name
        self.root = Part(name)
        self.parts = [self.root]

    def part(self, name, parent=None, at=(0, 0, 0), rot=(0, 0, 0)):
        p = Part(name, parent or self.root, at, rot)
        self.parts.append(p)
        return p

    preview = ""

    def _render(self, path):
        """A quick look at the model from the game camera's side (above, in front)."""
        corners = [o.matrix_world @ Vector(c) for o in bpy.data.objects if o.type == "MESH" for c in o.bound_box]
        lo = Vector([min(c[i] for c in corners) for i in range(3)])
        hi = Vector([max(c[i] for c in corners) for i in range(3)])
        centre, radius = (lo + hi) / 2, (hi - lo).length
        cam = bpy.data.objects.new("preview", bpy.data.cameras.new("preview"))
        bpy.context.scene.collection.objects.link(cam)
        cam.location = centre + Vector((0.7, -1.6, 1.1)).normalized() * radius * 1.4
        cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
        scene = bpy.context.scene
        scene.camera = cam
        scene.render.engine = "BLENDER_WORKBENCH"
        scene.render.resolution_x = scene.render.resolution_y = 320
        scene.display.shading.light = "STUDIO"
        scene.display.shading.color_type = "MATERIAL"
        scene.render.filepath = path
        bpy.ops.render.render(write_still=True)
        bpy.data.objects.remove(cam)

    def export(self, out_dir):
        for p in self.parts:
            p.build()
        os.makedirs(out_dir, exist_ok=True)
        path = os.path.join(out_dir, self.name + ".glb")
        bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=True,
                                  export_normals=False, export_texcoords=False, export_colors=False,
                                  export_materials="EXPORT", export_cameras=False, export_lights=False,
                                  export_animations=False, export_extras=False)
        tris = sum(len(poly.vertices) - 2 for o in bpy.data.objects if o.type == "MESH"
                   for poly in o.data.polygons)
        if self.preview:
            self._render(os.path.join(self.preview, self.name + ".png"))
        print("model %-28s %5d triangles %6d bytes" % (self.name, tris, os.path.getsize(path)))
        return path


def run(builders, scales=None):
    """Builds every model of a family (name -> function(Model)), or those named by --only;
    `scales` (name -> factor) enlarges a whole model, for things drawn bigger than life."""
    opts = options()
    for name, build in builders.items():
        if opts.only and name not in opts.only:
            continue
        model = Model(name)
        factor = (scales or {}).get(name, 1.0)
        model.root.matrix = _game_matrix(scale=(factor, factor, factor))
        model.preview = opts.preview
        build(model)
        model.export(opts.out)
