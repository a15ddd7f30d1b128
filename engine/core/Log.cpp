/*
 * Turns a raw message into one printable line of limited length and delivers it to the installed
 * sink or, when that is empty, to standard error. Emit sends each message through Printable, which
 * escapes first and shortens second, so the limit counts escaped bytes and the cuts fall in text
 * that is already valid UTF-8. Filtering by level happens earlier, in Write; Emit itself does not
 * check the threshold.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {
Log::Sink& CurrentSink() {
    // Built on first use, so code that logs during static initialisation still finds a constructed
    // sink.
    static Log::Sink sink;
    return sink;
}
const char* LevelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return "debug";
        case Log::Level::Info: return "info";
        case Log::Level::Warning: return "warning";
        case Log::Level::Error: return "error";
        default: return "";
    }
}
// The length of the well-formed UTF-8 sequence starting at `at`, or 0 when it is not one (a stray
// continuation byte, a cut or overlong sequence, a surrogate, past U+10FFFF) or is a C1 control
// (U+0080 to U+009F), which some terminals obey like the escapes below 0x20.
std::size_t Utf8Sequence(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    // The lead byte gives the length and the top bits; each later byte adds six more. E2 82 AC
    // starts as 0x2, becomes 0x82, then 0x20AC.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
    else return 0;
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    // Indexed by length: the lowest code point that needs that many bytes. E0 9F BF decodes to
    // 0x7FF, below 0x800, so it is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code >= 0x80 && code <= 0x9F) return 0;
    return length;
}

std::string Escaped(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const auto c = static_cast<unsigned char>(message[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c), ++i;
        } else if (const std::size_t n = c >= 0x80 ? Utf8Sequence(message, i) : 0) {
            out.append(message.substr(i, n)), i += n;
        } else {
            if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xFu];
            }
            // Only one byte is consumed, so the next is judged afresh: the C1 control C2 85 comes
            // out as \xc2\x85.
            ++i;
        }
    }
    return out;
}

// Moves a cut point off the middle of a UTF-8 sequence (back to its lead byte).
std::size_t CharacterStart(std::string_view s, std::size_t at) {
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0u) == 0x80u) --at;
    return at;
}

}  // namespace

std::string Log::Printable(std::string_view message) {
    std::string line = Escaped(message);
    if (line.size() <= kMaxLineBytes) return line;
    constexpr std::size_t kHead = kMaxLineBytes * 2 / 3;
    constexpr std::size_t kTail = kMaxLineBytes / 4;
    const std::size_t headEnd = CharacterStart(line, kHead);
    // Head and tail cannot overlap: the shortest line cut, 1025 bytes, keeps up to 682 at the
    // front and starts its tail at about 769.
    const std::size_t tailStart = CharacterStart(line, line.size() - kTail);
    return line.substr(0, headEnd) + " [... " + std::to_string(tailStart - headEnd) + " bytes left out ...] " +
           line.substr(tailStart);
}

void Log::SetLevel(Level level) { threshold = level; }
Log::Level Log::GetLevel() { return threshold; }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::Emit(Level level, std::string_view raw) {
    const std::string message = Printable(raw);
    if (const Sink& sink = CurrentSink()) {
        // The view points into the local string, so a sink that keeps the text must copy it.
        sink(level, message);
        return;
    }
    // Zero bytes were escaped to \x00, so the print does not stop early, and the shortened size
    // fits the int precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

std::string Log::Describe(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception's type is found; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace engine
