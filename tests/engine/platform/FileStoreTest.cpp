// The file work of the data folder, watched through a recording file system: the order of the
// system calls of an atomic replace, what each failing step leaves, reads that refuse what is not
// a plain file of sensible size, bad files kept aside under free names, and the cleanup of
// temporaries a kill left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"
#include "engine/platform/RecordingFileSystem.h"
#include "tests/support/Files.h"

using namespace engine;
namespace fs = std::filesystem;
using Call = RecordingFileSystem::Call;
using Outcome = FileStore::ReadResult::Outcome;

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

// Gives each test an empty folder of its own, a store whose system calls pass through a recorder
// that can also make them fail, and a copy of everything logged.
class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("dunkdash-files-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = folder / "Save.s";
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed; TearDown does that first.
        previousSink = Log::SetSink([this](Log::Level, std::string_view m) { logged += std::string(m) + "\n"; });
    }
    void TearDown() override {
        Log::SetSink(previousSink);
        fs::remove_all(folder);
    }

    // Directory iteration has no fixed order, so the names are sorted to be comparable with a
    // literal list.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The position of the first journal entry of `call` on `file` at or after `from`, or -1.
    long Find(Call call, const std::string& file, std::size_t from = 0) const {
        const auto& j = recorder.journal();
        for (std::size_t i = from; i < j.size(); ++i) {
            if (j[i].call == call && j[i].file == file) return static_cast<long>(i);
        }
        return -1;
    }
    // Searches backwards, since the contents may be written in several calls and only the last one
    // matters for the order. The index is decremented inside the condition, so the unsigned
    // counter visits 0 and stops without wrapping.
    long FindLast(Call call, const std::string& file) const {
        const auto& j = recorder.journal();
        for (std::size_t i = j.size(); i-- > 0;) {
            if (j[i].call == call && j[i].file == file) return static_cast<long>(i);
        }
        return -1;
    }

    fs::path folder, target;
    // Must stay above the store, which is constructed from it: members are initialised in the
    // order they are declared.
    RecordingFileSystem recorder;
    FileStore store{recorder};
    std::string logged;
    Log::Sink previousSink;
};

}  // namespace

TEST_F(FileStoreTest, AReplaceFlushesTheTemporaryBeforeTheRenameAndTheFolderAfterIt) {
    WriteFile(target, "old");
    store.Replace(target, "new contents");
    EXPECT_EQ(ReadFile(target), "new contents");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.s"});

    const auto& j = recorder.journal();
    ASSERT_FALSE(j.empty());
    // The first call names the temporary file, and every later lookup depends on that name.
    ASSERT_EQ(j[0].call, Call::CreateTemporary);
    const std::string temporary = j[0].file;
    EXPECT_EQ(fs::path(temporary).parent_path(), folder) << "the rename is atomic only within one file system";
    // Ties the name chosen here to the cleanup: a temporary that this check did not recognise
    // could not be told apart from a player's file after a kill.
    EXPECT_TRUE(FileStore::IsLeftoverName(fs::path(temporary).filename().string(), "Save.s")) << temporary;

    // Written, then flushed, then closed, then renamed over the target: a power loss after the
    // rename must find the data on disk, not an empty file under the save's name.
    const long lastWrite = FindLast(Call::Write, temporary);
    const long sync = Find(Call::Sync, temporary);
    const long close = Find(Call::Close, temporary);
    const long rename = Find(Call::Rename, temporary);
    // A missing write gives -1, which would slip through the comparison with sync below, so
    // presence is asserted first. The rename position is also used as an index into the journal. A
    // missing close needs no check of its own, because -1 fails the comparison with sync.
    ASSERT_GE(lastWrite, 0);
    ASSERT_GE(sync, 0) << "the temporary file is renamed without being flushed";
    ASSERT_GE(rename, 0);
    EXPECT_LT(lastWrite, sync);
    EXPECT_LT(sync, close);
    EXPECT_LT(close, rename);
    EXPECT_EQ(j[rename].to, target.string());

    // The folder is flushed after the rename, or the new entry may not survive a power loss.
    const long openFolder = Find(Call::OpenFolder, folder.string(), rename);
    ASSERT_GE(openFolder, 0) << "the folder is not opened after the rename";
    const long folderSync = Find(Call::Sync, folder.string(), openFolder);
    EXPECT_GE(folderSync, 0) << "the folder is not flushed after the rename";
    EXPECT_GE(Find(Call::Close, folder.string(), folderSync), 0);
    // The result is 0 for every successful call, writes included, so it is an error number and not
    // a byte count.
    for (const auto& e : j) EXPECT_EQ(e.result, 0) << RecordingFileSystem::Name(e.call) << " " << e.file;
}

