/*
 * Turns a Recording into text with one item per line, and reads that text back. Write lays down a
 * header, the entries in order, an end line with the frame count, and a closing check line that
 * digests the bytes before it. Read settles the size, first line, format and check digest first,
 * then a Parser walks the lines through ReadHeader and ReadFrames. Writer and reader repeat the
 * same field order and spellings by hand, so a change to one needs its match in the other. The
 * first error stops the reading and comes back as text.
 */
#include "app/ReplayFile.h"

#include <bit>
#include <charconv>
#include <cmath>

// Sections: digest and escapes | writer | reader

namespace app::replay {

namespace {

// The trailing space belongs to it: the format number follows directly, and Read cuts the line at
// this length to find that number.
constexpr std::string_view kMagic = "dunkdash replay ";
// Serves both ways: the writer indexes it by a 4-bit value, and HexDigits takes only characters
// found in it, so upper-case digits are refused there.
constexpr std::string_view kHex = "0123456789abcdef";

// A float as the 8 hex digits of its bits, highest first, so it reads back as exactly the same
// value, which a rounded decimal might not. 1.0f has the bits 0x3f800000 and gives "3f800000". The
// loop fills the string from its last digit, taking the lowest 4 bits first.
std::string FloatBits(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::string out(8, '0');
    for (int i = 7, shift = 0; i >= 0; --i, shift += 4) out[static_cast<std::size_t>(i)] = kHex[(bits >> shift) & 15u];
    return out;
}

}  // namespace

// ---- digest and escapes -------------------------------------------------------------------------

void Digest::Add(std::string_view bytes) {
    // The xor-then-multiply step of 64-bit FNV-1a. Only the running hash carries over between
    // calls, so adding a text in pieces gives the same digest as adding it whole.
    for (const char c : bytes) {
        // Through unsigned char: where char is signed, a byte from 0x80 up would otherwise be
        // sign-extended and flip the upper bits too, giving another digest on another platform.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
}

// Padded with zeros to 16 digits, the exact width the reader asks for: 255 gives fourteen zeros
// and "ff".
std::string Digest::Hex(std::uint64_t value) {
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kHex[value & 15u];
    return out;
}

// Makes any text a single word without spaces or line breaks, since the reader splits on both.
// Printable ASCII stays as it is, except '%'; other bytes become '%' and two hex digits. "a b%"
// turns into "a%20b%25", and UTF-8 text is escaped byte by byte.
std::string Escape(std::string_view text) {
    // An empty text would leave an empty word, so it is written "-"; a real "-" must then be
    // escaped to stay distinct from it.
    if (text.empty()) return "-";
    if (text == "-") return "%2d";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7f && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15u];
        }
    }
    return out;
}

