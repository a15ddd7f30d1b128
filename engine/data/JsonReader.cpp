#include "engine/data/JsonReader.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Builds the document like nlohmann's own parser, but keeps the pointer of the value being read,
// so that a fault found by the parser (bad syntax, end of text, a number that overflows) can name
// its place. Nothing here throws: the fault is recorded and parsing stops.
class TrackingBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;
    std::string failure;
    static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
    std::size_t failurePosition = 0;  // characters read when the parser stopped
    std::size_t failureToken = 0;     // length of the token it stopped on
    std::string failurePointer;

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Put(Json(v)); }
    bool string(string_t& v) { return Put(Json(std::move(v))); }
    bool binary(binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return Enter(Json::object()); }
    bool key(string_t& k) {
        stack.back().key = k;
        stack.back().inMember = true;
        return true;
    }
    bool end_object() {
        Close();
        return true;
    }
    bool start_array(std::size_t) { return Enter(Json::array()); }
    bool end_array() {
        Close();
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        failurePosition = position;
        failureToken = token.size();
        failurePointer = CurrentPointer();
        failure = Explain(e, token);
        return false;
    }

private:
    struct Open {
        Json* value;
        std::string key;        // objects: the key of the member being read
        std::size_t next;       // arrays: the index of the next element
        bool inMember = false;  // objects: a key was read and its value is not complete yet
    };
    std::vector<Open> stack;

    bool Put(Json v) {
        Place(std::move(v));
        if (!stack.empty()) stack.back().inMember = false;
        return true;
    }
    // The readers after this one walk the document recursively: a depth no data file needs
    // keeps a hostile file from exhausting the stack.
    static constexpr std::size_t kMaxDepth = 200;
    bool Enter(Json container) {
        if (stack.size() >= kMaxDepth) {
            failurePointer = CurrentPointer();
            failurePosition = kNoPosition;
            failure = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
            return false;
        }
        Json* at = Place(std::move(container));
        stack.push_back({at, {}, 0});
        return true;
    }
    // A container ends: the member of its parent that held it is complete.
    void Close() {
        stack.pop_back();
        if (!stack.empty()) stack.back().inMember = false;
    }
    Json* Place(Json v) {
        if (stack.empty()) {
            root = std::move(v);
            return &root;
        }
        Open& top = stack.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            ++top.next;
            return &top.value->back();
        }
        Json& slot = (*top.value)[top.key];
        slot = std::move(v);
        return &slot;
    }
    // The place of the value the parser was reading when it stopped.
    std::string CurrentPointer() const {
        std::string p;
        for (std::size_t i = 0; i < stack.size(); ++i) {
            const Open& o = stack[i];
            if (o.value->is_array()) {
                // An array below the top holds the open container as its last element; the top
                // one stopped before placing the element it was reading.
                p = JsonReader::Child(p, i + 1 < stack.size() ? o.next - 1 : o.next);
            } else if (o.inMember) {
                p = JsonReader::Child(p, o.key);
            }
        }
        return p;
    }
    static std::string Explain(const nlohmann::detail::exception& e, const std::string& token) {
        if (e.id == 406) return "number too large (" + (token.size() > 40 ? token.substr(0, 37) + "..." : token) + ")";
        // nlohmann's message after its "[json.exception...] parse error at line 1, column 2: " prefix.
        std::string what = e.what();
        if (auto colon = what.find("syntax error"); colon != std::string::npos) what = what.substr(colon);
        if (what.find("unexpected end of input") != std::string::npos) return "truncated JSON (" + what + ")";
        return "not valid JSON (" + what + ")";
    }
};

std::string LineAndColumn(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Json JsonReader::Parse(std::string_view text, std::string_view file) {
    TrackingBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, true);
    } catch (const Json::exception& e) {
        // The builder never throws; this is the reader refusing input before any callback.
        Fail(file, "", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!ok && builder.failurePosition == TrackingBuilder::kNoPosition) {
        // Refused by the builder itself, which knows the place but not the line.
        Fail(file, builder.failurePointer, builder.failure);
    }
    if (!ok) {
        // The place of the token's first character; at the end of the text, just past it.
        const std::size_t at = builder.failurePosition >= text.size()
                                   ? text.size() + 1
                                   : builder.failurePosition - std::min(builder.failureToken, builder.failurePosition) +
                                         1;
        builder.failurePosition = at;
        // Any fault met at the very end of the text (an open string, a number cut short) is the
        // text ending too soon.
        if (at > text.size() && builder.failure.starts_with("not valid JSON ("))
            builder.failure = "truncated JSON (" + builder.failure.substr(16);
        const std::string where = builder.failurePointer.empty()
                                      ? LineAndColumn(text, builder.failurePosition)
                                      : builder.failurePointer + " (" + LineAndColumn(text, builder.failurePosition) +
                                            ")";
        throw AssetError(std::string(file) + ": " + where + ": " + builder.failure);
    }
    return std::move(builder.root);
}

Json JsonReader::Read(const Assets& assets, std::string_view relative) {
    return Parse(assets.ReadText(relative), assets.Resolve(relative).string());
}

std::string JsonReader::Message(std::string_view file, std::string_view pointer, std::string_view what) {
    std::string m(file);
    m += ": ";
    if (!pointer.empty()) {
        m += pointer;
        m += ": ";
    }
    m += what;
    return m;
}

void JsonReader::Fail(std::string_view file, std::string_view pointer, std::string_view what) {
    throw AssetError(Message(file, pointer, what));
}

std::string JsonReader::Child(std::string_view parent, std::string_view key) {
    std::string p(parent);
    p += '/';
    for (char c : key) {
        if (c == '~') {
            p += "~0";
        } else if (c == '/') {
            p += "~1";
        } else {
            p += c;
        }
    }
    return p;
}

std::string JsonReader::Child(std::string_view parent, std::size_t index) {
    return std::string(parent) + "/" + std::to_string(index);
}

std::string_view JsonReader::Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "a value of another kind";
    }
}

}  // namespace engine
