#pragma once
// A FileSystem for tests: every call is passed to a real one and written in a journal, in order,
// with the file names it touched; a call can be made to fail with a chosen errno instead, without
// reaching the real file system (a full disk, a file the player may not read).
#include <map>
#include <string>
#include <vector>

#include "engine/platform/FileSystem.h"

namespace engine {

class RecordingFileSystem : public FileSystem {
public:
    enum class Call {
        OpenForReading,
        Stat,
        Read,
        CreateTemporary,
        Write,
        Sync,
        Close,
        Rename,
        RenameNoReplace,
        Remove,
        OpenFolder,
        ListFolder
    };

    struct Entry {
        Call call;
        std::string file;  // the path the call named, or the one its descriptor was opened on
        std::string to;    // the new name of a rename
        int result = 0;    // 0 or the errno returned
    };

    explicit RecordingFileSystem(FileSystem& real = FileSystem::Posix()) : real(real) {}

    // Calls of `call` on `file` (every file when empty) fail with `error` from now on.
    void Fail(Call call, int error, std::string file = {});
    void ClearFailures() { failures.clear(); }

    const std::vector<Entry>& journal() const { return entries; }
    void ClearJournal() { entries.clear(); }
    static const char* Name(Call call);

    int OpenForReading(const std::filesystem::path& file, int& fd) override;
    int Stat(int fd, Status& status) override;
    int Read(int fd, char* into, std::size_t size, std::size_t& got) override;
    int CreateTemporary(std::string& pattern, int& fd) override;
    int Write(int fd, const char* from, std::size_t size, std::size_t& written) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Remove(const std::filesystem::path& file) override;
    int OpenFolder(const std::filesystem::path& folder, int& fd) override;
    int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override;

private:
    struct Failure {
        Call call;
        int error;
        std::string file;
    };
    // The injected errno for this call, or 0 to run it for real.
    int Injected(Call call, const std::string& file) const;
    int Record(Call call, const std::string& file, int result, std::string to = {});
    std::string FileOf(int fd) const;

    FileSystem& real;
    std::vector<Entry> entries;
    std::vector<Failure> failures;
    std::map<int, std::string> openFiles;  // descriptor -> the path it was opened on
};

}  // namespace engine
