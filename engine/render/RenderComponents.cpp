/*
 * Binds the names used in data files to the members of render components and assets.
 * RegisterRenderComponents gives the registry a loader or a field function for each type; a field
 * function passes members by reference to a FieldVisitor, which decides what to do with them. Mesh
 * paths go through LoadMesh, which either maps a primitive name to a built-in shape or reads a
 * JSON description, checks its ranges and has Build make the mesh.
 */
#include "engine/render/RenderComponents.h"

#include "engine/data/AssetLibrary.h"
#include "engine/data/FieldReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Texture.h"

namespace engine {

// Unlike the helpers below, this sits outside the unnamed namespace, so it has external linkage
// and can be called from other source files.
void VisitFields(FieldVisitor& f, ParticleSystem::Burst& b) {
    f.Field("time", b.time);
    f.Field("count", b.count);
}

namespace {

// The names passed to f.Enum in LoadMesh are listed in this same order; keep the two in step when
// adding or moving a shape.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Torus, Plane, Ring };

// Holds the parameters of all shapes together. Build reads just those its shape needs, so a radius
// given for a Box has no effect.
struct MeshDescription {
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};
    float radius = 0.5f, height = 2.0f, majorRadius = 0.5f, minorRadius = 0.1f, innerRadius = 0.25f;
    int axis = 1, segments = 16;
};

// Segments matter only to the sphere and axis only to the capsule. Plane takes x and z of size and
// ignores y; Ring takes innerRadius together with the common radius.
std::shared_ptr<Mesh> Build(const MeshDescription& d) {
    switch (d.shape) {
        case MeshShape::Box: return Mesh::Box(d.size);
        case MeshShape::Sphere: return Mesh::Sphere(d.radius, d.segments);
        case MeshShape::Capsule: return Mesh::Capsule(d.radius, d.height, d.axis);
        case MeshShape::Cylinder: return Mesh::Cylinder(d.radius, d.height);
        case MeshShape::Torus: return Mesh::Torus(d.majorRadius, d.minorRadius);
        case MeshShape::Plane: return Mesh::Plane(glm::vec2(d.size.x, d.size.z));
        case MeshShape::Ring: return Mesh::Ring(d.innerRadius, d.radius);
    }
    // Each case above returns, so this is reached only by a value outside the enumerators.
    return Mesh::Box(d.size);
}

// A primitive returns what the Mesh function gave, with its name untouched, while a mesh from a
// file is a separate copy named after its path. An unknown primitive throws and is not tried as a
// file.
std::shared_ptr<Mesh> LoadMesh(AssetLibrary& library, std::string_view path) {
    constexpr std::string_view prefix = "primitive:";
    if (path.starts_with(prefix)) {
        const std::string_view name = path.substr(prefix.size());
        // Names match exactly, case included: "primitive:Cube" leaves "Cube" after the prefix of
        // 10 characters, while "primitive:cube" ends at the throw.
        if (name == "Cube") return Mesh::Box(glm::vec3(1.0f));
        if (name == "Sphere") return Mesh::Sphere(0.5f);
        if (name == "Capsule") return Mesh::Capsule(0.5f, 2.0f);
        if (name == "Cylinder") return Mesh::Cylinder(0.5f, 2.0f);
        if (name == "Plane") return Mesh::Plane(glm::vec2(1.0f));
        throw AssetError(std::string(path) + ": unknown primitive (Cube, Sphere, Capsule, Cylinder or Plane)");
    }
    const Json data = JsonReader::Read(library.assets(), path);
    ReadContext context;
    // The resolved path is kept here so that the range checks below report the same file name as
    // the context given to the reader.
    context.file = library.assets().Resolve(path).string();
    context.registry = &library.registry();
    MeshDescription d;
    FieldReader::Read(context, FieldReader::Pass::Values, data, "", [&d](FieldVisitor& f) {
        f.Enum("shape", d.shape, {"Box", "Sphere", "Capsule", "Cylinder", "Torus", "Plane", "Ring"});
        f.Field("size", d.size);
        f.Field("radius", d.radius);
        f.Field("height", d.height);
        f.Field("majorRadius", d.majorRadius);
        f.Field("minorRadius", d.minorRadius);
        f.Field("innerRadius", d.innerRadius);
        f.Field("axis", d.axis);
        f.Field("segments", d.segments);
    });
    // These checks need the values read above and must precede Build. They apply whatever the
    // shape, so "segments": 2 is refused even for a Box, which does not use it.
    if (d.axis < 0 || d.axis > 2) JsonReader::Fail(context.file, "/axis", "must be 0, 1 or 2");
    if (d.segments < 4 || d.segments > 256) JsonReader::Fail(context.file, "/segments", "must be 4 to 256");
    // The procedural meshes are shared caches: each data file gets its own copy to name.
    auto mesh = std::make_shared<Mesh>(*Build(d));
    mesh->name = std::string(path);
    return mesh;
}

// Colours go through f.Colour and the other members through f.Field; a new colour should follow
// suit, to be written in the same form in the files.
void MaterialFields(Material& m, FieldVisitor& f) {
    f.Field("name", m.name);
    f.Colour("color", m.color);
    f.Colour("emission", m.emission);
    f.Field("texture", m.texture);
    f.Field("textureScale", m.textureScale);
    f.Field("textureOffset", m.textureOffset);
    f.Field("transparent", m.transparent);
    f.Field("unlit", m.unlit);
    f.Field("doubleSided", m.doubleSided);
}

}  // namespace

