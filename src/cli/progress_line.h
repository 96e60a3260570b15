// ProgressLine: a job's progress on stderr as one line redrawn in place, saying which part runs; drawn only when
// stderr is a terminal, so logs and pipes get no progress at all.
#pragma once

#include <string>

#include "core/jobs/job_control.h"

namespace zomera::cli {

// "play 2 of 3, block 5 of 12", "swing records, block 1 of 2", "block 12 of 40", "erase 50%".
std::string ProgressText(const jobs::Progress& progress);

// Show runs on the job's worker; Clear runs once the worker has been joined, so the two never overlap.
class ProgressLine {
  public:
    ProgressLine();

    // Redraws the line when the report changes its text.
    void Show(const jobs::Progress& progress);
    // Redraws the line with a text of its own ("waiting up to 5 s for a watch").
    void ShowText(std::string text);
    // Wipes a drawn line, so the next message starts at the left and no text of the ended job stays.
    void Clear();

  private:
    const bool terminal_;
    std::string shown_;
};

}  // namespace zomera::cli