// The reverse of Escape; nullopt for an empty word or a '%' without two hex digits after it. "-"
// has to be tested on the whole word, because a dash inside a longer text is an ordinary
// character.
std::optional<std::string> Unescape(std::string_view text) {
    if (text == "-") return std::string();
    if (text.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // The '%' and its two digits need three characters from here on; "ab%2" has two left and
        // is refused before from_chars could be pointed past the end.
        if (text.size() - i < 3) return std::nullopt;
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops quietly at the first character that is no digit, so "%2x" parses as 2;
        // the end pointer shows that only one digit was used.
        if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// ---- writer -------------------------------------------------------------------------------------

std::string HeaderText(const Recording& r) {
    // ReadHeader expects these lines in just this order, one space between words and none at the
    // ends.
    std::string out;
    out += std::string(kMagic) + std::to_string(kFormat) + "\n";
    out += "version " + Escape(r.gameVersion) + "\n";
    out += "seed " + std::to_string(r.seed) + "\n";
    out += "variant " + Escape(r.variant) + "\n";
    out += "ads " + Escape(r.ads) + "\n";
    out += "language " + Escape(r.language) + "\n";
    out += "level " + std::to_string(r.level) + "\n";
    out += std::string("keep-save ") + (r.keepSave ? "1" : "0") + "\n";
    out += "command " + Escape(r.command) + "\n";
    out += "window " + std::to_string(r.windowSize.x) + " " + std::to_string(r.windowSize.y) + "\n";
    // No save and an empty save are different: the first is "save none", the second "save 0 " with
    // an empty last word, which reads back as an empty string that is set.
    if (r.startSave) {
        out += "save " + std::to_string(r.startSave->size()) + " ";
        // Two digits for each byte plus the line break, reserved at once so that a large save does
        // not regrow the string over and over.
        out.reserve(out.size() + r.startSave->size() * 2 + 1);
        for (const char c : *r.startSave) {
            const auto u = static_cast<unsigned char>(c);
            out += kHex[u >> 4];
            out += kHex[u & 15u];
        }
        out += "\n";
    } else {
        out += "save none\n";
    }
    // The count tells the reader how many file lines follow. They are written in the order given,
    // and the reader demands strictly rising paths, so the list must already be sorted and free of
    // duplicates.
    out += "data " + std::to_string(r.dataFiles.size()) + "\n";
    for (const DataFile& f : r.dataFiles)
        out += "file " + Digest::Hex(f.digest) + " " + std::to_string(f.size) + " " + Escape(f.path) + "\n";
    out += "frames\n";
    return out;
}

// One line per entry, its first letter naming the kind. ReadFrames and ReadInput take these lines
// apart, so a new kind of entry needs a branch there as well.
std::string EntryText(const Entry& entry) {
    struct Visitor {
        std::string operator()(const FrameTime& t) const { return "t " + FloatBits(t.seconds) + "\n"; }
        std::string operator()(const DrawableSize& s) const {
            return "s " + std::to_string(s.pixels.x) + " " + std::to_string(s.pixels.y) + "\n";
        }
        std::string operator()(const Frames& f) const {
            // A lone frame is a bare "f" and a run carries its count, "f 120". A count of 0 would
            // be written but is refused on reading.
            return f.count == 1 ? "f\n" : "f " + std::to_string(f.count) + "\n";
        }
        std::string operator()(const engine::FedInput& in) const {
            using Kind = engine::FedInput::Kind;
            const std::string finger = std::to_string(in.fingerId);
            const std::string at = " " + FloatBits(in.position.x) + " " + FloatBits(in.position.y);
            switch (in.kind) {
                case Kind::Press: return "p " + finger + at + "\n";
                case Kind::Move: return "m " + finger + at + "\n";
                case Kind::Release: return "r " + finger + at + "\n";
                case Kind::Cancel: return "c " + finger + "\n";
                // The key goes out as its number in the enum, so reordering engine::Key changes
                // what existing recordings press.
                case Kind::Key: return "k " + std::to_string(static_cast<int>(in.key)) + "\n";
            }
            return {};
        }
    };
    return std::visit(Visitor{}, entry);
}

// The count must equal the sum of the Frames entries: the reader adds those up itself and refuses
// a file where the two differ.
std::string EndText(std::uint64_t frameCount, std::uint64_t endDigest) {
    return "end " + std::to_string(frameCount) + " " + Digest::Hex(endDigest) + "\n";
}

std::string CheckText(const Digest& before) { return "check " + before.hex() + "\n"; }

std::string Write(const Recording& recording) {
    std::string out = HeaderText(recording);
    for (const Entry& e : recording.entries) out += EntryText(e);
    out += EndText(recording.frameCount, recording.endDigest);
    // Digested after the end line and before the check line, its final line break included; Read
    // cuts the text at the same place.
    Digest digest;
    digest.Add(out);
    return out + CheckText(digest);
}

// ---- reader -------------------------------------------------------------------------------------

namespace {

// Splits a line at single spaces; an empty word (two spaces, a space at an end) is a fault.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the line, so they last only as long as the text being parsed. There
    // is always at least one, even for an empty line, which is why callers may look at words[0]
    // unasked. "f  3" gives "f", "" and "3", and the empty word then fails as a value.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return words;
}

// Decimal digits only: no sign, no blank, no leading zero but "0" itself.
template <class T>
std::optional<T> Decimal(std::string_view text) {
    // One spelling per number: "0" passes, "007" does not.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three refusals: a value too large for T, characters left over as in "12x", and a minus sign,
    // which from_chars accepts for signed types ("-0" included).
    if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-') return std::nullopt;
    return value;
}

// Exactly `digits` lower-case hex digits. The check against kHex comes first because from_chars
// alone would also take upper case, and a minus sign for a signed T.
template <class T>
std::optional<T> HexDigits(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return std::nullopt;
    for (const char c : text)
        if (kHex.find(c) == std::string_view::npos) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The reverse of FloatBits. Infinities and NaN are refused here, so callers get a finite number
// and can test its range with plain comparisons, which a NaN would slip through.
std::optional<float> Bits(std::string_view text) {
    const std::optional<std::uint32_t> bits = HexDigits<std::uint32_t>(text, 8);
    if (!bits) return std::nullopt;
    const float value = std::bit_cast<float>(*bits);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A cursor over the text that counts lines for the error messages. It holds only a view, so the
// text must outlive it and the words cut from it.
class Parser {
public:
    // `firstLine`: the number of the text's first line in the file.
    Parser(std::string_view text, int firstLine) : rest(text), number(firstLine - 1) {}

    // The next line without its '\n'; false at the end.
    bool Next(std::string_view& line) {
        if (rest.empty()) return false;
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        // A last line without '\n' uses up the whole rest; otherwise the break is dropped along
        // with the line.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++number;
        return true;
    }
    int line() const { return number; }

    // A header line "<key> <values...>" with exactly `count` values.
    bool Field(std::string_view key, std::size_t count, std::vector<std::string_view>& values, std::string& error) {
        std::string_view line;
        if (!Next(line)) {
            // Next does not advance the count when the text has run out, so the missing line is
            // the one after the last read.
            error = "line " + std::to_string(number + 1) + ": \"" + std::string(key) + "\" expected, the file ends";
            return false;
        }
        values = Words(line);
        if (values.empty() || values[0] != key) {
            error = "line " + std::to_string(number) + ": \"" + std::string(key) + "\" expected";
            return false;
        }
        // The key is dropped, so values[0] is the first value: "window 540 960" leaves "540" and
        // "960". On success callers can index up to `count` without a check of their own.
        values.erase(values.begin());
        if (values.size() != count) {
            error = "line " + std::to_string(number) + ": \"" + std::string(key) + "\" takes " + std::to_string(count) +
                    (count == 1 ? " value" : " values");
            return false;
        }
        return true;
    }

private:
    std::string_view rest;
    int number = 0;
};

std::string At(int line, std::string_view what) { return "line " + std::to_string(line) + ": " + std::string(what); }

// The header, from the version line on.
bool ReadHeader(Parser& p, Recording& r, std::string& error) {
    std::vector<std::string_view> v;
    const auto text = [&](std::string_view key, std::string& out) {
        if (!p.Field(key, 1, v, error)) return false;
        std::optional<std::string> value = Unescape(v[0]);
        if (!value) {
            error = At(p.line(), "a badly escaped " + std::string(key));
            return false;
        }
        out = std::move(*value);
        return true;
    };
    // The number is parsed in the type of `out`, so one too large for it fails in Decimal before
    // the range is looked at. `low` and `high` are passed in a matching type (0u, std::size_t(0))
    // to keep the comparisons free of mixed signs.
    const auto number = [&](std::string_view key, auto& out, auto low, auto high) {
        if (!p.Field(key, 1, v, error)) return false;
        using T = std::remove_reference_t<decltype(out)>;
        const std::optional<T> value = Decimal<T>(v[0]);
        if (!value || *value < low || *value > high) {
            error = At(p.line(), "\"" + std::string(key) + "\" must be a number from " + std::to_string(low) + " to " +
                                     std::to_string(high));
            return false;
        }
        out = *value;
        return true;
    };
    int keep = 0;
    if (!text("version", r.gameVersion)) return false;
    if (!number("seed", r.seed, 0u, 0xffffffffu)) return false;
    if (!text("variant", r.variant) || !text("ads", r.ads) || !text("language", r.language)) return false;
    if (!number("level", r.level, 0, 1000000)) return false;
    if (!number("keep-save", keep, 0, 1)) return false;
    r.keepSave = keep == 1;
    if (!text("command", r.command)) return false;
    if (!p.Field("window", 2, v, error)) return false;
    const std::optional<int> w = Decimal<int>(v[0]), h = Decimal<int>(v[1]);
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxPixels || *h > kMaxPixels) {
        error = At(p.line(), "the window's size must be two numbers from 1 to " + std::to_string(kMaxPixels));
        return false;
    }
    r.windowSize = {*w, *h};

    // Read by hand rather than through Field, as the line has one value or two.
    std::string_view line;
    if (!p.Next(line)) {
        error = At(p.line() + 1, "\"save\" expected, the file ends");
        return false;
    }
    v = Words(line);
    if (v.size() == 2 && v[0] == "save" && v[1] == "none") {
        r.startSave.reset();
    } else if (v.size() == 3 && v[0] == "save") {
        const std::optional<std::size_t> size = Decimal<std::size_t>(v[1]);
        // The limit comes before the doubling, and the digits must really be there before a buffer
        // of that size is made. "save 2 7b7d" has 4 digits for 2 bytes and yields "{}".
        if (!size || *size > kMaxFileSize || v[2].size() != *size * 2) {
            error = At(p.line(), "the save's size does not match its bytes");
            return false;
        }
        std::string bytes(*size, '\0');
        for (std::size_t i = 0; i < *size; ++i) {
            const std::optional<unsigned> byte = HexDigits<unsigned>(v[2].substr(i * 2, 2), 2);
            if (!byte) {
                error = At(p.line(), "the save's bytes are not hex digits");
                return false;
            }
            bytes[i] = static_cast<char>(*byte);
        }
        r.startSave = std::move(bytes);
    } else {
        error = At(p.line(), "\"save none\" or \"save <size> <hex>\" expected");
        return false;
    }

    std::size_t count = 0;
    if (!number("data", count, std::size_t(0), kMaxFileSize)) return false;
    // Nothing is reserved from the count: each entry has to be backed by a line, and a count too
    // high ends in an error at the first line that is not a "file".
    for (std::size_t i = 0; i < count; ++i) {
        if (!p.Field("file", 3, v, error)) return false;
        DataFile f;
        const std::optional<std::uint64_t> digest = HexDigits<std::uint64_t>(v[0], 16);
        const std::optional<std::uint64_t> size = Decimal<std::uint64_t>(v[1]);
        std::optional<std::string> path = Unescape(v[2]);
        if (!digest || !size || !path || path->empty()) {
            error = At(p.line(), "a data file is \"file <16 hex digits> <size> <path>\"");
            return false;
        }
        f.digest = *digest, f.size = *size, f.path = std::move(*path);
        // Strictly less, so the same path twice fails as well as a wrong order. It relies on the
        // list being empty when the header starts.
        if (!r.dataFiles.empty() && !(r.dataFiles.back().path < f.path)) {
            error = At(p.line(), "the data files are not in order of their paths (or one is listed twice)");
            return false;
        }
        r.dataFiles.push_back(std::move(f));
    }
    if (!p.Field("frames", 0, v, error)) return false;
    return true;
}

bool ReadInput(std::string_view kind, const std::vector<std::string_view>& v, engine::FedInput& in) {
    using Kind = engine::FedInput::Kind;
    // A key line has no finger, so it is settled before the second word is read as one.
    if (kind == "k") {
        const std::optional<int> key = v.size() == 2 ? Decimal<int>(v[1]) : std::nullopt;
        if (!key || *key >= static_cast<int>(engine::Key::Count)) return false;
        in.kind = Kind::Key;
        in.key = static_cast<engine::Key>(*key);
        return true;
    }
    if (v.size() < 2) return false;
    const std::optional<int> finger = Decimal<int>(v[1]);
    if (!finger) return false;
    in.fingerId = *finger;
    if (kind == "c") {
        in.kind = Kind::Cancel;
        return v.size() == 2;
    }
    if (v.size() != 4) return false;
    const std::optional<float> x = Bits(v[2]), y = Bits(v[3]);
    if (!x || !y) return false;
    in.position = {*x, *y};
    // Whatever is not "p" or "m" becomes a Release here, so the caller must let through only the
    // known letters.
    in.kind = kind == "p" ? Kind::Press : kind == "m" ? Kind::Move : Kind::Release;
    return true;
}

// The frames section and the end line.
bool ReadFrames(Parser& p, Recording& r, std::string& error) {
    std::string_view line;
    while (p.Next(line)) {
        const std::vector<std::string_view> v = Words(line);
        const std::string_view kind = v[0];
        if (kind == "end") {
            const std::optional<std::uint64_t> frames = v.size() == 3 ? Decimal<std::uint64_t>(v[1]) : std::nullopt;
            const std::optional<std::uint64_t> digest = v.size() == 3 ? HexDigits<std::uint64_t>(v[2], 16)
                                                                      : std::nullopt;
            if (!frames || !digest) {
                error = At(p.line(), "\"end <frames> <16 hex digits>\" expected");
                return false;
            }
            // The frames were summed while reading; "f 3", "f" and "f 2" need an end line that
            // says 6.
            if (*frames != r.frameCount) {
                error = At(p.line(), "the end counts " + std::to_string(*frames) + " frames, the file holds " +
                                         std::to_string(r.frameCount));
                return false;
            }
            r.endDigest = *digest;
            return true;
        }
        if (kind == "f") {
            const std::optional<std::uint32_t> count = v.size() == 1   ? std::optional<std::uint32_t>(1)
                                                       : v.size() == 2 ? Decimal<std::uint32_t>(v[1])
                                                                       : std::nullopt;
            // A run of 0 would be an entry that plays no frame, so it counts as a malformed line.
            if (!count || *count == 0) {
                error = At(p.line(), "\"f\" or \"f <frames>\" expected");
                return false;
            }
            r.frameCount += *count;
            if (r.frameCount > kMaxFrames) {
                error = At(p.line(), "more than " + std::to_string(kMaxFrames) + " frames");
                return false;
            }
            // Runs of frames with nothing between them are one entry, whatever the file's lines.
            if (!r.entries.empty())
                if (Frames* last = std::get_if<Frames>(&r.entries.back());
                    last && std::uint64_t(last->count) + *count <= 0xffffffffu) {
                    // "f 3" followed by "f" becomes a single Frames{4}. The sum is tested in 64
                    // bits; if it does not fit the 32-bit count, the new run gets an entry of its
                    // own below.
                    last->count += *count;
                    continue;
                }
            r.entries.push_back(Frames{*count});
        } else if (kind == "t") {
            const std::optional<float> seconds = v.size() == 2 ? Bits(v[1]) : std::nullopt;
            if (!seconds || *seconds < 0.0f || *seconds > 1.0f) {
                error = At(p.line(), "a frame time is a float's 8 hex digits, from 0 to 1 s");
                return false;
            }
            r.entries.push_back(FrameTime{*seconds});
        } else if (kind == "s") {
            const std::optional<int> w = v.size() == 3 ? Decimal<int>(v[1]) : std::nullopt;
            const std::optional<int> h = v.size() == 3 ? Decimal<int>(v[2]) : std::nullopt;
            if (!w || !h || *w < 1 || *h < 1 || *w > kMaxPixels || *h > kMaxPixels) {
                error = At(p.line(), "a size is two numbers from 1 to " + std::to_string(kMaxPixels));
                return false;
            }
            r.entries.push_back(DrawableSize{{*w, *h}});
        } else if (kind == "p" || kind == "m" || kind == "r" || kind == "c" || kind == "k") {
            engine::FedInput in;
            // A fresh FedInput per line: ReadInput may have filled part of it when it fails, and
            // it is then dropped.
            if (!ReadInput(kind, v, in)) {
                error = At(p.line(), "a touch is \"p|m|r <finger> <x> <y>\" or \"c <finger>\", a key \"k <0 to " +
                                         std::to_string(static_cast<int>(engine::Key::Count) - 1) + ">\"");
                return false;
            }
            r.entries.push_back(in);
        } else {
            // Cut to 40 bytes and escaped, so a long or binary line cannot flood the message or
            // break it over several lines.
            error = At(p.line(), "unknown line \"" + Escape(line.substr(0, 40)) + "\"");
            return false;
        }
    }
    // Reached when the lines run out first: the check digest can match and the end line still be
    // absent.
    error = At(p.line() + 1, "\"end\" expected, the file ends");
    return false;
}

}  // namespace

// The checks run from coarse to fine so that the message fits the cause: a foreign file, another
// format, a cut file and damaged bytes are told apart before any line is parsed.
ReadResult Read(std::string_view bytes) {
    ReadResult result;
    if (bytes.size() > kMaxFileSize) {
        result.error = "larger than " + std::to_string(kMaxFileSize >> 20) + " MB: not a recording of this game";
        return result;
    }
    const std::size_t firstEnd = bytes.find('\n');
    const std::string_view first = bytes.substr(0, firstEnd);
    if (first.substr(0, kMagic.size()) != kMagic) {
        result.error = "not a replay of this game (its first line is not \"" + std::string(kMagic) +
                       std::to_string(kFormat) + "\")";
        return result;
    }
    // Compared as text, so nothing may follow the number. A file whose line breaks were turned
    // into CR LF stops here, with the CR shown as "%0d".
    if (first.substr(kMagic.size()) != std::to_string(kFormat)) {
        result.error = "a replay of format \"" + Escape(first.substr(kMagic.size(), 20)) +
                       "\"; this game reads format " + std::to_string(kFormat);
        return result;
    }
    // The check line closes the file: without it the file was cut short.
    constexpr std::string_view kCheck = "check ";
    // The size test keeps size() - 2 from wrapping below zero. The search starts there to step
    // over the final line break and find the one before the last line.
    const bool closed = bytes.size() >= 2 && bytes.back() == '\n';
    const std::size_t checkAt = closed ? bytes.rfind('\n', bytes.size() - 2) : std::string_view::npos;
    const std::string_view last = checkAt == std::string_view::npos
                                      ? std::string_view()
                                      : bytes.substr(checkAt + 1, bytes.size() - checkAt - 2);
    if (last.substr(0, kCheck.size()) != kCheck) {
        result.error = "truncated: it ends before its closing \"check\" line";
        return result;
    }
    const std::optional<std::uint64_t> check = HexDigits<std::uint64_t>(last.substr(kCheck.size()), 16);
    Digest digest;
    // Up to and including the line break before the check line, the same bytes that Write
    // digested.
    digest.Add(bytes.substr(0, checkAt + 1));
    if (!check || *check != digest.value()) {
        result.error = "damaged: its bytes do not match its check digest";
        return result;
    }

    Recording r;
    // Between the format line and the check line.
    Parser p(bytes.substr(firstEnd + 1, checkAt - firstEnd), 2);
    std::string error;
    // The header must succeed first: ReadFrames carries on from the line where it left the parser.
    if (!ReadHeader(p, r, error) || !ReadFrames(p, r, error)) {
        result.error = error;
        return result;
    }
    std::string_view extra;
    if (p.Next(extra)) {
        result.error = At(p.line(), "a line after \"end\"");
        return result;
    }
    // Handed over only once everything has parsed, so an error never comes with a half-read
    // recording.
    result.recording = std::move(r);
    return result;
}

}  // namespace app::replay
