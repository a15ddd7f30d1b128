#pragma once
// The system calls the engine's file work is made of, behind one interface, so that a test can
// record them in order or make one of them fail (RecordingFileSystem) while the real machine runs
// them through POSIX (PosixFileSystem). Only FileStore calls these; game code uses FileStore.
//
// Every call returns 0 on success or the errno of its failure, never throws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class FileSystem {
public:
    struct Status {
        bool regular = false;  // a plain file (not a folder, FIFO, device or socket)
        bool folder = false;
        std::uint64_t size = 0;
    };

    virtual ~FileSystem() = default;

    // The machine's own file system, shared by every FileStore that is not given another.
    static FileSystem& Posix();

    // Opens for reading without blocking: opening a FIFO for reading would otherwise wait for a
    // writer for good. Links are followed; what they reach is judged by Stat.
    virtual int OpenForReading(const std::filesystem::path& file, int& fd) = 0;
    virtual int Stat(int fd, Status& status) = 0;
    // Reads at most `size` bytes; `got` 0 is the end of the file.
    virtual int Read(int fd, char* into, std::size_t size, std::size_t& got) = 0;

    // mkstemp: `pattern` ends in "XXXXXX", which the call replaces with the name it created.
    virtual int CreateTemporary(std::string& pattern, int& fd) = 0;
    virtual int Write(int fd, const char* from, std::size_t size, std::size_t& written) = 0;
    // fsync: the file's data (or a folder's entries) reach the disk before the call returns.
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    // Replaces `to` if it exists, atomically.
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Fails with EEXIST instead of replacing `to`.
    virtual int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int Remove(const std::filesystem::path& file) = 0;
    virtual int OpenFolder(const std::filesystem::path& folder, int& fd) = 0;
    // The names of the folder's entries, without "." and "..", in no particular order.
    virtual int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) = 0;
};

}  // namespace engine
