/*
 * Records a run of the game to a text file and plays such a file back, telling from a digest of
 * the save and the analytics events whether both ended alike. The recorder and the player each
 * hook into the driver: settings first, then the state before boot, then the frames, then the
 * closing digest. The recorder streams its lines out as the run goes, while the player walks the
 * parsed entries. RunReplay prepares the playback: it refuses a recording whose version or data
 * files differ, lays out a data folder with the start save and hands a player to a driver.
 */
#include "app/ReplaySession.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/HeadlessDriver.h"
#include "app/WindowDriver.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/FileStore.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"

// Sections: digests | recorder | player | the --replay run

namespace app {

namespace fs = std::filesystem;

namespace {

// The analytics events a run appends are a few a level; more than this is not one run's.
constexpr std::size_t kMaxAnalyticsBytes = 64u << 20;

// These words go into the recording and must stay ones AdsFromName accepts, or the player refuses
// the file.
std::string AdsName(publisher::AdsMode mode) {
    switch (mode) {
        case publisher::AdsMode::Watched: return "watched";
        case publisher::AdsMode::Closed: return "closed";
        case publisher::AdsMode::None: return "none";
        case publisher::AdsMode::Panel: return "panel";
    }
    // Reached just for a value outside the enumerators; with no default in the switch, a compiler
    // can warn when a new mode has no case.
    return "watched";
}

std::optional<publisher::AdsMode> AdsFromName(std::string_view name) {
    if (name == "panel") return publisher::AdsMode::Panel;
    return publisher::ParseAdsMode(name);
}

// file_size returns the largest uintmax_t on an error, so the error code decides: a file that
// isn't there yet counts as 0 bytes, and the events are then read from its start.
std::uintmax_t SizeOrZero(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

// ---- digests ------------------------------------------------------------------------------------

std::vector<replay::DataFile> DigestDataFiles(const fs::path& root) {
    std::vector<replay::DataFile> files;
    std::error_code ec;
    const engine::FileStore store;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        replay::DataFile f;
        // Relative and '/' separated, so the same tree under another root gives the same paths.
        f.path = it->path().lexically_relative(root).generic_string();
        const engine::FileStore::ReadResult read = store.ReadRegular(it->path(), engine::Assets::kMaxFileSize);
        // A file that cannot be read stays in the list with size 0 and digest 0. An empty file
        // that was read differs from it, as its digest is the hash's starting value.
        if (read.outcome == engine::FileStore::ReadResult::Outcome::Read) {
            replay::Digest d;
            d.Add(read.bytes);
            f.size = read.bytes.size();
            f.digest = d.value();
        }
        files.push_back(std::move(f));
    }
    // Directory order is unspecified, and both the file format and the merge in ChangedDataFiles
    // need the paths sorted.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

// Steps through both lists by the smaller path. With a and b recorded, and a different b and c
// there now, it gives "a (missing)", "b (changed)", "c (new)"; an empty result means the data is
// the same.
std::vector<std::string> ChangedDataFiles(const std::vector<replay::DataFile>& recorded,
                                          const std::vector<replay::DataFile>& now) {
    // Both sorted by path: one merge.
    std::vector<std::string> changed;
    std::size_t i = 0, j = 0;
    while (i < recorded.size() || j < now.size()) {
        // The size tests come first in both branches, so neither list is indexed past its end once
        // it has run out.
        if (j == now.size() || (i < recorded.size() && recorded[i].path < now[j].path)) {
            changed.push_back(replay::Escape(recorded[i++].path) + " (missing)");
        } else if (i == recorded.size() || now[j].path < recorded[i].path) {
            changed.push_back(replay::Escape(now[j++].path) + " (new)");
        } else {
            // Equal paths here, so the comparison comes down to size and digest.
            if (!(recorded[i] == now[j])) changed.push_back(replay::Escape(now[j].path) + " (changed)");
            ++i, ++j;
        }
    }
    return changed;
}

// For messages, for example "0123456789abcdef (save 1200 bytes, 3 analytics events)".
std::string EndState::Describe() const {
    return replay::Digest::Hex(digest) + " (" +
           (saveBytes ? "save " + std::to_string(*saveBytes) + " bytes" : "no save") + ", " + std::to_string(events) +
           " analytics events)";
}

// Hashes what the run left on disk, so it has to be called once the game has written its files.
// Recorder and player both use it, and any change to what is added here makes older recordings end
// in a different state.
EndState DigestEndState(const fs::path& dataFolder, std::uintmax_t analyticsFrom) {
    EndState state;
    replay::Digest d;
    const engine::FileStore::ReadResult save = engine::FileStore().ReadRegular(dataFolder / SaveManager::s_Filename,
                                                                               SaveContainer::kMaxFileSize);
    if (save.outcome == engine::FileStore::ReadResult::Outcome::Read) {
        state.saveBytes = save.bytes.size();
        // The length goes in ahead of the bytes, so the end of the save can't be taken for the
        // start of the events section.
        d.Add("save " + std::to_string(save.bytes.size()) + "\n");
        d.Add(save.bytes);
    } else {
        // A save that exists but could not be read takes this branch too.
        d.Add("no save\n");
    }
    d.Add("\nevents\n");
    std::ifstream in(dataFolder / GameConfig::kAnalyticsFile, std::ios::binary);
    // Skips the events that were in the file before the run. Without the file there are no events,
    // but the heading above is still hashed.
    if (in && in.seekg(static_cast<std::streamoff>(analyticsFrom))) {
        std::size_t read = 0;
        for (std::string line; read < kMaxAnalyticsBytes && std::getline(in, line);) {
            // The one more is for the newline getline drops.
            read += line.size() + 1;
            // Each line's kind, status and name: its time is the wall clock's, not the game's.
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            // A line that isn't a JSON object is hashed whole, since parse is told not to throw
            // and returns a discarded value instead.
            std::string text = line;
            if (event.is_object()) {
                const auto word = [&](const char* key) {
                    const auto it = event.find(key);
                    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string("-");
                };
                // An event with kind "level", status "start" and no name becomes "level start -";
                // a field that isn't a string also gives "-".
                text = word("kind") + " " + word("status") + " " + word("name");
            }
            d.Add(text + "\n");
            ++state.events;
        }
    }
    state.digest = d.value();
    return state;
}

// ---- recorder -----------------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(fs::path file_, std::uint32_t seed, std::string command_)
    : file(std::move(file_)), command(std::move(command_)) {
    header.seed = seed;
}

ReplayRecorder::~ReplayRecorder() {
    // For a run that stopped before AfterRun: the input system must not keep a pointer to a dead
    // listener. It also means the recorder has to go before that system does.
    if (input) input->SetFeedListener(nullptr);
}

bool ReplayRecorder::Configure(GameConfig& config, std::string&) {
    // The language the machine gives is decided here once, so the file holds it.
    if (config.languageOverride.empty()) config.languageOverride = engine::Platform::SystemLanguage();
    header.gameVersion = engine::Platform::ApplicationVersion();
    header.variant = config.variantOverride;
    header.ads = AdsName(config.adsMode);
    header.language = config.languageOverride;
    header.level = config.levelOverride;
    header.keepSave = config.keepSaveFile;
    header.command = command;
    return true;
}

bool ReplayRecorder::BeforeBoot(engine::World& world, const GameConfig& config, std::string& error) {
    dataFolder = config.dataFolder;
    const engine::FileStore::ReadResult save = engine::FileStore().ReadRegular(dataFolder / SaveManager::s_Filename,
                                                                               SaveContainer::kMaxFileSize);
    using Outcome = engine::FileStore::ReadResult::Outcome;
    // The save and the analytics size are taken before boot, as the run may change both files.
    if (save.outcome == Outcome::Read) {
        header.startSave = save.bytes;
    } else if (save.outcome != Outcome::Missing) {
        // The game would run on a save it cannot read, which a replay cannot set up again.
        error = "cannot record: " + save.message;
        return false;
    }
    analyticsFrom = SizeOrZero(dataFolder / GameConfig::kAnalyticsFile);
    header.dataFiles = DigestDataFiles(config.assets.root());
    header.windowSize = size = engine::Renderer::Of(world).drawableSize();

    out.open(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + file.string();
        return false;
    }
    // The header has to be out before the listener is set, because Fed writes its lines straight
    // to the file.
    Write(replay::HeaderText(header));
    input = world.GetSystem<engine::Input>();
    if (input) input->SetFeedListener(this);
    return static_cast<bool>(out);
}

// Everything but the check line goes through here, so the running digest covers exactly the bytes
// before that line.
void ReplayRecorder::Write(std::string_view text) {
    digest.Add(text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Quiet frames are counted and written as one line. Call this before any other entry: two frames,
// a press and one more frame must come out as a count of 2, the press, then a count of 1, or the
// press would be played back too early.
void ReplayRecorder::FlushFrames() {
    if (pendingFrames == 0) return;
    Write(replay::EntryText(replay::Frames{pendingFrames}));
    pendingFrames = 0;
}

void ReplayRecorder::Fed(const engine::FedInput& fed) {
    FlushFrames();
    Write(replay::EntryText(fed));
}

void ReplayRecorder::FrameBegins(engine::World& world) {
    // The frame time after the world's clamp: fed back, the clamp leaves it as it is.
    const float dt = world.time().unscaledDeltaTime;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(dt);
    // Compared as bits, so even 0.0 and -0.0 count as a change and the file holds the exact value.
    if (frameTimeBits != bits) {
        FlushFrames();
        Write(replay::EntryText(replay::FrameTime{dt}));
        frameTimeBits = bits;
    }
    // Time and size are written before this frame is counted, because both apply from the next
    // counted frame on.
    if (const glm::ivec2 now = engine::Renderer::Of(world).drawableSize(); now != size) {
        FlushFrames();
        Write(replay::EntryText(replay::DrawableSize{now}));
        size = now;
    }
    // The count is 32 bits wide; one more would wrap it to 0, and FlushFrames would then drop all
    // those frames.
    if (pendingFrames == 0xffffffffu) FlushFrames();
    ++pendingFrames;
    ++frames;
}

int ReplayRecorder::AfterRun(engine::World&, int exitCode) {
    // Detached first, so nothing fed from here on can land behind the end line.
    if (input) input->SetFeedListener(nullptr);
    input = nullptr;
    FlushFrames();
    const EndState end = DigestEndState(dataFolder, analyticsFrom);
    Write(replay::EndText(frames, end.digest));
    const std::string check = replay::CheckText(digest);
    // Past Write on purpose: the check line holds the digest of what precedes it and can't be part
    // of it.
    out.write(check.data(), static_cast<std::streamsize>(check.size()));
    out.close();
    // Stream errors stick, so this one test after close also catches a write that failed earlier
    // in the run.
    if (!out) {
        std::fprintf(stderr, "dunkdash: cannot write the recording %s\n", file.string().c_str());
        return 1;
    }
    std::printf("dunkdash: recorded %llu frames to %s: end state %s\n", static_cast<unsigned long long>(frames),
                file.string().c_str(), end.Describe().c_str());
    return exitCode;
}

// ---- player -------------------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(const replay::Recording& recording_, fs::path file_)
    : recording(recording_), file(std::move(file_)), size(recording_.windowSize) {}

// Both words are checked before the config is touched, so a refusal leaves it as it was. An empty
// variant forces nothing and needs no check.
bool ReplayPlayer::Configure(GameConfig& config, std::string& error) {
    if (!recording.variant.empty() && !SC_AbTestingManager::ParseMode(recording.variant)) {
        error = "the recording forces an unknown variant \"" + recording.variant + "\"";
        return false;
    }
    const std::optional<publisher::AdsMode> ads = AdsFromName(recording.ads);
    if (!ads) {
        error = "the recording's videos are \"" + recording.ads + "\" (watched, closed, none or panel)";
        return false;
    }
    config.variantOverride = recording.variant;
    config.adsMode = *ads;
    config.languageOverride = recording.language;
    config.levelOverride = recording.level;
    config.keepSaveFile = recording.keepSave;
    return true;
}

bool ReplayPlayer::BeforeBoot(engine::World& world, const GameConfig& config, std::string&) {
    dataFolder = config.dataFolder;
    // Set before boot, so the game starts up at the recorded size.
    engine::Renderer::Of(world).SetDrawableSize(size);
    return true;
}

// Reads entries up to the next frame count, then uses that count up call by call. For a press, 2
// frames, a release and 1 frame, the first call feeds the press, the second feeds nothing, the
// third feeds the release and the fourth returns false.
bool ReplayPlayer::BeforeFrame(engine::World& world, float& dt) {
    if (framesLeft == 0) {
        engine::Input* input = world.GetSystem<engine::Input>();
        for (; next < recording.entries.size() && framesLeft == 0; ++next) {
            const replay::Entry& e = recording.entries[next];
            if (const auto* t = std::get_if<replay::FrameTime>(&e)) frameTime = t->seconds;
            if (const auto* s = std::get_if<replay::DrawableSize>(&e)) size = s->pixels;
            if (const auto* in = std::get_if<engine::FedInput>(&e); in && input) input->Feed(*in);
            if (const auto* f = std::get_if<replay::Frames>(&e)) framesLeft = f->count;
        }
        // The entries have run out. Input recorded after the last frame has been fed by now, but
        // no frame follows it.
        if (framesLeft == 0) return false;
    }
    --framesLeft;
    ++played;
    dt = frameTime;
    // Every frame: a window driver sets its own size before this.
    engine::Renderer::Of(world).SetDrawableSize(size);
    return true;
}

int ReplayPlayer::AfterRun(engine::World&, int exitCode) {
    // From byte 0, as the replay's data folder started without an analytics file, while the
    // recorder skips what its folder already held.
    const EndState end = DigestEndState(dataFolder, 0);
    // The driver's own failure goes before any comparison.
    if (exitCode != 0) return exitCode;
    // Tested before the digest, since a run cut short would most likely differ there too and this
    // message names the cause.
    if (played != recording.frameCount) {
        std::fprintf(
            stderr,
            "dunkdash: %s: the run ended after %llu of its %llu frames (the game quit early, or its window was "
            "closed)\n",
            file.string().c_str(), static_cast<unsigned long long>(played),
            static_cast<unsigned long long>(recording.frameCount));
        return 1;
    }
    if (end.digest != recording.endDigest) {
        std::fprintf(stderr, "dunkdash: %s: the replay ended in state %s, the recording in %s\n", file.string().c_str(),
                     end.Describe().c_str(), replay::Digest::Hex(recording.endDigest).c_str());
        return 1;
    }
    std::printf("dunkdash: replayed %llu frames of %s: end state %s, as recorded\n",
                static_cast<unsigned long long>(played), file.string().c_str(), end.Describe().c_str());
    return 0;
}

// ---- the --replay run ---------------------------------------------------------------------------

namespace {

// A folder of its own under the system's temporary folder, removed when the replay ends.
struct TemporaryFolder {
    fs::path path;
    bool Make() {
        std::string pattern = (fs::temp_directory_path() / "dunkdash-replay-XXXXXX").string();
        // mkdtemp replaces the six X's in the string itself, so pattern holds the real name
        // afterwards.
        if (!mkdtemp(pattern.data())) return false;
        // Set only once the folder exists; the destructor takes an empty path to mean there is
        // nothing to remove.
        path = pattern;
        return true;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

int Refuse(const fs::path& file, const std::string& why) {
    std::fprintf(stderr, "dunkdash: %s: %s\n", file.string().c_str(), why.c_str());
    return 1;
}

}  // namespace

// All the checks on the recording come before anything is written. A refusal prints one line and
// returns 1.
int RunReplay(const Options& options) {
    const fs::path file = options.replay;
    const engine::FileStore::ReadResult read = engine::FileStore().ReadRegular(file, replay::kMaxFileSize);
    if (read.outcome != engine::FileStore::ReadResult::Outcome::Read) {
        std::fprintf(stderr, "dunkdash: cannot replay %s\n", read.message.c_str());
        return 1;
    }
    const replay::ReadResult parsed = replay::Read(read.bytes);
    if (!parsed.recording) return Refuse(file, parsed.error);
    const replay::Recording& recording = *parsed.recording;
    const std::string version = engine::Platform::ApplicationVersion();
    if (recording.gameVersion != version) {
        return Refuse(file, "recorded by version " + replay::Escape(recording.gameVersion) + " of the game, this is " +
                                version + ": it would not play the same");
    }
    const engine::Assets assets = ShippedAssets(options);
    const std::vector<std::string> changed = ChangedDataFiles(recording.dataFiles, DigestDataFiles(assets.root()));
    if (!changed.empty()) {
        // Named, a few at most: a whole other data folder would make a line of hundreds.
        constexpr std::size_t kNamed = 8;
        std::string names;
        // With ten changed files this gives eight names, followed by "and 2 more".
        for (std::size_t i = 0; i < std::min(changed.size(), kNamed); ++i) names += (i ? ", " : "") + changed[i];
        if (changed.size() > kNamed) names += " and " + std::to_string(changed.size() - kNamed) + " more";
        return Refuse(file, "data files changed since the recording under " + assets.root().string() + ": " + names);
    }

    // The run's data folder holds the start save and nothing else.
    TemporaryFolder temporary;
    // A folder given in the options is used and kept; the temporary one lives until this function
    // returns, which is after the run has ended.
    fs::path folder = options.dataDir;
    std::error_code ec;
    if (folder.empty()) {
        if (!temporary.Make()) return Refuse(file, "cannot make a temporary data folder to play it in");
        folder = temporary.path;
    } else if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
        return Refuse(file, "the data folder " + folder.string() + " is not empty: a replay starts from its own save");
    }
    if (!engine::Platform::EnsureFolder(folder))
        return Refuse(file, "cannot create the data folder " + folder.string());
    // Without a start save no file is made, so the game finds none, just as the recorded run did.
    if (recording.startSave) {
        std::ofstream save(folder / SaveManager::s_Filename, std::ios::binary);
        save.write(recording.startSave->data(), static_cast<std::streamsize>(recording.startSave->size()));
        // Flushed here so that a full disk is noticed before the run and not as a differing end
        // state.
        if (!save.flush()) return Refuse(file, "cannot write its start save into " + folder.string());
    }

    // Starts from default options: apart from watching and the folders, what matters comes from
    // the recording. Variant, videos, language, level and keep-save follow in the player's
    // Configure.
    Options play;
    play.headless = !options.watch;
    play.dataDir = folder.string();
    play.assetsDir = options.assetsDir;
    play.seed = recording.seed;
    play.seedGiven = true;
    // kMaxFrames is 16777216, well within an int.
    play.frames = static_cast<int>(recording.frameCount);
    play.windowWidth = recording.windowSize.x;
    play.windowHeight = recording.windowSize.y;
    ReplayPlayer player(recording, file);
    return play.headless ? RunHeadless(play, &player) : RunWindowed(play, &player);
}

}  // namespace app
