// Draws the country flag pictures the league and the player's flag show, as small PNGs:
//   GenerateFlags [data folder]     (default: data)
// writes <data folder>/CountryFlags/<code>.png for every design below. Every code of
// <data folder>/country_flags.txt (the rivals' flags) must have a design, and so must every code
// the device languages map to, except "jr": Greek devices look for that picture on purpose
// without finding it, and show the default flag "us" instead.
//
// The designs are simplified (stripes, crosses, discs, stars) but in the right colours: at the
// size a league row shows them, that is what tells one country from another. Each pixel averages
// 4 x 4 samples so diagonals and discs are smooth. The output is deterministic.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Strings.h"
#include "tools/common/ToolOutput.h"

namespace {

// Many designs below use literal positions worked out for a 64 x 40 canvas, such as a centre at
// (32, 20) or a seam at 25.6, two fifths of the width. The bands, tricolours and Render follow
// these constants, but those literals do not, so a new size means revisiting each design.
constexpr int kWidth = 64;
constexpr int kHeight = 40;
constexpr int kSamples = 4;
constexpr float kPi = 3.14159265358979f;

struct Rgb {
    std::uint8_t r, g, b;
};

// A shape answers whether a point, in pixel units with y down, lies inside it.
using Shape = std::function<bool(float x, float y)>;

struct Layer {
    Shape shape;
    Rgb colour;
};

// Later layers paint over earlier ones.
using Design = std::vector<Layer>;

Shape All() {
    return [](float, float) { return true; };
}
// Half-open on purpose: the left and top edges belong to the box, the right and bottom ones do
// not. Two bands that share an edge therefore neither overlap nor leave a gap.
Shape Rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
Shape HBand(float y0, float y1) { return Rect(0, y0, kWidth, y1); }
Shape VBand(float x0, float x1) { return Rect(x0, 0, x1, kHeight); }
Shape Disc(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
}
// The operands are captured by copy, so the result owns them and callers may pass temporaries. The
// same holds for Or and Minus.
Shape And(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}
Shape Or(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
// Serves for rings and crescents. A smaller disc with the same centre leaves a ring; one shifted
// sideways, as for "tr", leaves a crescent that is open on the side of the shift.
Shape Minus(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

// Even-odd rule, so it also serves for stars.
Shape Polygon(std::vector<std::pair<float, float>> points) {
    // Counts how many edges a ray going right from the point crosses; each crossing flips the
    // answer, so an odd count means inside. The points are captured by copy.
    return [=](float x, float y) {
        bool inside = false;
        // j trails i by one and starts at the last point, so the edge that closes the outline is
        // tested too. With no points the loop does not run and nothing is inside.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // The first test asks whether the edge spans the height y. It also guards the
            // division: a horizontal edge has yi equal to yj, fails that test and never reaches
            // it.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

// A regular star with `n` points; `angle` in degrees of its first point, 0 pointing up.
Shape Star(float cx, float cy, float outer, int n = 5, float angle = 0.0f, float innerRatio = 0.382f) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 2 * n; ++i) {
        // Even corners are the tips and odd ones the notches between them. The default ratio 0.382
        // is that of the classic five-pointed star, whose edges line up from tip to tip; other
        // values make it fatter or thinner.
        const float r = i % 2 == 0 ? outer : outer * innerRatio;
        // Corners are 180 / n degrees apart. With n = 5 that is 36: a tip at 0, a notch at 36, the
        // next tip at 72.
        const float a = (angle + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * kPi / 180.0f;
        // Since y grows downwards, the cosine is subtracted: angle 0 gives (cx, cy - r), straight
        // up, and growing angles turn clockwise.
        points.emplace_back(cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return Polygon(points);
}

// A regular triangle around a centre; `angle` 0 points up, 180 down.
Shape Triangle(float cx, float cy, float r, float angle) {
    // r is the distance from centre to corner, not to a side. Triangle(32, 20, 9, 0) has its tip
    // at y = 11 and its base at y = 24.5.
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 3; ++i) {
        const float a = (angle + 120.0f * static_cast<float>(i)) * kPi / 180.0f;
        points.emplace_back(cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return Polygon(points);
}

// A segment `halfWidth` thick on each side.
Shape Line(float x0, float y0, float x1, float y1, float halfWidth) {
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        // t is where the point projects onto the segment, 0 at one end and 1 at the other.
        // Clamping it measures points beyond an end from that end, so the stroke has round caps
        // that reach halfWidth past both ends.
        const float t = std::fmax(0.0f, std::fmin(1.0f, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)));
        const float px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py < halfWidth * halfWidth;
    };
}

// A cross whose arms run to the edges of the box; `cx` off centre gives the Nordic cross.
Shape Cross(float cx, float cy, float halfWidth, float x0 = 0, float y0 = 0, float x1 = kWidth, float y1 = kHeight) {
    return Or(Rect(cx - halfWidth, y0, cx + halfWidth, y1), Rect(x0, cy - halfWidth, x1, cy + halfWidth));
}

Design VerticalTricolour(Rgb a, Rgb b, Rgb c) {
    // The seams fall inside a pixel, and the sampling blends them. The first is at 21.33, so in
    // pixel column 21 one sample column of four takes the first colour and three take the second.
    const float t = kWidth / 3.0f;
    return {{VBand(0, t), a}, {VBand(t, 2 * t), b}, {VBand(2 * t, kWidth), c}};
}

Design HorizontalTricolour(Rgb a, Rgb b, Rgb c) {
    const float t = kHeight / 3.0f;
    return {{HBand(0, t), a}, {HBand(t, 2 * t), b}, {HBand(2 * t, kHeight), c}};
}

Design Bicolour(Rgb top, Rgb bottom) {
    return {{HBand(0, kHeight / 2.0f), top}, {HBand(kHeight / 2.0f, kHeight), bottom}};
}

// Nordic cross: the upright sits towards the hoist. `inner` draws a second, narrower cross on top.
Design Nordic(Rgb field, Rgb cross, const Rgb* inner = nullptr) {
    // With an inner cross the outer one widens to a half width of 5, which leaves a border of 2.5
    // pixels on each side of the inner 2.5.
    Design d = {{All(), field}, {Cross(22, 20, inner ? 5.0f : 3.5f), cross}};
    // The colour is copied into the layer, so the pointer only has to be valid during the call.
    if (inner) d.push_back({Cross(22, 20, 2.5f), *inner});
    return d;
}

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

// The Union Flag inside a box, for Great Britain and for Australia's canton.
void AddUnionFlag(Design& d, float x0, float y0, float x1, float y1) {
    const Rgb blue{1, 33, 105}, red{200, 16, 46};
    // The full flag gives 1; Australia's canton, 20 high, gives 0.5 and strokes half as wide. The
    // box should keep the 64 to 40 proportion, as 32 x 20 does, for the diagonals to look the
    // same.
    const float s = (y1 - y0) / kHeight;  // scale of the stroke widths
    const Shape box = Rect(x0, y0, x1, y1);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    d.push_back({box, blue});
    // The diagonals are cut to the box because their thick, round ends reach past its corners and
    // would spill onto Australia's field. The upright cross below needs no cut: its arms stop at
    // the box.
    d.push_back({And(box, Or(Line(x0, y0, x1, y1, 4.5f * s), Line(x0, y1, x1, y0, 4.5f * s))), kWhite});
    d.push_back({And(box, Or(Line(x0, y0, x1, y1, 1.6f * s), Line(x0, y1, x1, y0, 1.6f * s))), red});
    d.push_back({Cross(cx, cy, 6.5f * s, x0, y0, x1, y1), kWhite});
    d.push_back({Cross(cx, cy, 3.8f * s, x0, y0, x1, y1), red});
}

// Each key is both the code looked up by main and the name of the picture file. References such as
// `by` and `kr` below stay valid while other designs are added, since inserting into a std::map
// does not move its elements.
std::map<std::string, Design> Designs() {
    std::map<std::string, Design> d;

    d["fr"] = VerticalTricolour({0, 85, 164}, kWhite, {239, 65, 53});
    d["it"] = VerticalTricolour({0, 146, 70}, kWhite, {206, 43, 55});
    d["be"] = VerticalTricolour(kBlack, {253, 218, 36}, {239, 51, 64});
    d["ro"] = VerticalTricolour({0, 43, 127}, {252, 209, 22}, {206, 17, 38});
    d["ie"] = VerticalTricolour({22, 155, 98}, kWhite, {255, 136, 62});
    d["ng"] = VerticalTricolour({0, 135, 81}, kWhite, {0, 135, 81});
    d["mx"] = VerticalTricolour({0, 104, 71}, kWhite, {206, 17, 38});
    d["mx"].push_back({Disc(32, 20, 5.5f), {140, 90, 40}});
    d["mx"].push_back({Disc(32, 20, 3.0f), {0, 104, 71}});

    d["de"] = HorizontalTricolour(kBlack, {221, 0, 0}, {255, 206, 0});
    d["ru"] = HorizontalTricolour(kWhite, {0, 57, 166}, {213, 43, 30});
    d["nl"] = HorizontalTricolour({174, 28, 40}, kWhite, {33, 70, 139});
    d["hu"] = HorizontalTricolour({205, 42, 62}, kWhite, {67, 111, 77});
    d["ee"] = HorizontalTricolour({0, 114, 206}, kBlack, kWhite);
    d["lt"] = HorizontalTricolour({253, 185, 19}, {0, 106, 68}, {193, 39, 45});
    d["sp"] = HorizontalTricolour({198, 54, 60}, {12, 64, 118}, kWhite);  // the Serbo-Croatian code
    d["at"] = HorizontalTricolour({200, 16, 46}, kWhite, {200, 16, 46});
    // The white band takes 8 of the 40 rows, which gives stripes in the proportion 2 : 1 : 2.
    d["lv"] = {{All(), {158, 48, 57}}, {HBand(16, 24), kWhite}};
    d["pl"] = Bicolour(kWhite, {220, 20, 60});
    d["id"] = Bicolour({206, 17, 38}, kWhite);
    d["ua"] = Bicolour({0, 87, 183}, {255, 215, 0});

    d["es"] = {{All(), {170, 21, 27}}, {HBand(10, 30), {241, 191, 0}}};
    // Painted from the outside in: each band covers the middle of the one before. What stays
    // visible is red, white, blue, white, red in the proportion 1 : 1 : 2 : 1 : 1, with a unit of
    // 6.67 rows.
    d["th"] = {{All(), {165, 25, 49}}, {HBand(6.67f, 33.33f), kWhite}, {HBand(13.33f, 26.67f), {45, 42, 74}}};
    d["ar"] = HorizontalTricolour({116, 172, 223}, kWhite, {116, 172, 223});
    d["ar"].push_back({Disc(32, 20, 4.5f), {246, 180, 14}});
    d["in"] = HorizontalTricolour({255, 153, 51}, kWhite, {19, 136, 8});
    d["in"].push_back({Minus(Disc(32, 20, 5.5f), Disc(32, 20, 4.3f)), {0, 0, 128}});
    d["in"].push_back({Disc(32, 20, 1.2f), {0, 0, 128}});

    {
        Design& by = d["by"];
        const Rgb red{200, 49, 62};
        by = {{All(), red}, {HBand(26.67f, kHeight), {0, 153, 40}}, {VBand(0, 8), kWhite}};
        // Eight diamonds, centred at y = 2.5, 7.5 and so on to 37.5. Each is 4.4 high, so 0.6 of
        // white shows between neighbours.
        for (float y = 2.5f; y < kHeight; y += 5.0f) {
            by.push_back({Polygon({{4, y - 2.2f}, {6.5f, y}, {4, y + 2.2f}, {1.5f, y}}), red});
        }
    }
    d["bj"] = {{All(), {252, 209, 22}}, {HBand(20, kHeight), {232, 17, 45}}, {VBand(0, 25.6f), {0, 135, 81}}};
    d["pt"] = {{All(), {255, 0, 0}},
               {VBand(0, 25.6f), {0, 102, 0}},
               {Disc(25.6f, 20, 8.5f), {255, 204, 0}},
               {Disc(25.6f, 20, 5.5f), {255, 0, 0}},
               {Disc(25.6f, 20, 3.5f), kWhite}};
    d["sa"] = {{All(), {0, 108, 53}}, {Rect(14, 27, 50, 29), kWhite}, {Rect(46, 25, 48, 31), kWhite}};
    // Nine bars, starting at x = 15, 19 and so on to 47, each 2.5 wide with a gap of 1.5.
    for (float x = 15; x < 49; x += 4.0f) d["sa"].push_back({Rect(x, 12, x + 2.5f, 20), kWhite});

    d["jp"] = {{All(), kWhite}, {Disc(32, 20, 12), {188, 0, 45}}};
    {
        Design& kr = d["kr"];
        // The big disc is first split straight across into red and blue. The two discs of radius 5
        // then bend that line into an S: red dips below it on the left and blue rises above it on
        // the right. They must come after the halves.
        kr = {{All(), kWhite},
              {And(Disc(32, 20, 10), Rect(0, 0, kWidth, 20)), {205, 46, 58}},
              {And(Disc(32, 20, 10), Rect(0, 20, kWidth, kHeight)), {0, 71, 160}},
              {Disc(27, 20, 5), {205, 46, 58}},
              {Disc(37, 20, 5), {0, 71, 160}}};
        // Three black bars across each diagonal, in every corner.
        const float corners[4][2] = {{12, 8}, {52, 8}, {12, 32}, {52, 32}};
        for (const auto& c : corners) {
            // The signs point from the centre of the flag towards this corner.
            const float dx = c[0] < 32 ? -1.0f : 1.0f, dy = c[1] < 20 ? -1.0f : 1.0f;
            // The direction (1.6, 1) is the diagonal of a 64 x 40 flag. Dividing by its length,
            // about 1.89, gives the unit vector (0.85, 0.53), so the distances below are in
            // pixels.
            const float len = std::sqrt(dx * dx * 1.6f * 1.6f + dy * dy);
            const float ux = dx * 1.6f / len, uy = dy / len;  // along the diagonal
            for (int i = -1; i <= 1; ++i) {
                const float mx = c[0] + ux * 2.2f * i, my = c[1] + uy * 2.2f * i;
                // (-uy, ux) is at right angles to the diagonal. Each bar runs 4 pixels to both
                // sides of it, and the three bars are 2.2 apart along it.
                kr.push_back({Line(mx - uy * 4, my + ux * 4, mx + uy * 4, my - ux * 4, 0.8f), kBlack});
            }
        }
    }
    {
        Design& cn = d["cn"];
        const Rgb yellow{255, 222, 0};
        cn = {{All(), {238, 28, 37}}, {Star(10, 10, 6), yellow}};
        const float small[4][2] = {{19, 4}, {22, 8}, {22, 13.5f}, {19, 17.5f}};
        // A five-pointed star looks the same after every 72 degrees, so a turn of -60 gives the
        // same picture as one of 12.
        for (const auto& s : small) cn.push_back({Star(s[0], s[1], 2.0f, 5, -60.0f), yellow});
    }
    // The centre is at 21 rather than 20 because a star reaches less far below its centre than
    // above. The tip is at y = 10 and the lower points are at about 29.9, so the star looks
    // centred.
    d["vn"] = {{All(), {218, 37, 29}}, {Star(32, 21, 11), {255, 255, 0}}};
    {
        Design& hk = d["hk"];
        hk = {{All(), {222, 41, 16}}};
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 72.0f * kPi / 180.0f;
            // The petals' centres are about 6.5 apart, less than the 7.2 of two radii, so
            // neighbours overlap. They begin 1.9 from the middle, and the disc of radius 2.5 below
            // closes that hole.
            hk.push_back({Disc(32 + 5.5f * std::sin(a), 20 - 5.5f * std::cos(a), 3.6f), kWhite});
        }
        hk.push_back({Disc(32, 20, 2.5f), kWhite});
    }
    d["tr"] = {{All(), {227, 10, 23}},
               {Minus(Disc(24, 20, 10), Disc(26.8f, 20, 8)), kWhite},
               {Star(37, 20, 5, 5, -90.0f), kWhite}};

    const Rgb nordicBlue{0, 32, 91}, red{200, 16, 46};
    d["dk"] = Nordic(red, kWhite);
    d["no"] = Nordic({186, 12, 47}, kWhite, &nordicBlue);
    d["se"] = Nordic({0, 106, 167}, {254, 204, 2});
    d["fi"] = Nordic(kWhite, {0, 47, 108});
    const Rgb icelandRed{220, 30, 53}, faroeRed{239, 48, 62};
    d["is"] = Nordic({2, 82, 156}, kWhite, &icelandRed);
    // "fu" is the code Faroese devices look for: the Faroe Islands' flag.
    d["fu"] = Nordic(kWhite, {0, 101, 189}, &faroeRed);
    d["ch"] = {{All(), {218, 41, 28}}, {Rect(29, 9, 35, 31), kWhite}, {Rect(21, 17, 43, 23), kWhite}};

    {
        Design& gr = d["gr"];
        const Rgb blue{13, 94, 175};
        const float stripe = kHeight / 9.0f;
        gr = {{All(), kWhite}};
        // Even indices only: five blue stripes, the first and last of them at the flag's edges,
        // with the white field showing as the four between.
        for (int i = 0; i < 9; i += 2) gr.push_back({HBand(stripe * i, stripe * (i + 1)), blue});
        gr.push_back({Rect(0, 0, 5 * stripe, 5 * stripe), blue});
        // The arms are one stripe thick, so the horizontal one lies exactly on the third stripe's
        // rows, in white.
        gr.push_back({Cross(2.5f * stripe, 2.5f * stripe, stripe / 2, 0, 0, 5 * stripe, 5 * stripe), kWhite});
    }
    // No field is needed here, as the first layer AddUnionFlag adds fills the whole box.
    d["gb"] = {};
    AddUnionFlag(d["gb"], 0, 0, kWidth, kHeight);
    {
        Design& au = d["au"];
        au = {{All(), {0, 0, 139}}};
        AddUnionFlag(au, 0, 0, 32, 20);
        au.push_back({Star(16, 30, 5, 7, 0, 0.45f), kWhite});
        const float stars[4][2] = {{48, 7}, {40, 17}, {57, 15}, {48, 33}};
        for (const auto& s : stars) au.push_back({Star(s[0], s[1], 2.8f, 7, 0, 0.45f), kWhite});
        au.push_back({Star(52, 23, 1.6f, 5), kWhite});
    }
    d["ca"] = {{All(), kWhite},
               {VBand(0, 16), {213, 43, 30}},
               {VBand(48, kWidth), {213, 43, 30}},
               {Star(32, 19, 10, 5, 0, 0.5f), {213, 43, 30}},
               {Rect(31, 24, 33, 33), {213, 43, 30}}};
    {
        Design& us = d["us"];
        const Rgb red{178, 34, 52};
        const float stripe = kHeight / 13.0f;
        us = {{All(), kWhite}};
        for (int i = 0; i < 13; i += 2) us.push_back({HBand(stripe * i, stripe * (i + 1)), red});
        // Seven stripes high, so the canton ends where the fourth red stripe does.
        us.push_back({Rect(0, 0, 25.6f, 7 * stripe), {60, 59, 110}});
        for (int row = 0; row < 9; ++row) {
            for (int col = 0; col < 11; ++col) {
                // Keeping every second grid place staggers the rows: five rows of 6 stars and four
                // of 5 make 50. The last place, about (24.2, 19.8), still lies inside the canton
                // of 25.6 by 21.5.
                if ((row + col) % 2 != 0) continue;
                us.push_back({Disc(1.4f + col * 2.28f, 1.4f + row * 2.3f, 0.75f), kWhite});
            }
        }
    }
    // The white band is a slice of a ring centred below the flag at (26, 40), which makes it
    // curve. Cutting it to the blue disc keeps it off the yellow.
    d["br"] = {{All(), {0, 156, 59}},
               {Polygon({{6, 20}, {32, 4}, {58, 20}, {32, 36}}), {255, 223, 0}},
               {Disc(32, 20, 8.5f), {0, 39, 118}},
               {And(Disc(32, 20, 8.5f), Minus(Disc(26, 40, 22.5f), Disc(26, 40, 20.8f))), kWhite}};
    // Each outline is a triangle minus a smaller one around the same centre. The corner distances
    // differ by 2, which makes the sides 1 pixel thick, as a side is half as far from the centre
    // as a corner.
    d["il"] = {{All(), kWhite},
               {HBand(4, 9), {0, 56, 184}},
               {HBand(31, 36), {0, 56, 184}},
               {Or(Minus(Triangle(32, 20, 9, 0), Triangle(32, 20, 7, 0)),
                   Minus(Triangle(32, 20, 9, 180), Triangle(32, 20, 7, 180))),
                {0, 56, 184}}};
    {
        const Shape shield = Or(Rect(14, 9, 28, 24), Disc(21, 24, 7));
        // One pixel smaller than the shield on the left, right, top and round bottom, so the layer
        // beneath shows as a thin border.
        const Shape inner = Or(Rect(15, 10, 27, 24), Disc(21, 24, 6));
        d["sk"] = HorizontalTricolour(kWhite, {11, 78, 162}, {238, 28, 37});
        d["sk"].push_back({shield, kWhite});
        d["sk"].push_back({inner, {238, 28, 37}});
        d["sk"].push_back({And(inner, Disc(21, 31, 5)), {11, 78, 162}});
        d["sk"].push_back({Rect(20, 12, 22, 26), kWhite});
        d["sk"].push_back({Or(Rect(17, 15, 25, 16.6f), Rect(16, 19, 26, 20.6f)), kWhite});
    }
    {
        const Shape shield = Or(Rect(11, 5, 23, 14), Disc(17, 14, 6));
        const Shape inner = Or(Rect(12, 6, 22, 14), Disc(17, 14, 5));
        d["si"] = HorizontalTricolour(kWhite, {0, 93, 164}, {237, 28, 36});
        d["si"].push_back({shield, {237, 28, 36}});
        d["si"].push_back({inner, {0, 93, 164}});
        d["si"].push_back({And(inner, Polygon({{12, 17}, {17, 9}, {22, 17}})), kWhite});
    }
    {
        const Rgb green{0, 119, 73}, yellow{255, 184, 28};
        // A sideways Y of half width w: two arms from the hoist corners meet at (26, 20), where
        // the bar to the right edge begins. Drawn at 7 and then at 4.5, it leaves a white edge of
        // 2.5 along the green.
        const auto y = [](float w) {
            return Or(Or(Line(0, 0, 26, 20, w), Line(0, 40, 26, 20, w)), Rect(26, 20 - w, kWidth, 20 + w));
        };
        d["za"] = {{HBand(0, 20), {224, 60, 49}},
                   {HBand(20, kHeight), {0, 20, 137}},
                   {y(7.0f), kWhite},
                   {y(4.5f), green},
                   {Polygon({{0, 4}, {21, 20}, {0, 36}}), yellow},
                   {Polygon({{0, 8}, {16, 20}, {0, 32}}), kBlack}};
    }
    return d;
}

// Returns the rows from the top down, four bytes a pixel in the order red, green, blue, alpha: 64
// * 40 * 4 = 10240 bytes.
std::vector<std::uint8_t> Render(const Design& design) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = px + (sx + 0.5f) / kSamples, y = py + (sy + 0.5f) / kSamples;
                    // A point that no layer covers stays black, so a design has to cover the whole
                    // canvas.
                    Rgb c{0, 0, 0};
                    // The last layer holding the point wins outright, and only the finished sample
                    // colours are averaged. Blending layer by layer instead would let a hidden
                    // colour show through along shared edges.
                    for (const Layer& layer : design) {
                        if (layer.shape(x, y)) c = layer.colour;
                    }
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            }
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * kWidth + px) * 4];
            // Adding half the divisor rounds to the nearest value instead of down. Four white
            // samples among twelve black ones sum to 1020, and (1020 + 8) / 16 gives 64. Sixteen
            // white ones give 4088 / 16 = 255, so the byte cannot overflow.
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<std::uint8_t>((sum[i] + kSamples * kSamples / 2) / (kSamples * kSamples));
            out[3] = 255;
        }
    }
    return pixels;
}

