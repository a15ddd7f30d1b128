#pragma once
// The one reader of the game's JSON files (templates, scenes, materials, the character rig and
// animator, tuning). Whatever goes wrong, the caller gets one AssetError whose message reads
//   <file>: <place>: <what>
// where the place is a JSON pointer (RFC 6901, "/objects/3/components/Coin/value") and, for faults
// of the text itself, also the line and column. nlohmann's own exceptions (a syntax error, a
// truncated file, a number too large for a double such as 1e400 or a 400-digit integer) never
// leave this reader.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/Assets.h"

namespace engine {

// Keys keep the order they were written in: an object's components are created in file order.
using Json = nlohmann::ordered_json;

class JsonReader {
public:
    // `file` names the text in messages (the path as the player would look for it).
    static Json Parse(std::string_view text, std::string_view file);
    // Reads and parses a shipped file; the message names the file under the assets' root.
    static Json Read(const Assets& assets, std::string_view relative);

    // One problem line, thrown as AssetError: "<file>: <pointer>: <what>" ("<file>: <what>" when
    // the pointer is empty, which is the whole document).
    [[noreturn]] static void Fail(std::string_view file, std::string_view pointer, std::string_view what);
    static std::string Message(std::string_view file, std::string_view pointer, std::string_view what);

    // A pointer one step below `parent`, the key escaped as RFC 6901 asks ('~' and '/').
    static std::string Child(std::string_view parent, std::string_view key);
    static std::string Child(std::string_view parent, std::size_t index);

    // A short description of a value's type for "wrong value type" messages: "a string", "a list"...
    static std::string_view Describe(const Json& value);
};

}  // namespace engine
