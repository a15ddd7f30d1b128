/*
 * Turns relative data file names into paths under one root folder and reads them whole, with each
 * refusal or failed read thrown as an AssetError. ReadText goes through Resolve before ReadFile,
 * whereas ReadFile takes its path as given.
 */
#include "engine/platform/Assets.h"

#include "engine/platform/FileStore.h"
#include "engine/platform/Platform.h"

namespace engine {

std::filesystem::path Assets::FindRoot(const std::string& override) {
    // Returned without a check, so a wrong folder shows only when a file is looked up.
    if (!override.empty()) return override;
    const std::filesystem::path binaryFolder = Platform::ExecutableFolder();
    std::error_code ec;
    if (!binaryFolder.empty() && std::filesystem::is_directory(binaryFolder / "data", ec)) return binaryFolder / "data";
    return std::filesystem::path("data");
}

std::filesystem::path Assets::Resolve(std::string_view relative) const {
    const std::filesystem::path rel{std::string(relative)};
    // The root name test catches Windows names such as "C:x", which are not absolute yet would
    // replace the root when joined.
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) {
        throw AssetError("invalid data file name \"" + std::string(relative) + "\"");
    }
    for (const auto& part : rel) {
        // Compares whole components: "a..b" passes, but "a/../b" is refused although it stays
        // inside.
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

std::string Assets::ReadText(std::string_view relative) const { return ReadFile(Resolve(relative)); }

std::string Assets::ReadFile(const std::filesystem::path& path) {
    FileStore::ReadResult read = FileStore().ReadRegular(path, kMaxFileSize);
    if (read.outcome != FileStore::ReadResult::Outcome::Read) throw AssetError(read.message);
    // The bytes are a member of a local, so without the move they would be copied.
    return std::move(read.bytes);
}

void Assets::Fail(std::string_view relative, std::string_view what) const {
    throw AssetError((rootFolder / std::string(relative)).string() + ": " + std::string(what));
}

}  // namespace engine
