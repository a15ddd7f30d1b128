// The procedural shapes: indices in range, unit normals, triangles wound to face outwards (the
// renderer culls the other side), the bounds and the enclosed volume or area of each shape.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"

using namespace engine;

namespace {

constexpr float kPi = Math::PI;

// Volume enclosed by a closed mesh (divergence theorem); positive only when every triangle is
// wound with its face normal out of the solid.
float SignedVolume(const Mesh& m) {
    double v = 0.0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Area of the triangles facing +y minus those facing -y.
float UpwardArea(const Mesh& m) {
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        area += glm::cross(b - a, c - a).y * 0.5;
    }
    return static_cast<float>(area);
}

struct ShapeCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 extents;  // half sizes of the bounds
    float volume;       // closed shapes; 0 for flat ones
    float area;         // flat shapes: area facing +y
    float tolerance;    // relative, for the faceted round shapes
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, IsWellFormedOutwardFacingAndOfTheRightSize) {
    const ShapeCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    ASSERT_TRUE(mesh);
    const Mesh& m = *mesh;
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (std::uint32_t index : m.indices) ASSERT_LT(index, m.positions.size());
    for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

    // Every triangle faces the way its corners' normals point, and none is degenerate.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        cc = m.positions[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3;
        const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3 << " is wound against its normals";
    }

    EXPECT_NEAR(m.bounds.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(m.bounds.center.y, 0.0f, 1e-4f);
    EXPECT_NEAR(m.bounds.center.z, 0.0f, 1e-4f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(m.bounds.extents[axis], c.extents[axis], 1e-4f) << "axis " << axis;
    }
    if (c.volume > 0.0f) {
        EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.tolerance);
    }
    if (c.area > 0.0f) {
        EXPECT_NEAR(UpwardArea(m), c.area, c.area * c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                      return Mesh::Box({2, 3, 4});
                  },
                  {1, 1.5f, 2},
                  24.0f,
                  0,
                  1e-5f},
        ShapeCase{
            "Sphere", [] { return Mesh::Sphere(0.5f, 16); }, {0.5f, 0.5f, 0.5f}, 4.0f / 3.0f * kPi * 0.125f, 0, 0.03f},
        // A capsule: a cylinder of the straight part and a sphere of both caps.
        ShapeCase{"CapsuleY",
                  [] { return Mesh::Capsule(0.5f, 3.0f, 1); },
                  {0.5f, 1.5f, 0.5f},
                  kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
                  0,
                  0.03f},
        ShapeCase{"CapsuleX",
                  [] { return Mesh::Capsule(0.5f, 3.0f, 0); },
                  {1.5f, 0.5f, 0.5f},
                  kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
                  0,
                  0.03f},
        ShapeCase{"CapsuleZ",
                  [] { return Mesh::Capsule(0.5f, 3.0f, 2); },
                  {0.5f, 0.5f, 1.5f},
                  kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
                  0,
                  0.03f},
        ShapeCase{"CapsuleCoarse",
                  [] { return Mesh::Capsule(0.5f, 3.0f, 1, 8); },
                  {0.5f, 1.5f, 0.5f},
                  kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
                  0,
                  0.12f},
        ShapeCase{"Cylinder", [] { return Mesh::Cylinder(1.0f, 2.0f); }, {1, 1, 1}, kPi * 2.0f, 0, 0.03f},
        // Its 12-sided tube holds about 5% less than a round one.
        ShapeCase{"Torus",
                  [] { return Mesh::Torus(1.0f, 0.25f); },
                  {1.25f, 0.25f, 1.25f},
                  2.0f * kPi* kPi * 1.0f * 0.0625f,
                  0,
                  0.06f},
        ShapeCase{"Plane",
                  [] {
                      return Mesh::Plane({4, 2});
                  },
                  {2, 0, 1},
                  0,
                  8.0f,
                  1e-5f},
        ShapeCase{"Ring", [] { return Mesh::Ring(1.0f, 2.0f); }, {2, 0, 2}, 0, kPi * 3.0f, 0.01f},
        ShapeCase{"Disc", [] { return Mesh::Ring(0.0f, 1.0f); }, {1, 0, 1}, 0, kPi, 0.01f}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(MeshTest, ACacheSharesShapesByParametersAndBoundsFollowEdits) {
    MeshCache cache;
    EXPECT_EQ(cache.Box({1, 2, 3}), cache.Box({1, 2, 3}));
    EXPECT_NE(cache.Box({1, 2, 3}), cache.Box({1, 2, 4}));
    EXPECT_NE(cache.Capsule(0.5f, 2.0f, 1), cache.Capsule(0.5f, 2.0f, 0));
    EXPECT_NE(cache.Capsule(0.5f, 2.0f, 1), cache.Capsule(0.5f, 2.0f, 1, 8));
    EXPECT_LT(cache.Capsule(0.5f, 2.0f, 1, 8)->triangleCount(), cache.Capsule(0.5f, 2.0f, 1)->triangleCount());
    EXPECT_NE(cache.Sphere(1.0f, 8), cache.Sphere(1.0f, 16));
    EXPECT_NE(cache.Plane({1, 2}), cache.Ring(1, 2)) << "shapes of different kinds never share a slot";
    EXPECT_NE(cache.Cylinder(1, 2), cache.Torus(1, 2));
    EXPECT_EQ(cache.meshCount(), 11u);
    // The builders themselves make a new mesh each time, of the same shape.
    const auto a = Mesh::Box({1, 2, 3});
    const auto b = Mesh::Box({1, 2, 3});
    EXPECT_NE(a, b);
    EXPECT_EQ(a->positions, b->positions);
    EXPECT_EQ(a->indices, cache.Box({1, 2, 3})->indices);

    // A copy is the caller's own: editing it leaves the shared shape alone.
    Mesh copy = *cache.Plane({2, 2});
    const std::uint64_t before = copy.version();
    for (glm::vec3& p : copy.positions) p += glm::vec3(10, 0, 0);
    copy.RecalculateBounds();
    copy.MarkChanged();
    EXPECT_NE(copy.version(), before);
    EXPECT_NEAR(copy.bounds.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(cache.Plane({2, 2})->bounds.center.x, 0.0f, 1e-5f);
}

TEST(MeshTest, PlaneUvsStartAtTheNegativeCorner) {
    const auto plane = Mesh::Plane({2, 2});
    const Mesh& m = *plane;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_FLOAT_EQ(m.uvs[i].x, m.positions[i].x < 0 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(m.uvs[i].y, m.positions[i].z < 0 ? 0.0f : 1.0f);
    }
}

}  // namespace
