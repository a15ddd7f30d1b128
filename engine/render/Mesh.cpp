/*
 * Builds meshes from formulas. Each builder appends vertices with outward normals, joins them with
 * AddGrid (the cylinder's caps use fans instead), and ends with Finish, which fixes winding, drops
 * collapsed triangles and measures the bounds. The normals must therefore be right before Finish
 * runs, since they decide which side of a triangle is the front. A builder never calls
 * MarkChanged, so a new mesh starts at version 0.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Math.h"

namespace engine {

namespace {

using Math::PI;

// Segment counts of the shapes that take none: enough for a smooth silhouette at the sizes of
// a basketball court (a rim a few hundred pixels wide), few enough to draw hundreds of them.
constexpr int kRoundSegments = 24;
// A torus gets 33 x 13 = 429 vertices, because the first row and column are repeated at the end to
// close the texture.
constexpr int kTorusMajorSegments = 32;
constexpr int kTorusMinorSegments = 12;
constexpr int kRingSegments = 48;

// Grows the three arrays together, which keeps one normal and one uv per position. The normal may
// have any length except zero, which would normalise to NaN.
void AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    m.uvs.push_back(uv);
}

// Adds triangles for a grid of (rows + 1) x (cols + 1) vertices starting at `first`, row-major.
void AddGrid(Mesh& m, std::uint32_t first, int rows, int cols) {
    // A row holds cols + 1 vertices, not cols: with cols = 2, vertex (1, 1) is first + 4.
    const auto at = [&](int r, int c) { return first + static_cast<std::uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            m.indices.insert(m.indices.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1)});
            m.indices.insert(m.indices.end(), {at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    }
}

// Winds every triangle so that its face normal agrees with its vertex normals, and drops the
// triangles that collapse to a line (at the poles of a sphere). Generating first and orienting
// after keeps each shape's code free of winding bookkeeping.
void Finish(Mesh& m, const char* name) {
    std::vector<std::uint32_t> kept;
    kept.reserve(m.indices.size());
    // Comparing i + 2 with the size skips an incomplete last triple and is also correct for an
    // empty list, where size - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product is twice the triangle's area, so this drops areas below about 5e-8
        // square units. The limit is absolute and does not scale with the mesh.
        if (glm::dot(face, face) < 1e-14f) continue;
        const glm::vec3 normal = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the winding without touching the vertices, which
        // neighbouring triangles share.
        if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
        kept.insert(kept.end(), {a, b, c});
    }
    // Only indices are removed; vertices that no triangle uses any more stay in the arrays and
    // still count towards the bounds.
    m.indices = std::move(kept);
    m.name = name;
    m.RecalculateBounds();
}

}  // namespace

void Mesh::RecalculateBounds() {
    // front() below needs at least one vertex, so an empty mesh gets default bounds.
    if (positions.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 half = size * 0.5f;
    // Each face: its normal and two edge directions across it.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Faces share no vertices, so each corner exists three times with a different normal and the
    // edges stay hard: 24 vertices, 12 triangles.
    for (const auto& f : faces) {
        const auto first = static_cast<std::uint32_t>(m->positions.size());
        for (int r = 0; r <= 1; ++r) {
            for (int c = 0; c <= 1; ++c) {
                // Maps 0 and 1 to -1 and +1, then scales by the half size. For size (2, 4, 6), the
                // +x face at r = 0, c = 1 gives (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
                const glm::vec3 p = (f[0] + f[1] * (c * 2.0f - 1.0f) + f[2] * (r * 2.0f - 1.0f)) * half;
                AddVertex(*m, p, f[0], {float(c), float(r)});
            }
        }
        AddGrid(*m, first, 1, 1);
    }
    Finish(*m, "Box");
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    const int rows = segments, cols = segments * 2;
    for (int r = 0; r <= rows; ++r) {
        // Row 0 is the +y pole and the last row the -y pole, so v falls from 1 to 0.
        const float theta = PI * r / rows;
        // The last column repeats the first one's position with u = 1; sharing the vertex would
        // squeeze the whole texture backwards into the final strip.
        for (int c = 0; c <= cols; ++c) {
            const float phi = 2.0f * PI * c / cols;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            AddVertex(*m, n * radius, n, {float(c) / cols, 1.0f - float(r) / rows});
        }
    }
    AddGrid(*m, 0, rows, cols);
    Finish(*m, "Sphere");
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int axis, int segments) {
    axis = std::clamp(axis, 0, 2);
    // Odd counts go up to the next even one (5 becomes 6), so that both hemispheres get the same
    // number of rows.
    segments = std::max(4, segments + (segments & 1));
    auto m = std::make_shared<Mesh>();
    // Height 3 with radius 0.5 gives 1, the distance of each cap's centre from the origin. A
    // height below the diameter gives 0, which leaves a sphere.
    const float halfStraight = std::max(0.0f, height * 0.5f - radius);
    const int half = segments / 2, cols = segments;
    // Two hemispheres whose equator rows are both kept, so the straight part is the band between.
    const int rows = half * 2 + 1;
    for (int r = 0; r <= rows; ++r) {
        const bool top = r <= half;
        // The row after the equator repeats its angle. With 24 segments, rows 12 and 13 both have
        // theta at 90 degrees but lie on opposite cap centres.
        const float theta = PI * (top ? r : r - 1) / (half * 2);
        const float centre = top ? halfStraight : -halfStraight;
        for (int c = 0; c <= cols; ++c) {
            const float phi = 2.0f * PI * c / cols;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            glm::vec3 p = n * radius + glm::vec3(0, centre, 0);
            glm::vec3 nn = n;
            // Quarter turns that take +y to the requested axis.
            if (axis == 0) {
                // Position and normal must turn together, or Finish would orient the triangles by
                // stale normals.
                p = {p.y, -p.x, p.z};
                nn = {nn.y, -nn.x, nn.z};
            } else if (axis == 2) {
                p = {p.x, -p.z, p.y};
                nn = {nn.x, -nn.z, nn.y};
            }
            AddVertex(*m, p, nn, {float(c) / cols, 1.0f - float(r) / rows});
        }
    }
    AddGrid(*m, 0, rows, cols);
    Finish(*m, "Capsule");
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height) {
    auto m = std::make_shared<Mesh>();
    const int cols = kRoundSegments;
    const float h = height * 0.5f;
    for (int r = 0; r <= 1; ++r) {
        for (int c = 0; c <= cols; ++c) {
            const float phi = 2.0f * PI * c / cols;
            const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
            AddVertex(*m, n * radius + glm::vec3(0, r ? -h : h, 0), n, {float(c) / cols, r ? 0.0f : 1.0f});
        }
    }
    AddGrid(*m, 0, 1, cols);
    // The caps have their own rim vertices, since the side's normals point outwards and theirs
    // point along y.
    for (const float side : {1.0f, -1.0f}) {
        const auto centre = static_cast<std::uint32_t>(m->positions.size());
        AddVertex(*m, {0, h * side, 0}, {0, side, 0}, {0.5f, 0.5f});
        for (int c = 0; c <= cols; ++c) {
            const float phi = 2.0f * PI * c / cols;
            AddVertex(*m, {std::cos(phi) * radius, h * side, std::sin(phi) * radius}, {0, side, 0},
                      {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (int c = 0; c < cols; ++c) {
            // Both caps use the same corner order; Finish flips whichever disagrees with its
            // normal. The rim's repeated last vertex closes the fan without a modulo.
            m->indices.insert(m->indices.end(), {centre, centre + 1 + c, centre + 2 + c});
        }
    }
    Finish(*m, "Cylinder");
    return m;
}

std::shared_ptr<Mesh> Mesh::Torus(float majorRadius, float minorRadius) {
    auto m = std::make_shared<Mesh>();
    const int rows = kTorusMajorSegments, cols = kTorusMinorSegments;
    for (int r = 0; r <= rows; ++r) {
        // u goes around the hoop and v around the tube, so the outermost reach is majorRadius +
        // minorRadius.
        const float u = 2.0f * PI * r / rows;
        for (int c = 0; c <= cols; ++c) {
            const float v = 2.0f * PI * c / cols;
            const glm::vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
            const glm::vec3 centre(std::cos(u) * majorRadius, 0.0f, std::sin(u) * majorRadius);
            AddVertex(*m, centre + n * minorRadius, n, {float(r) / rows, float(c) / cols});
        }
    }
    AddGrid(*m, 0, rows, cols);
    Finish(*m, "Torus");
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size) {
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= 1; ++r) {
        for (int c = 0; c <= 1; ++c) {
            // All normals point to +y, so from below the plane is visible only with a doubleSided
            // material.
            AddVertex(*m, {(c - 0.5f) * size.x, 0.0f, (r - 0.5f) * size.y}, {0, 1, 0}, {float(c), float(r)});
        }
    }
    AddGrid(*m, 0, 1, 1);
    Finish(*m, "Plane");
    return m;
}

std::shared_ptr<Mesh> Mesh::Ring(float innerRadius, float outerRadius) {
    auto m = std::make_shared<Mesh>();
    const int cols = kRingSegments;
    for (int r = 0; r <= 1; ++r) {
        // With an inner radius of 0 the inner circle collapses to a point; Finish then drops one
        // triangle of each pair, leaving a full disc of 48.
        const float radius = r ? outerRadius : innerRadius;
        for (int c = 0; c <= cols; ++c) {
            const float phi = 2.0f * PI * c / cols;
            AddVertex(*m, {std::cos(phi) * radius, 0.0f, std::sin(phi) * radius}, {0, 1, 0},
                      {float(c) / cols, float(r)});
        }
    }
    AddGrid(*m, 0, 1, cols);
    Finish(*m, "Ring");
    return m;
}

}  // namespace engine