TEST_F(FileStoreTest, EachFailingStepOfAReplaceKeepsTheOldFileAndRemovesTheTemporary) {
    // One row for each step up to and including the rename. A failure after the rename is a
    // different matter, because the new file is already in place, and has its own test below.
    const struct {
        Call call;
        int error;
    } cases[] = {
        {Call::CreateTemporary, EACCES}, {Call::Write, ENOSPC}, {Call::Sync, EIO}, {Call::Close, EIO},
        {Call::Rename, EXDEV},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(RecordingFileSystem::Name(k.call));
        WriteFile(target, "old");
        // Drops the failure of the previous row, so that only the step under test fails.
        recorder.ClearFailures();
        recorder.Fail(k.call, k.error);
        try {
            store.Replace(target, "new");
            // Reached only when Replace returns normally. It does not end the test, so the state
            // of the folder is still checked.
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(target.string()), std::string::npos) << message;
            EXPECT_NE(message.find(std::strerror(k.error)), std::string::npos) << message;
        }
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.s"});
    }
}

TEST_F(FileStoreTest, AFolderThatCannotBeFlushedAfterTheRenameIsAWarningNotAFailedWrite) {
    // The path limits the failure to the folder; the flush of the temporary file still succeeds
    // and the rename is reached.
    recorder.Fail(Call::Sync, EIO, folder.string());
    store.Replace(target, "new");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_NE(logged.find(folder.string()), std::string::npos) << logged;
}

// The limit is inclusive: with 10 allowed, the file of 10 bytes is read and the one of 11 is
// refused.
TEST_F(FileStoreTest, OnlyRegularFilesUpToTheLimitAreRead) {
    WriteFile(folder / "ten", "0123456789");
    WriteFile(folder / "eleven", "0123456789A");
    fs::create_directory(folder / "sub");
    // The link leads to a device, so the type that counts is that of the file behind the link, not
    // of the link itself.
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_symlink(folder / "ten", folder / "link");
    const struct {
        const char* name;
        Outcome outcome;
        const char* inMessage;
    } cases[] = {
        {"ten", Outcome::Read, ""},
        {"link", Outcome::Read, ""},  // a link to a plain file is that file
        {"eleven", Outcome::TooLarge, "larger than 10 bytes"},
        {"missing", Outcome::Missing, "missing"},
        {"sub", Outcome::NotRegular, "folder"},
        {"zero", Outcome::NotRegular, "not a regular file"},  // would read until memory runs out
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const FileStore::ReadResult r = store.ReadRegular(folder / k.name, 10);
        EXPECT_EQ(r.outcome, k.outcome);
        if (k.outcome == Outcome::Read) {
            EXPECT_EQ(r.bytes, "0123456789");
            EXPECT_TRUE(r.message.empty());
        } else {
            EXPECT_TRUE(r.bytes.empty());
            // The message has to carry the path that was asked for, so for a link it names the
            // link and not what it points to.
            EXPECT_NE(r.message.find((folder / k.name).string() + ": "), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(k.inMessage), std::string::npos) << r.message;
        }
    }
}

TEST_F(FileStoreTest, TheLimitHoldsForFilesThatUnderstateTheirSize) {
    // Files of /proc report a size of 0 and still have content: the limit is on what is read.
    const FileStore::ReadResult small = store.ReadRegular("/proc/self/status", 1 << 20);
    ASSERT_EQ(small.outcome, Outcome::Read) << small.message;
    EXPECT_NE(small.bytes.find("Name:"), std::string::npos);
    // The content is longer than 16 bytes although the reported size is 0, so a check of the size
    // alone would let it through.
    EXPECT_EQ(store.ReadRegular("/proc/self/status", 16).outcome, Outcome::TooLarge);
}