// The quoted names are the vocabulary of the data files: renaming one breaks the files that use
// it, while the C++ members can be renamed freely. The outer lambdas capture nothing, so the
// registry may keep them for as long as it likes.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.RegisterDataAsset<Material>("Material", MaterialFields);
    // Texture::Load is given a file name, so the library path is resolved first.
    registry.RegisterAsset<Texture>("Texture", [](AssetLibrary& library, std::string_view path) {
        return Texture::Load(library.assets().Resolve(path).string());
    });
    registry.RegisterAsset<Mesh>("Mesh", LoadMesh);

    registry.Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& r, FieldVisitor& f) {
        f.Field("mesh", r.mesh);
        f.Field("material", r.material);
        f.Field("castShadows", r.castShadows);
    });
    registry.Register<Camera>("Camera", [](Camera& c, FieldVisitor& f) {
        f.Field("fieldOfView", c.fieldOfView);
        f.Field("nearClipPlane", c.nearClipPlane);
        f.Field("farClipPlane", c.farClipPlane);
        f.Field("depth", c.depth);
        f.Colour("backgroundColor", c.backgroundColor);
    });
    registry.Register<Light>("Light", [](Light& l, FieldVisitor& f) {
        f.Colour("color", l.color);
        f.Field("intensity", l.intensity);
    });
    // The members of the nested settings struct are registered flat: a file writes "fog" directly
    // on the component, not inside a "settings" object.
    registry.Register<SceneRenderSettings>("SceneRenderSettings", [](SceneRenderSettings& r, FieldVisitor& f) {
        RenderSettings& s = r.settings;
        f.Field("fog", s.fog);
        f.Colour("fogColor", s.fogColor);
        f.Field("fogStartDistance", s.fogStartDistance);
        f.Field("fogEndDistance", s.fogEndDistance);
        f.Colour("ambientLight", s.ambientLight);
    });
    // Each module is a group of its own, which lets "enabled" appear in three of them without a
    // clash. The inner lambdas capture the component by reference, so the visitor works on its
    // members and not on copies.
    registry.Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& p, FieldVisitor& f) {
        f.Group("main", [&p](FieldVisitor& g) {
            ParticleSystem::MainModule& m = p.main;
            g.Field("duration", m.duration);
            g.Field("loop", m.loop);
            g.Field("startLifetime", m.startLifetime);
            g.Field("startSpeed", m.startSpeed);
            g.Field("startSize", m.startSize);
            g.Colour("startColor", m.startColor);
            g.Field("gravityModifier", m.gravityModifier);
            g.Field("maxParticles", m.maxParticles);
            g.Field("playOnAwake", m.playOnAwake);
            g.Enum("simulationSpace", m.simulationSpace, {"Local", "World"});
        });
        f.Group("emission", [&p](FieldVisitor& g) {
            g.Field("enabled", p.emission.enabled);
            g.Field("rateOverTime", p.emission.rateOverTime);
            g.Field("bursts", p.emission.bursts);
        });
        f.Group("shape", [&p](FieldVisitor& g) {
            g.Enum("shape", p.shape.shape, {"Sphere", "Hemisphere", "Cone"});
            g.Field("radius", p.shape.radius);
            g.Field("angle", p.shape.angle);
        });
        f.Group("colorOverLifetime", [&p](FieldVisitor& g) {
            g.Field("enabled", p.colorOverLifetime.enabled);
            g.Colour("start", p.colorOverLifetime.start);
            g.Colour("end", p.colorOverLifetime.end);
        });
        f.Group("sizeOverLifetime", [&p](FieldVisitor& g) {
            g.Field("enabled", p.sizeOverLifetime.enabled);
            g.Field("size", p.sizeOverLifetime.size);
        });
        f.Field("material", p.material);
        f.Field("additive", p.additive);
    });
}

}  // namespace engine
