/*
 * Turns label markup into runs of styled codepoints and converts between UTF-8 and UTF-32. Parse
 * walks the bytes once; ReadTag judges each bracketed piece, and what it rejects stays in the
 * text. Open tags push a colour or size on their own stack and closing tags pop it, so each run
 * takes its style from the two tops when it is emitted. Runs index into one shared codepoint
 * string, so a run's text must be decoded right after its start is recorded. StripTags goes
 * through the same parse and encodes the runs back.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

#include "engine/core/Strings.h"

namespace engine {

namespace {

// Whether `s` is `lower` in any case; `lower` is written in lower case.
bool SameNoCase(std::string_view s, std::string_view lower) {
    // Equal lengths must be settled first: the loop indexes `lower` by positions of `s`.
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != lower[i]) return false;
    return true;
}

// A tag's name and value may be spaced out and its value quoted: <size = "40">.
constexpr std::string_view kTagPadding = " \"'";

// The digit's value, 0 to 15, or -1 for any other character, which ParseColor takes as a reason to
// reject the whole colour.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One recognised tag, or nothing (the text is shown as typed).
struct Tag {
    enum Kind { ColorOpen, ColorClose, SizeOpen, SizeClose, Sprite, Ignored } kind;
    glm::vec4 color{1.0f};
    // A size tag fills one of these two and leaves the other at its default: <size=40> gives size
    // 40 and scale 1, <size=150%> gives size 0 and scale 1.5.
    float size = 0.0f;
    float scale = 1.0f;
    int sprite = 0;
};

// Takes what stands between '<' and '>', without the brackets. A known tag with an unusable value,
// such as <size=0> or <color=mauve>, gives nothing as well, so it shows up as typed instead of
// vanishing.
std::optional<Tag> ReadTag(std::string_view body) {
    const std::string_view tag = Trim(body, kTagPadding);
    if (SameNoCase(tag, "/color")) return Tag{Tag::ColorClose};
    if (SameNoCase(tag, "/size")) return Tag{Tag::SizeClose};
    for (const std::string_view ignored : {"b", "/b", "i", "/i", "u", "/u"})
        if (SameNoCase(tag, ignored)) return Tag{Tag::Ignored};
    const auto eq = tag.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string_view name = Trim(tag.substr(0, eq), kTagPadding);
    // Split at the first '=' and trimmed on both sides: for size = "40" the name becomes size and
    // the value 40, without its quotes.
    const std::string_view value = Trim(body.substr(body.find('=') + 1), kTagPadding);
    if (SameNoCase(name, "color")) {
        Tag t{Tag::ColorOpen};
        if (!RichText::ParseColor(value, t.color)) return std::nullopt;
        return t;
    }
    if (SameNoCase(name, "size")) {
        Tag t{Tag::SizeOpen};
        if (!value.empty() && value.back() == '%') {
            const auto n = ParseNumber<float>(value.substr(0, value.size() - 1));
            if (!n || *n <= 0.0f) return std::nullopt;
            t.scale = *n / 100.0f;
        } else {
            const auto n = ParseNumber<float>(value);
            if (!n || *n <= 0.0f) return std::nullopt;
            t.size = *n;
        }
        return t;
    }
    // "<sprite index=3>" and the short form "<sprite=3>".
    if (!SameNoCase(name, "sprite") && !SameNoCase(name, "sprite index")) return std::nullopt;
    const auto index = ParseNumber<int>(value);
    if (!index || *index < 0) return std::nullopt;
    Tag t{Tag::Sprite};
    t.sprite = *index;
    return t;
}

// The values of nested tags, innermost on top: the first few in place, deeper ones (markup
// nobody writes by hand) on the heap.
template <typename T>
class TagStack {
public:
    explicit TagStack(T base) { inPlace[0] = base; }
    void Push(T value) {
        // Slot 0 holds the base, so seven nested values fit in place; the eighth push makes depth
        // 8 and goes to `deeper`.
        if (++depth < kInPlace) inPlace[depth] = value;
        else deeper.push_back(value);
    }
    // The base stays: a closing tag with nothing open is ignored.
    void Pop() {
        if (depth == 0) return;
        // Tested before depth drops, since depth 8 is the first level whose value lies in
        // `deeper`.
        if (depth >= kInPlace) deeper.pop_back();
        --depth;
    }
    const T& top() const { return depth < kInPlace ? inPlace[depth] : deeper.back(); }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<T, kInPlace> inPlace{};
    std::vector<T> deeper;
    std::size_t depth = 0;
};

}  // namespace

std::u32string RichText::DecodeUtf8(std::string_view s) {
    std::u32string out;
    // A codepoint takes at least one byte, so the byte count is an upper bound and the string
    // never grows while decoding.
    out.reserve(s.size());
    DecodeUtf8(s, out);
    return out;
}

// The lead byte's high bits tell how many continuation bytes follow, and each of those adds six
// bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9. `out` is not cleared, as Parse
// gathers all its runs in one string.
void RichText::DecodeUtf8(std::string_view s, std::u32string& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The end of the input is checked before the byte is read, so a sequence cut short
            // counts as malformed.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so a good character right after it survives: E2
            // followed by 'A' gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

std::string RichText::EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// `out` is written only on success, so a caller's default survives a failed parse.
bool RichText::ParseColor(std::string_view text, glm::vec4& out) {
    text = Trim(text, kTagPadding);
    if (!text.empty() && text.front() == '#') {
        const std::string_view hex = text.substr(1);
        std::uint8_t v[8];
        // Stops at eight digits to stay inside `v`; a longer string is then turned down by the
        // switch on its full length.
        for (std::size_t i = 0; i < hex.size() && i < 8; ++i) {
            const int d = HexDigit(hex[i]);
            if (d < 0) return false;
            v[i] = static_cast<std::uint8_t>(d);
        }
        const auto pair = [&](int a, int b) { return static_cast<float>(v[a] * 16 + v[b]) / 255.0f; };
        // A single digit stands for itself doubled, as 17 * d equals 16 * d + d: #F80 reads like
        // #FF8800.
        const auto single = [&](int a) { return static_cast<float>(v[a] * 17) / 255.0f; };
        switch (hex.size()) {
            case 3: out = {single(0), single(1), single(2), 1.0f}; return true;
            case 4: out = {single(0), single(1), single(2), single(3)}; return true;
            case 6: out = {pair(0, 1), pair(2, 3), pair(4, 5), 1.0f}; return true;
            case 8: out = {pair(0, 1), pair(2, 3), pair(4, 5), pair(6, 7)}; return true;
            default: return false;
        }
    }
    static const std::pair<const char*, glm::vec4> names[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const auto& [name, color] : names) {
        if (SameNoCase(text, name)) {
            out = color;
            return true;
        }
    }
    return false;
}

ParsedRichText RichText::Parse(std::string_view utf8, glm::vec4 baseColor) {
    ParsedRichText out;
    Parse(utf8, baseColor, out);
    return out;
}

void RichText::Parse(std::string_view utf8, glm::vec4 baseColor, ParsedRichText& out) {
    out.text.clear();
    out.runs.clear();
    struct SizeState {
        float size;
        float scale;
    };
    TagStack<glm::vec4> colors(baseColor);
    // Size 0 with scale 1 means the label's own size. An inner size tag replaces the outer one and
    // does not multiply it: 50% inside 200% gives 0.5.
    TagStack<SizeState> sizes({0.0f, 1.0f});
    const auto styled = [&] {
        RichTextRun run;
        run.color = colors.top();
        run.size = sizes.top().size;
        run.sizeScale = sizes.top().scale;
        return run;
    };
    // Text not yet in a run starts here: what lies between two recognised tags, a tag that is not
    // one shown as typed.
    std::size_t pending = 0;
    const auto flush = [&](std::size_t end) {
        // Adjacent tags have no text between them and must not leave empty runs.
        if (end == pending) return;
        RichTextRun run = styled();
        run.first = out.text.size();
        DecodeUtf8(utf8.substr(pending, end - pending), out.text);
        run.length = out.text.size() - run.first;
        out.runs.push_back(run);
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (utf8[i] == '<') {
            const std::size_t close = utf8.find('>', i + 1);
            const std::size_t nextOpen = utf8.find('<', i + 1);
            // The '>' must come before the next '<', so in "a<b <size=20>x" the first '<' stays
            // text and the size tag is still found. Both characters are ASCII and never occur
            // inside a multi-byte sequence, so searching bytes cannot split a character.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                if (const auto tag = ReadTag(utf8.substr(i + 1, close - i - 1))) {
                    // The text before the tag must be emitted before the stacks change, or it
                    // would take the new style.
                    flush(i);
                    switch (tag->kind) {
                        case Tag::ColorOpen: colors.Push(tag->color); break;
                        case Tag::ColorClose: colors.Pop(); break;
                        case Tag::SizeOpen: sizes.Push({tag->size, tag->scale}); break;
                        case Tag::SizeClose: sizes.Pop(); break;
                        case Tag::Sprite: {
                            RichTextRun run = styled();
                            // A sprite run has length 0 but still gets a valid start, so TextOf
                            // yields an empty view for it.
                            run.first = out.text.size();
                            run.sprite = tag->sprite;
                            out.runs.push_back(run);
                            break;
                        }
                        case Tag::Ignored: break;
                    }
                    i = close + 1;
                    pending = i;
                    continue;
                }
            }
        }
        // `pending` stays put here, so a rejected '<' and what follows it join the surrounding
        // text.
        ++i;
    }
    flush(utf8.size());
}

std::string RichText::StripTags(std::string_view utf8) {
    // The colour is arbitrary, since only the text of the runs is used.
    const ParsedRichText parsed = Parse(utf8, glm::vec4(1.0f));
    std::string out;
    for (const RichTextRun& run : parsed.runs) out += EncodeUtf8(parsed.TextOf(run));
    return out;
}

}  // namespace engine
