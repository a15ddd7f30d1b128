/*
 * Wraps a real file system: a call first asks Injected for an error, goes to the real one only
 * when there is none, and ends in Record, which journals the result and returns it. Close differs,
 * as it reaches the real file system in either case. Calls that get only a descriptor find their
 * file name in openFiles, which successful opens fill and Close empties.
 */
#include "engine/platform/RecordingFileSystem.h"

#include <algorithm>

namespace engine {

// Failures add up and stay until ClearFailures; a later one does not replace an earlier one.
void RecordingFileSystem::Fail(Call call, int error, std::string file) {
    failures.push_back({call, error, std::move(file)});
}

const char* RecordingFileSystem::Name(Call call) {
    switch (call) {
        case Call::OpenForReading: return "open";
        case Call::Stat: return "stat";
        case Call::Read: return "read";
        case Call::CreateTemporary: return "mkstemp";
        case Call::Write: return "write";
        case Call::Sync: return "fsync";
        case Call::Close: return "close";
        case Call::Rename: return "rename";
        case Call::RenameNoReplace: return "rename-noreplace";
        case Call::Remove: return "unlink";
        case Call::OpenFolder: return "open-folder";
        case Call::ListFolder: return "list";
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn about
    // a new Call that has no name here.
    return "?";
}

// The first match in the order of the Fail calls wins: after Fail(Write, ENOSPC) a further
// Fail(Write, EIO, "a") changes nothing for "a". Names are compared as plain strings, so a path
// must be spelled just as the caller passes it.
int RecordingFileSystem::Injected(Call call, const std::string& file) const {
    const auto it = std::find_if(failures.begin(), failures.end(), [&](const Failure& f) {
        return f.call == call && (f.file.empty() || f.file == file);
    });
    return it == failures.end() ? 0 : it->error;
}

int RecordingFileSystem::Record(Call call, const std::string& file, int result, std::string to) {
    entries.push_back({call, file, std::move(to), result});
    return result;
}

// A descriptor not opened through this object gives an empty name, which only failures set for
// every file can match.
std::string RecordingFileSystem::FileOf(int fd) const {
    const auto it = openFiles.find(fd);
    return it == openFiles.end() ? std::string() : it->second;
}

int RecordingFileSystem::OpenForReading(const std::filesystem::path& file, int& fd) {
    // An injected failure then leaves an invalid descriptor, not whatever the caller's variable
    // held.
    fd = -1;
    int result = Injected(Call::OpenForReading, file.string());
    if (result == 0) result = real.OpenForReading(file, fd);
    if (result == 0) openFiles[fd] = file.string();
    return Record(Call::OpenForReading, file.string(), result);
}

int RecordingFileSystem::Stat(int fd, Status& status) {
    const std::string file = FileOf(fd);
    int result = Injected(Call::Stat, file);
    if (result == 0) result = real.Stat(fd, status);
    return Record(Call::Stat, file, result);
}

int RecordingFileSystem::Read(int fd, char* into, std::size_t size, std::size_t& got) {
    const std::string file = FileOf(fd);
    // Set here because the real Read, which would set it, is skipped on an injected failure.
    got = 0;
    int result = Injected(Call::Read, file);
    if (result == 0) result = real.Read(fd, into, size, got);
    return Record(Call::Read, file, result);
}

int RecordingFileSystem::CreateTemporary(std::string& pattern, int& fd) {
    fd = -1;
    // The pattern still ends in "XXXXXX" here, so a failure aimed at one file must name the
    // pattern; after a success the journal and openFiles hold the created name.
    int result = Injected(Call::CreateTemporary, pattern);
    if (result == 0) result = real.CreateTemporary(pattern, fd);
    if (result == 0) openFiles[fd] = pattern;
    return Record(Call::CreateTemporary, pattern, result);
}

int RecordingFileSystem::Write(int fd, const char* from, std::size_t size, std::size_t& written) {
    const std::string file = FileOf(fd);
    written = 0;
    int result = Injected(Call::Write, file);
    if (result == 0) result = real.Write(fd, from, size, written);
    return Record(Call::Write, file, result);
}

// Also serves folder descriptors: a failure set for the folder's path hits the flush of the folder
// and spares that of the file.
int RecordingFileSystem::Sync(int fd) {
    const std::string file = FileOf(fd);
    int result = Injected(Call::Sync, file);
    if (result == 0) result = real.Sync(fd);
    return Record(Call::Sync, file, result);
}

int RecordingFileSystem::Close(int fd) {
    const std::string file = FileOf(fd);
    // An injected failure still closes the descriptor, as close does on Linux whatever it returns.
    const int injected = Injected(Call::Close, file);
    const int result = real.Close(fd);
    // The system may give the same number to the next file opened, so the old name must not
    // outlive the descriptor.
    openFiles.erase(fd);
    return Record(Call::Close, file, injected ? injected : result);
}

int RecordingFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Matched by the old name, not the target. A temporary's name is not known beforehand, so
    // failing its rename takes a Failure with an empty file.
    int result = Injected(Call::Rename, from.string());
    if (result == 0) result = real.Rename(from, to);
    return Record(Call::Rename, from.string(), result, to.string());
}

int RecordingFileSystem::RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    int result = Injected(Call::RenameNoReplace, from.string());
    if (result == 0) result = real.RenameNoReplace(from, to);
    return Record(Call::RenameNoReplace, from.string(), result, to.string());
}

int RecordingFileSystem::Remove(const std::filesystem::path& file) {
    int result = Injected(Call::Remove, file.string());
    if (result == 0) result = real.Remove(file);
    return Record(Call::Remove, file.string(), result);
}

int RecordingFileSystem::OpenFolder(const std::filesystem::path& folder, int& fd) {
    fd = -1;
    int result = Injected(Call::OpenFolder, folder.string());
    if (result == 0) result = real.OpenFolder(folder, fd);
    if (result == 0) openFiles[fd] = folder.string();
    return Record(Call::OpenFolder, folder.string(), result);
}

int RecordingFileSystem::ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) {
    // On an injected failure `names` stays as the caller passed it.
    int result = Injected(Call::ListFolder, folder.string());
    if (result == 0) result = real.ListFolder(folder, names);
    return Record(Call::ListFolder, folder.string(), result);
}

}  // namespace engine
