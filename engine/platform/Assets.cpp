#include "engine/platform/Assets.h"

#include <fstream>
#include <sstream>

namespace engine {

std::filesystem::path Assets::FindRoot(const std::string& override, const std::filesystem::path& executable) {
    if (!override.empty()) return override;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    const std::filesystem::path besideBinary = (ec ? executable : exe).parent_path() / "data";
    if (std::filesystem::is_directory(besideBinary, ec)) return besideBinary;
    return std::filesystem::path("data");
}

std::filesystem::path Assets::Resolve(std::string_view relative) const {
    const std::filesystem::path rel{std::string(relative)};
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) {
        throw AssetError("invalid data file name \"" + std::string(relative) + "\"");
    }
    for (const auto& part : rel) {
        if (part == "..") throw AssetError("invalid data file name \"" + std::string(relative) + "\"");
    }
    return rootFolder / rel;
}

bool Assets::Exists(std::string_view relative) const {
    std::error_code ec;
    try {
        return std::filesystem::is_regular_file(Resolve(relative), ec);
    } catch (const AssetError&) {
        return false;
    }
}

std::string Assets::ReadText(std::string_view relative) const {
    const std::filesystem::path path = Resolve(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        throw AssetError(path.string() + ": " + (exists ? "cannot be read" : "missing"));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw AssetError(path.string() + ": read failed");
    return text.str();
}

void Assets::Fail(std::string_view relative, std::string_view what) const {
    throw AssetError((rootFolder / std::string(relative)).string() + ": " + std::string(what));
}

}  // namespace engine
