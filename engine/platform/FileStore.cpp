#include "engine/platform/FileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Closes a descriptor through its file system when the scope ends, whatever path leaves it.
class Descriptor {
public:
    explicit Descriptor(FileSystem& system) : system(system) {}
    ~Descriptor() {
        if (fd >= 0) system.Close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes now, reporting the error a deferred close would have swallowed.
    int Close() {
        const int result = system.Close(fd);
        fd = -1;
        return result;
    }
    int fd = -1;

private:
    FileSystem& system;
};

}  // namespace

FileStore::ReadResult FileStore::ReadRegular(const std::filesystem::path& file, std::size_t limit) const {
    using Outcome = ReadResult::Outcome;
    ReadResult r;
    const auto fail = [&](Outcome outcome, int error, const std::string& what) {
        r.outcome = outcome;
        r.error = error;
        r.message = file.string() + ": " + what;
        r.bytes.clear();
        return r;
    };

    Descriptor in(*system);
    if (const int error = system->OpenForReading(file, in.fd)) {
        if (error == ENOENT) return fail(Outcome::Missing, error, "missing");
        return fail(Outcome::Failed, error, "cannot be opened: " + Reason(error));
    }
    FileSystem::Status status;
    if (const int error = system->Stat(in.fd, status))
        return fail(Outcome::Failed, error, "cannot be read: " + Reason(error));
    if (!status.regular) {
        return fail(Outcome::NotRegular, 0, status.folder ? "is a folder, not a file" : "is not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    if (status.size > limit) return fail(Outcome::TooLarge, 0, tooLarge);

    // The size is only a hint (files of /proc claim 0, a file may grow while it is read): read
    // until the end, but never past one byte more than the limit.
    r.bytes.resize(static_cast<std::size_t>(status.size) + 1);
    std::size_t total = 0;
    for (;;) {
        if (total == r.bytes.size()) {
            if (r.bytes.size() > limit) return fail(Outcome::TooLarge, 0, tooLarge);
            r.bytes.resize(std::min(limit + 1, r.bytes.size() * 2 + 4096));
        }
        std::size_t got = 0;
        if (const int error = system->Read(in.fd, r.bytes.data() + total, r.bytes.size() - total, got)) {
            return fail(Outcome::Failed, error, "cannot be read: " + Reason(error));
        }
        if (got == 0) break;
        total += got;
    }
    if (total > limit) return fail(Outcome::TooLarge, 0, tooLarge);
    r.bytes.resize(total);
    r.outcome = Outcome::Read;
    return r;
}

void FileStore::Replace(const std::filesystem::path& target, std::string_view bytes) const {
    const std::filesystem::path folder = FolderOf(target);
    const std::string fail = target.string() + ": cannot be written: ";

    // Same folder as the target: rename is atomic only within one file system.
    std::string temporary = (folder / (target.filename().string() + ".XXXXXX")).string();
    Descriptor out(*system);
    if (const int error = system->CreateTemporary(temporary, out.fd)) throw FileError(fail + Reason(error));

    const auto abandon = [&](int error) {
        if (out.fd >= 0) out.Close();
        system->Remove(temporary);
        throw FileError(fail + Reason(error));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        if (const int error = system->Write(out.fd, bytes.data() + done, bytes.size() - done, written)) abandon(error);
        done += written;
    }
    // The data must be on disk before the rename makes it the file: otherwise a power loss can
    // leave a renamed but empty file.
    if (const int error = system->Sync(out.fd)) abandon(error);
    if (const int error = out.Close()) abandon(error);
    if (const int error = system->Rename(temporary, target)) abandon(error);

    // Persist the rename itself. The new file is in place already; a failure here only means the
    // folder entry may not survive a power loss, so it is not a failed write.
    Descriptor dir(*system);
    if (const int error = system->OpenFolder(folder, dir.fd)) {
        Log::Warning("Cannot open ", folder.string(), " to flush it after writing ", target.string(), ": ",
                     Reason(error));
        return;
    }
    if (const int error = system->Sync(dir.fd)) {
        Log::Warning("Cannot flush ", folder.string(), " after writing ", target.string(), ": ", Reason(error));
    }
}

std::optional<std::filesystem::path> FileStore::KeepAside(const std::filesystem::path& file,
                                                          std::string& reason) const {
    // A thousand kept files means something rewrites the file in a loop; stop rather than spin.
    constexpr int kMostKept = 1000;
    int error = 0;
    for (int n = 1; n <= kMostKept; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        error = system->RenameNoReplace(file, aside);
        if (error == 0) return aside;
        if (error != EEXIST) break;
    }
    reason = error == EEXIST ? "every name up to .corrupt-" + std::to_string(kMostKept) + " is taken" : Reason(error);
    return std::nullopt;
}

bool FileStore::IsLeftoverName(std::string_view name, std::string_view targetName) {
    // mkstemp fills its six X with letters and digits only.
    constexpr std::size_t kRandomPart = 6;
    if (name.size() != targetName.size() + 1 + kRandomPart) return false;
    if (!name.starts_with(targetName) || name[targetName.size()] != '.') return false;
    for (const char c : name.substr(targetName.size() + 1)) {
        const bool alphabet = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphabet) return false;
    }
    return true;
}

std::vector<std::filesystem::path> FileStore::RemoveLeftovers(const std::filesystem::path& target) const {
    // One process owns the data folder, so a temporary that exists before this process wrote
    // anything was left by an earlier one that was killed between creating and renaming it.
    std::vector<std::filesystem::path> removed;
    const std::filesystem::path folder = FolderOf(target);
    std::vector<std::string> names;
    if (const int error = system->ListFolder(folder, names)) {
        if (error != ENOENT) Log::Warning("Cannot list ", folder.string(), ": ", Reason(error));
        return removed;
    }
    const std::string targetName = target.filename().string();
    for (const std::string& name : names) {
        if (!IsLeftoverName(name, targetName)) continue;
        const std::filesystem::path leftover = folder / name;
        if (const int error = system->Remove(leftover)) {
            Log::Warning("Cannot remove the unfinished temporary file ", leftover.string(), ": ", Reason(error));
            continue;
        }
        removed.push_back(leftover);
    }
    return removed;
}

}  // namespace engine
