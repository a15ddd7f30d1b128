#include "engine/platform/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

FileSystem& FileSystem::Posix() {
    static PosixFileSystem posix;
    return posix;
}

namespace {

// Runs a call again when a signal interrupted it before it did anything.
template <class Call>
auto Retry(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

int Outcome(int rc) { return rc == 0 ? 0 : errno; }

}  // namespace

int PosixFileSystem::OpenForReading(const std::filesystem::path& file, int& fd) {
    fd = Retry([&] { return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    return fd < 0 ? errno : 0;
}

int PosixFileSystem::Stat(int fd, Status& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    status.regular = S_ISREG(st.st_mode);
    status.folder = S_ISDIR(st.st_mode);
    status.size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int PosixFileSystem::Read(int fd, char* into, std::size_t size, std::size_t& got) {
    const ssize_t n = Retry([&] { return ::read(fd, into, size); });
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? errno : 0;
}

int PosixFileSystem::CreateTemporary(std::string& pattern, int& fd) {
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

int PosixFileSystem::Write(int fd, const char* from, std::size_t size, std::size_t& written) {
    const ssize_t n = Retry([&] { return ::write(fd, from, size); });
    written = n > 0 ? static_cast<std::size_t>(n) : 0;
    // A write that takes nothing without an error would loop for good; the disk is full.
    if (n == 0 && size > 0) return ENOSPC;
    return n < 0 ? errno : 0;
}

int PosixFileSystem::Sync(int fd) {
    return Outcome(Retry([&] { return ::fsync(fd); }));
}

// close is not retried on EINTR: on Linux the descriptor is gone whatever it returns.
int PosixFileSystem::Close(int fd) { return Outcome(::close(fd)); }

int PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return Outcome(::rename(from.c_str(), to.c_str()));
}

int PosixFileSystem::RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS) return error;
    // File systems without the no-replace rename: a hard link fails on an existing name just
    // the same, and the old name is dropped once the new one holds the file.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

int PosixFileSystem::Remove(const std::filesystem::path& file) { return Outcome(::unlink(file.c_str())); }

int PosixFileSystem::OpenFolder(const std::filesystem::path& folder, int& fd) {
    fd = Retry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    return fd < 0 ? errno : 0;
}

int PosixFileSystem::ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return errno;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

}  // namespace engine
