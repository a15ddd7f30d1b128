/*
 * Declares the implementation that FileSystem::Posix() hands out as one shared object. It has no
 * fields of its own, so an open descriptor is the caller's to keep and to pass to Close.
 */
#pragma once
// FileSystem over the POSIX calls of Linux.
#include "engine/platform/FileSystem.h"

namespace engine {

class PosixFileSystem : public FileSystem {
public:
    int OpenForReading(const std::filesystem::path& file, int& fd) override;
    int Stat(int fd, Status& status) override;
    int Read(int fd, char* into, std::size_t size, std::size_t& got) override;
    int CreateTemporary(std::string& pattern, int& fd) override;
    // May take fewer than `size` bytes without an error; the caller goes on from `written`.
    int Write(int fd, const char* from, std::size_t size, std::size_t& written) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Remove(const std::filesystem::path& file) override;
    int OpenFolder(const std::filesystem::path& folder, int& fd) override;
    int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override;
};

}  // namespace engine
