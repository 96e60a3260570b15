// Round file export: ExportRound into a FileCsvOutput, discarded when the export fails.
#include "pages/round_file_export.h"

namespace zomera::pages {

Status ExportRoundToFile(const rounds::StoredRound& round, rounds::RoundFormat format,
                         const std::filesystem::path& path) {
    auto output = FileCsvOutput::Create(path);
    if (!output) return output.error().WithContext(path.string());
    if (auto written = rounds::ExportRound(round, format, **output); !written) {
        (*output)->Discard();
        return written.error().WithContext(path.string());
    }
    if (auto finished = (*output)->Finish(); !finished) return finished.error().WithContext(path.string());
    return {};
}

}  // namespace zomera::pages
