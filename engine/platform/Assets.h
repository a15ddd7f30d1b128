#pragma once
// Read-only files shipped with the game (tables, level layouts, tuning, sounds, pictures), found
// under one root folder: `data/` next to the binary unless the command line names another.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A shipped file that is missing, unreadable or malformed. The message names the file.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    explicit Assets(std::filesystem::path root) : rootFolder(std::move(root)) {}

    // `override` when given, else the first of `<folder of the binary>/data` and `./data` that exists.
    static std::filesystem::path FindRoot(const std::string& override);

    const std::filesystem::path& root() const { return rootFolder; }
    // Paths are relative to the root, with '/' separators. A path that would leave the root
    // (absolute, or climbing with "..") is refused: names in data files must not reach other files.
    std::filesystem::path Resolve(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // The whole file. Only a regular file of at most kMaxFileSize bytes is read: a FIFO or a device
    // in the data folder is refused at once instead of blocking or reading for good.
    std::string ReadText(std::string_view relative) const;
    // The same bounded read of a file named by a full path (an asset loaded outside the root);
    // throws AssetError naming the file and what is wrong.
    static std::string ReadFile(const std::filesystem::path& path);
    // Far above any shipped file (the largest sound is under a megabyte), small enough that a
    // wrong file is refused before it takes the memory of a phone.
    static constexpr std::size_t kMaxFileSize = 64u << 20;
    // Throws AssetError with "<file>: <what>" for data found malformed by the caller.
    [[noreturn]] void Fail(std::string_view relative, std::string_view what) const;

private:
    std::filesystem::path rootFolder;
};

}  // namespace engine
