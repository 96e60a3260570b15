// Writing a new round into the sync folder through the round export, one whole file per format.
#include "core/sync/round_sync.h"

#include <system_error>

#include "core/rounds/round_export.h"

namespace zomera::sync {
namespace {

Result<std::filesystem::path> WriteRound(const rounds::StoredRound& round, rounds::RoundFormat format,
                                         const std::filesystem::path& folder) {
    // The file is named "<id>.<ext>" inside the folder, one per format.
    const std::filesystem::path path = folder / (round.id + "." + rounds::FormatExtension(format));
    if (Status written = rounds::ExportRoundToFile(round, format, path); !written) return written.error();
    return path;
}

}  // namespace

Result<SyncedRound> SyncRound(const rounds::RoundLibrary& library, playdata::RoundDecoder& decoder,
                              const std::string& id, const SyncSettings* settings) {
    auto round = library.Load(id);
    if (!round) return round.error();
    // The summary is made before any writing, so with null settings the caller still gets it, with
    // no files.
    SyncedRound synced{id, playdata::SummaryOf(rounds::DecodeRound(*round, decoder)), {}};
    if (!settings) return synced;
    std::error_code error;
    // The folder is made once, before all formats.
    std::filesystem::create_directories(settings->folder, error);
    if (error) return Error{ErrorKind::Io, "cannot make " + settings->folder.string() + ": " + error.message()};
    // The first failing format ends the call with its error; files already written for earlier
    // formats stay on disk.
    for (const auto format : settings->formats) {
        auto path = WriteRound(*round, format, settings->folder);
        if (!path) return path.error();
        synced.files.push_back(std::move(*path));
    }
    return synced;
}

}  // namespace zomera::sync
