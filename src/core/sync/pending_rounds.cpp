// The sync's list of rounds still to write: plain text, one round id per line, written whole.
#include "core/sync/pending_rounds.h"

#include <algorithm>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/data_home.h"
#include "core/common/file_input.h"
#include "core/common/file_lock.h"
#include "core/rounds/round_library.h"

namespace zomera::sync {
namespace {

// The lock file's name is this file's path plus kLockSuffix.
constexpr const char* kPendingFile = "sync-pending";
constexpr const char* kLockSuffix = ".lock";

}  // namespace

// A linear search keeps first-seen order, and ids repeated within `more` are added once, since
// each push is checked by later ids.
std::vector<std::string> WithIdsAdded(std::vector<std::string> ids, const std::vector<std::string>& more) {
    for (const std::string& id : more)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

std::vector<std::string> WithIdsRemoved(std::vector<std::string> ids, const std::vector<std::string>& taken) {
    // erase_if keeps the remaining ids in their order.
    std::erase_if(ids, [&](const std::string& id) { return std::find(taken.begin(), taken.end(), id) != taken.end(); });
    return ids;
}

std::filesystem::path DefaultPendingFile() {
    return DataHomeFolder(kPendingFile);
}

Result<std::vector<std::string>> LoadPending(const std::filesystem::path& file) {
    std::error_code error;
    // symlink_status makes a dangling link count as present, so reading it fails instead of giving
    // an empty list; a status that cannot be read at all counts as no file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::vector<std::string>{};
    auto text = ReadInputText(file, kMaxPendingBytes);
    if (!text) return text.error();
    std::vector<std::string> ids;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text->size();) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        const std::string id = text->substr(start, end - start);
        ++number;
        start = end + 1;
        if (id.empty()) continue;
        if (!rounds::IsRoundId(id))
            return Error{ErrorKind::InvalidFile,
                         file.string() + ": line " + std::to_string(number) + " is no round id"};
        // A repeated id keeps its first position.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

namespace {

Status SavePending(const std::filesystem::path& file, const std::vector<std::string>& ids) {
    std::error_code error;
    if (ids.empty()) {
        // remove on a missing file gives no error, so an empty list with no file is success.
        std::filesystem::remove(file, error);
        if (error) return Error{ErrorKind::Io, "cannot remove " + file.string() + ": " + error.message()};
        return {};
    }
    std::string text;
    for (const std::string& id : ids) text += id + "\n";
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return Error{ErrorKind::Io, "cannot make " + file.parent_path().string() + ": " + error.message()};
    auto output = AtomicFile::Create(file);
    if (!output) return output.error();
    output->Write(text);
    return output->Commit();
}

}  // namespace

Status UpdatePending(const std::filesystem::path& file, const std::vector<std::string>& written,
                     const std::vector<std::string>& toWrite) {
    // An empty path is what DefaultPendingFile gives when there is no home folder.
    if (file.empty())
        return Error{ErrorKind::Io, "no folder for the sync's list of rounds: HOME and XDG_DATA_HOME are unset"};
    // The lock lives to the end of the function, covering both the load and the save.
    auto lock = FileLock::Acquire(file.string() + kLockSuffix);
    if (!lock) return lock.error();
    auto ids = LoadPending(file);
    if (!ids) return ids.error();
    // Removal runs before addition, so an id both written and to write stays listed: [a, b] with
    // written [a] and toWrite [a, c] becomes [b], then [b, a, c].
    return SavePending(file, WithIdsAdded(WithIdsRemoved(std::move(*ids), written), toWrite));
}

}  // namespace zomera::sync
