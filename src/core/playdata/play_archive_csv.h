// WriteArchiveCsv: the play data CSV file from an import archive, the same bytes the import wrote.
#pragma once

#include "core/common/output_file.h"
#include "core/common/result.h"
#include "core/playdata/play_archive.h"

namespace zomera::playdata {

// Writes the file start, every archived play (labelled with its watch play number + 1) and the swing section
// when the archive holds one, in the import's order and with its writers. Fails when a write failed.
Status WriteArchiveCsv(const PlayArchive& archive, OutputSink& output);

}  // namespace zomera::playdata