// `ok` is only ever set to false here, so the caller must start it at true and can go on using it
// for its own checks. An empty result alone does not mean failure: a list with nothing but
// comments gives one too.
std::vector<std::string> ReadCodeList(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
        ok = false;
        return {};
    }
    std::vector<std::string> codes;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view code = engine::Trim(line);
        if (code.empty() || code.front() == '#') continue;
        // Stored as a string of its own, because the next getline overwrites `line`, the text the
        // view looks into.
        codes.emplace_back(code);
    }
    return codes;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolArgs args = tools::ReadToolArgs(
        argc, argv,
        "usage: GenerateFlags [data folder]\nWrites <data folder>/CountryFlags/<code>.png for every flag design.\n");
    // A negative exit code means carry on; zero or more ends the program with that code.
    if (args.exitCode >= 0) return args.exitCode;
    const std::filesystem::path& data = args.data;
    const std::map<std::string, Design> designs = Designs();

    // The checks come before any drawing and do not stop at the first problem, so one run reports
    // every code without a design and a failed check leaves the pictures untouched.
    bool ok = true;
    const std::filesystem::path listFile = data / "country_flags.txt";
    for (const std::string& code : ReadCodeList(listFile, ok)) {
        if (!designs.count(code)) {
            std::fprintf(stderr, "%s: no flag design for the code \"%s\"\n", listFile.string().c_str(), code.c_str());
            ok = false;
        }
    }
    if (designs.count("jr")) {
        std::fprintf(stderr, "a design for \"jr\" would hide the default-flag fallback of Greek devices\n");
        ok = false;
    }
    if (!ok) return 1;

    const std::filesystem::path folder = data / "CountryFlags";
    if (!tools::MakeFolder(folder)) return 1;
    // The map goes through the codes in sorted order. A write that fails stops the run, and the
    // pictures written before it stay in the folder.
    for (const auto& [code, design] : designs) {
        const std::vector<std::uint8_t> pixels = Render(design);
        if (!tools::WritePng(folder / (code + ".png"), kWidth, kHeight, pixels.data())) return 1;
    }
    std::printf("%zu flags written to %s\n", designs.size(), folder.string().c_str());
    return 0;
}
