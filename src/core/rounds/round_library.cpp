// The round library: one import archive folder per round, named by its id, written under a temporary name and
// renamed into place whole; a library-wide lock keeps two processes from writing at once.
#include "core/rounds/round_library.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/data_home.h"
#include "core/common/file_input.h"
#include "core/common/file_lock.h"
#include "core/common/folder_rename.h"
#include "core/playdata/round_decoder.h"
#include "core/rounds/content_hash.h"

namespace zomera::rounds {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryFolder = "rounds";
constexpr const char* kHashTag = "sha256";
constexpr const char* kSwingFolder = "swing-records";
constexpr const char* kMigratedMarker = ".migrated";
constexpr const char* kLockFile = ".lock";
constexpr const char* kIncomingPrefix = ".incoming-";
constexpr const char* kRemovingPrefix = ".removing-";
constexpr const char* kUndatedPrefix = "undated-";
constexpr std::size_t kUndatedHashDigits = 8;
constexpr std::size_t kSwingHashDigits = 16;
// Far more rounds than anyone plays in one minute; the bound only stops a loop over a broken folder.
constexpr int kMaxIdAttempts = 1000;

// A library without a folder (no home folder) would read and write relative to wherever the program runs.
Status CheckRoot(const fs::path& root) {
    if (root.empty())
        return Error{ErrorKind::Io,
                     "no folder for the round library: HOME and XDG_DATA_HOME are unset and the account has no "
                     "home folder"};
    return {};
}

// One writer at a time in the library, across processes.
Result<FileLock> LockLibrary(const fs::path& root) {
    if (Status usable = CheckRoot(root); !usable) return usable.error();
    return FileLock::Acquire(root / kLockFile);
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// "2023-10-12-0832" from the play's start, "undated-1a2b3c4d" without a calendar start.
std::string BaseId(const playdata::DecodedPlay& play, const std::string& hash) {
    if (!play.start || !playdata::IsCalendarTime(*play.start))
        return kUndatedPrefix + hash.substr(0, kUndatedHashDigits);
    char id[32];
    std::snprintf(id, sizeof id, "%04d-%02d-%02d-%02d%02d", play.start->year, play.start->month, play.start->day,
                  play.start->hour, play.start->minute);
    return id;
}

// A temporary folder inside the root, removed when dropped unless it was renamed into place.
class IncomingFolder {
  public:
    static Result<IncomingFolder> Create(const fs::path& root) {
        std::string pattern = (root / (std::string(kIncomingPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return SystemError("cannot create a folder in " + root.string(), errno);
        return IncomingFolder(pattern);
    }
    ~IncomingFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    IncomingFolder(IncomingFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    IncomingFolder(const IncomingFolder&) = delete;
    IncomingFolder& operator=(const IncomingFolder&) = delete;
    IncomingFolder& operator=(IncomingFolder&&) = delete;

    const fs::path& Path() const { return path_; }

    // Renames the folder to `target` unless that exists; false (and the folder kept) when it does.
    Result<bool> MoveTo(const fs::path& target) {
        auto moved = RenameFolderNoReplace(path_, target);
        if (moved && *moved) path_.clear();
        return moved;
    }

  private:
    explicit IncomingFolder(fs::path path) : path_(std::move(path)) {}

    fs::path path_;
};

// A folder's round, when it is a whole one: an archive of exactly one play, with the content hash of that play
// (a play file changed since leaves the round damaged rather than hiding a new play as "kept").
std::optional<StoredRound> ReadRound(const fs::path& folder) {
    auto archive = playdata::LoadPlayArchive(folder);
    if (!archive || archive->plays.size() != 1 || archive->swing) return std::nullopt;
    auto hash = playdata::ReadArchiveTag(folder, kHashTag);
    if (!hash || *hash != ContentHash(archive->plays.front().data)) return std::nullopt;
    return StoredRound{folder.filename().string(), std::move(*hash), folder, std::move(archive).value()};
}

// Folders left by a run that ended before it renamed or removed them; the caller holds the lock.
void RemoveLeftovers(const fs::path& root) {
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (StartsWith(name, kIncomingPrefix) || StartsWith(name, kRemovingPrefix)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

Result<std::vector<StoredRound>> ListRounds(const fs::path& root) {
    std::vector<StoredRound> rounds;
    std::error_code error;
    // A library not made yet holds no rounds; one that cannot be looked at is no empty library.
    if (!fs::exists(root, error)) {
        if (error) return Error{ErrorKind::Io, "cannot read " + root.string() + ": " + error.message()};
        return rounds;
    }
    fs::directory_iterator it(root, error);
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsRoundId(name) || !IsRealFolder(it->path())) continue;
        if (auto round = ReadRound(it->path())) rounds.push_back(std::move(*round));
    }
    if (error) return Error{ErrorKind::Io, "cannot read " + root.string() + ": " + error.message()};
    std::sort(rounds.begin(), rounds.end(), [](const StoredRound& a, const StoredRound& b) { return a.id < b.id; });
    return rounds;
}

// Writes one play as a round named `baseId`, `baseId-2`, … whichever is free first; returns the id.
Result<std::string> WriteRound(const fs::path& root, const playdata::PlayArchive& received,
                               const playdata::ReceivedPlay& play, const std::string& hash, const std::string& baseId) {
    auto incoming = IncomingFolder::Create(root);
    if (!incoming) return incoming.error();
    const playdata::PlayArchive single{received.modelIndex, received.payloadSize, {play}, std::nullopt};
    if (Status written = playdata::WriteArchiveFiles(incoming->Path(), single, {{kHashTag, hash}}); !written)
        return written.error();
    for (int attempt = 1; attempt <= kMaxIdAttempts; ++attempt) {
        const std::string id = attempt == 1 ? baseId : baseId + "-" + std::to_string(attempt);
        auto moved = incoming->MoveTo(root / id);
        if (!moved) return moved.error();
        if (*moved) return id;
    }
    return Error{ErrorKind::Io, "no free name for round " + baseId + " in " + root.string()};
}

// Keeps the swing records once by content; true when they were new.
Result<bool> KeepSwingRecords(const fs::path& root, const playdata::PlayArchive& received) {
    const std::string hash = ContentHash(*received.swing);
    const fs::path target = root / kSwingFolder / hash.substr(0, kSwingHashDigits);
    std::error_code error;
    if (fs::exists(target / playdata::kArchiveIndexFile, error)) return false;
    fs::create_directories(root / kSwingFolder, error);
    if (error) return Error{ErrorKind::Io, "cannot create " + (root / kSwingFolder).string() + ": " + error.message()};
    // A folder cut short by an earlier failure holds no import.json and is replaced.
    fs::remove_all(target, error);
    auto incoming = IncomingFolder::Create(root);
    if (!incoming) return incoming.error();
    const playdata::PlayArchive swingOnly{received.modelIndex, received.payloadSize, {}, received.swing};
    if (Status written = playdata::WriteArchiveFiles(incoming->Path(), swingOnly, {{kHashTag, hash}}); !written)
        return written.error();
    return incoming->MoveTo(target);
}

// Add with the lock held.
Result<AddReport> AddLocked(const fs::path& root, const playdata::PlayArchive& received) {
    RemoveLeftovers(root);
    auto existing = ListRounds(root);
    if (!existing) return existing.error();
    std::set<std::string> kept;
    for (const StoredRound& round : *existing) kept.insert(round.contentHash);
    AddReport report;
    std::optional<playdata::RoundDecoder> decoder;
    for (const playdata::ReceivedPlay& play : received.plays) {
        const std::string hash = ContentHash(play.data);
        if (kept.count(hash)) {
            ++report.alreadyKept;
            continue;
        }
        if (!decoder) {
            auto created = playdata::RoundDecoder::Create();
            if (!created) return created.error();
            decoder.emplace(std::move(created).value());
        }
        const auto decoded = decoder->Decode(play.index, play.data.Bytes(), play.data.byteCount);
        auto id = WriteRound(root, received, play, hash, BaseId(decoded, hash));
        if (!id) {
            report.failure = id.error().WithContext("round of play " + std::to_string(std::uint64_t{play.index} + 1));
            return report;
        }
        report.added.push_back(std::move(id).value());
        kept.insert(hash);
    }
    if (received.swing) {
        auto swing = KeepSwingRecords(root, received);
        if (!swing)
            report.failure = swing.error().WithContext("swing records");
        else
            report.swingRecordsAdded = *swing;
    }
    return report;
}

}  // namespace

bool IsRoundId(const std::string& name) {
    return IsPlainName(name) && name.front() != '.' && name != kSwingFolder &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c <= '~'; });
}

fs::path DefaultLibraryRoot() {
    return DataHomeFolder(kLibraryFolder);
}

Result<AddReport> RoundLibrary::Add(const playdata::PlayArchive& received) {
    if (received.plays.empty() && !received.swing) return AddReport{};
    auto lock = LockLibrary(root_);
    if (!lock) return lock.error();
    return AddLocked(root_, received);
}

playdata::DecodedPlay DecodeRound(const StoredRound& round, playdata::RoundDecoder& decoder) {
    const playdata::ReceivedPlay& play = round.archive.plays.front();
    return decoder.Decode(play.index, play.data.Bytes(), play.data.byteCount);
}

Result<std::vector<StoredRound>> RoundLibrary::List() const {
    if (Status usable = CheckRoot(root_); !usable) return usable.error();
    return ListRounds(root_);
}

Result<StoredRound> RoundLibrary::Load(const std::string& id) const {
    if (Status usable = CheckRoot(root_); !usable) return usable.error();
    const Error none{ErrorKind::InvalidFile, "no round " + id};
    if (!IsRoundId(id)) return none;
    const fs::path folder = root_ / id;
    if (!IsRealFolder(folder)) return none;
    auto round = ReadRound(folder);
    if (!round) return Error{ErrorKind::InvalidFile, "round " + id + " in " + folder.string() + " is damaged"};
    return std::move(*round);
}

Status RoundLibrary::Remove(const std::string& id) {
    auto lock = LockLibrary(root_);
    if (!lock) return lock.error();
    const fs::path folder = root_ / id;
    if (!IsRoundId(id) || !IsRealFolder(folder)) return Error{ErrorKind::InvalidFile, "no round " + id};
    // Out of the list at once; the files go after, so a removal cut short never leaves half a round listed.
    const fs::path removing = root_ / (kRemovingPrefix + id);
    std::error_code error;
    fs::remove_all(removing, error);
    if (::rename(folder.c_str(), removing.c_str()) != 0) return SystemError("cannot remove " + folder.string(), errno);
    fs::remove_all(removing, error);
    if (error) return Error{ErrorKind::Io, "cannot remove " + removing.string() + ": " + error.message()};
    return {};
}

Result<std::optional<MigrationReport>> RoundLibrary::MigrateOnce(const fs::path& legacyRoot) {
    if (Status usable = CheckRoot(root_); !usable) return usable.error();
    std::error_code error;
    // A library used before needs no lock to say so: the marker is never removed.
    if (fs::exists(root_ / kMigratedMarker, error)) return std::optional<MigrationReport>{};
    auto lock = LockLibrary(root_);
    if (!lock) return lock.error();
    if (fs::exists(root_ / kMigratedMarker, error)) return std::optional<MigrationReport>{};
    std::vector<fs::path> folders;
    if (!legacyRoot.empty() && IsRealFolder(legacyRoot)) {
        for (fs::directory_iterator it(legacyRoot, error), end; !error && it != end; it.increment(error))
            if (IsRealFolder(it->path())) folders.push_back(it->path());
        if (error) return Error{ErrorKind::Io, "cannot read " + legacyRoot.string() + ": " + error.message()};
    }
    // The archives' own order is the order of the imports: folder names are their dates.
    std::sort(folders.begin(), folders.end());
    MigrationReport report;
    for (const fs::path& folder : folders) {
        const auto archive = playdata::LoadPlayArchive(folder);
        if (!archive) {
            ++report.unreadable;
            continue;
        }
        ++report.archives;
        auto added = AddLocked(root_, *archive);
        if (added) report.roundsAdded += added->added.size();
        const auto failure = added ? added->failure : std::optional<Error>(added.error());
        if (failure) return failure->WithContext("cannot copy " + folder.string() + " into the round library");
    }
    if (Status marked = WriteFileAtomically(root_ / kMigratedMarker, {}); !marked) return marked.error();
    if (folders.empty()) return std::optional<MigrationReport>{};
    return std::optional<MigrationReport>{report};
}

}  // namespace zomera::rounds
