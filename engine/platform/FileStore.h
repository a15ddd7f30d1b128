#pragma once
// The file work of the player's data folder, each job in one place: a bounded read of a regular
// file, an atomic replace, keeping a bad file aside under a free name, and removing what a replace
// cut short left behind. Runs over a FileSystem, so a test can record or fail the calls.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileSystem.h"

namespace engine {

// A file that could not be written. The message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileStore {
public:
    FileStore() : FileStore(FileSystem::Posix()) {}
    explicit FileStore(FileSystem& fileSystem) : system(&fileSystem) {}

    struct ReadResult {
        enum class Outcome {
            Read,        // `bytes` holds the whole file
            Missing,     // no file of that name
            NotRegular,  // a folder, FIFO, device or socket (also reached through a link)
            TooLarge,    // more than the limit
            Failed,      // open or read failed with `error` (permission, I/O error)
        };
        Outcome outcome = Outcome::Missing;
        std::string bytes;
        int error = 0;
        // "<file>: <what went wrong>", for every outcome but Read.
        std::string message;
    };

    // Reads a regular file of at most `limit` bytes. Never blocks on a FIFO and never reads more
    // than `limit` + 1 bytes, whatever the file claims to be.
    ReadResult ReadRegular(const std::filesystem::path& file, std::size_t limit) const;

    // Replaces `target` by `bytes` so that a crash or a power loss leaves the old file or the new
    // one, never a mix: a temporary "<name>.XXXXXX" in the same folder is written, flushed to disk,
    // renamed over the target, and the folder is flushed so the rename itself survives. Throws
    // FileError naming the target; the old file is then untouched and the temporary removed.
    void Replace(const std::filesystem::path& target, std::string_view bytes) const;

    // Renames `file` to "<name>.corrupt-<n>", the first n from 1 whose name is free: a file kept
    // aside earlier is never overwritten. Nothing, with `reason` set, when it cannot be moved.
    std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file, std::string& reason) const;

    // Removes the temporaries of Replace(target) that a kill left in target's folder, and only
    // those: "<name>." and six characters of mkstemp's alphabet. Returns the paths removed.
    std::vector<std::filesystem::path> RemoveLeftovers(const std::filesystem::path& target) const;
    static bool IsLeftoverName(std::string_view name, std::string_view targetName);

private:
    FileSystem* system;
};

}  // namespace engine