TEST_F(FileStoreTest, AFifoIsRefusedAtOnceInsteadOfWaitingForAWriter) {
    const fs::path fifo = folder / "Save.s";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reads on another thread because a plain open of a fifo blocks until a writer appears. It
    // uses a store of its own, which keeps the fixture's recorder out of that thread.
    auto read = std::async(std::launch::async, [&] { return FileStore().ReadRegular(fifo, 100); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits for a writer";
        // Let the blocked reader go so the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    const FileStore::ReadResult r = read.get();
    EXPECT_EQ(r.outcome, Outcome::NotRegular);
    EXPECT_NE(r.message.find(fifo.string()), std::string::npos) << r.message;
}

TEST_F(FileStoreTest, AFileThatMayNotBeReadIsAFailureWithItsReason) {
    WriteFile(target, "progress");
    // Root reads every file whatever its mode, so the refusal is injected as the kernel gives it.
    recorder.Fail(Call::OpenForReading, EACCES, target.string());
    const FileStore::ReadResult r = store.ReadRegular(target, 100);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    // The raw error number is kept beside the text, so a caller can tell causes apart without
    // parsing the message.
    EXPECT_EQ(r.error, EACCES);
    EXPECT_NE(r.message.find(target.string() + ": cannot be opened: Permission denied"), std::string::npos)
        << r.message;

    // The refusal to open has to go first, or the second read would stop there and never reach the
    // injected read error.
    recorder.ClearFailures();
    recorder.Fail(Call::Read, EIO, target.string());
    // This time the file does open, so the count below expects a matching close. The refused open
    // has a result other than 0 and is left out of it.
    const FileStore::ReadResult io = store.ReadRegular(target, 100);
    EXPECT_EQ(io.outcome, Outcome::Failed);
    EXPECT_NE(io.message.find("Input/output error"), std::string::npos) << io.message;
    // Every descriptor that was opened is closed again, also when the read fails.
    EXPECT_EQ(std::count_if(recorder.journal().begin(), recorder.journal().end(),
                            [](const auto& e) { return e.call == Call::Close; }),
              std::count_if(recorder.journal().begin(), recorder.journal().end(),
                            [](const auto& e) { return e.call == Call::OpenForReading && e.result == 0; }));
}

TEST_F(FileStoreTest, BadFilesAreKeptAsideUnderTheFirstFreeNumberAndNeverOverwritten) {
    // Numbers 1 and 3 are taken, so the first round must fill the gap at 2 and the second must
    // pass over 3 to reach 4.
    WriteFile(folder / "Save.s.corrupt-1", "one");
    WriteFile(folder / "Save.s.corrupt-3", "three");
    for (const char* expected : {"Save.s.corrupt-2", "Save.s.corrupt-4"}) {
        // The contents are the expected name itself, which shows that each round moved its own
        // file.
        WriteFile(target, expected);
        std::string reason;
        const auto aside = store.KeepAside(target, reason);
        ASSERT_TRUE(aside) << reason;
        EXPECT_EQ(*aside, folder / expected);
        EXPECT_EQ(ReadFile(*aside), expected);
        EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_EQ(ReadFile(folder / "Save.s.corrupt-1"), "one");
    EXPECT_EQ(ReadFile(folder / "Save.s.corrupt-3"), "three");

    // An error that does not mean the name is taken must end the attempt and be handed back as the
    // reason, with the bad file left where it was.
    recorder.Fail(Call::RenameNoReplace, EROFS);
    WriteFile(target, "stays");
    std::string reason;
    EXPECT_FALSE(store.KeepAside(target, reason));
    EXPECT_EQ(reason, std::strerror(EROFS));
    EXPECT_EQ(ReadFile(target), "stays");
}

TEST_F(FileStoreTest, OnlyTheTemporariesOfAReplaceAreRemovedAsLeftovers) {
    // A temporary is the target's name, a dot and exactly six letters or digits.
    const std::vector<std::string> leftovers = {"Save.s.Ab12cZ", "Save.s.000000", "Save.s.zzzzzz"};
    // The near misses each break that pattern in one place: five or seven characters, a hyphen, an
    // underscore or a dot among the six, another character instead of the separating dot, or
    // another file's name in front.
    const std::vector<std::string> kept = {
        "Save.s",        "Save.s.corrupt-1", "Save.s.corrupt-12", "Save.s.Ab12c",  "Save.s.Ab12cZ9",  "Save.s.Ab-12c",
        "Save.s.Ab_12c", "Save.sXAb12cZ",    "Other.s.Ab12cZ",    "Save.s.Ab12c.", "analytics.jsonl",
    };
    for (const auto& name : leftovers) WriteFile(folder / name, "cut short");
    for (const auto& name : kept) WriteFile(folder / name, "keep");
    // A folder whose name fits the pattern is not a temporary of ours either.
    fs::create_directory(folder / "Save.s.Folder");

    std::vector<fs::path> removed = store.RemoveLeftovers(target);
    // Sorted on both sides, so the test does not depend on the order in which the folder is
    // listed.
    std::sort(removed.begin(), removed.end());
    std::vector<fs::path> expected;
    for (const auto& name : leftovers) expected.push_back(folder / name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);

    std::vector<std::string> remaining = kept;
    // The folder has to survive as well, although "Folder" is six letters long.
    remaining.push_back("Save.s.Folder");
    std::sort(remaining.begin(), remaining.end());
    EXPECT_EQ(FolderEntries(), remaining);
    for (const auto& name : kept) EXPECT_EQ(ReadFile(folder / name), "keep") << name;
}
