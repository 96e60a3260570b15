// RunJob: one job of the core run on a worker thread while the command waits, its progress on the terminal's
// progress line, which is wiped when the job ends.
#pragma once

#include <exception>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

#include "cli/progress_line.h"
#include "core/jobs/job_control.h"

namespace zomera::cli {

// `job` is called once with the worker's control (its stop token, the link's own presence check, the progress
// line) and its result returned. The worker is joined before the line is wiped, so no report comes after it.
template <class Job>
std::invoke_result_t<Job&, const jobs::JobControl&> RunJob(Job job) {
    using JobResult = std::invoke_result_t<Job&, const jobs::JobControl&>;
    ProgressLine line;
    std::optional<JobResult> result;
    std::exception_ptr bug;
    std::jthread worker([&](std::stop_token stop) {
        const jobs::JobControl control{stop, {}, [&line](const jobs::Progress& progress) { line.Show(progress); }};
        // A job reports failures through its result; an exception is a bug, handed on to main's handler.
        try {
            result.emplace(job(control));
        } catch (...) {
            bug = std::current_exception();
        }
    });
    // Joined here, not by the destructor: that would request a stop first and cancel the running job.
    worker.join();
    line.Clear();
    if (bug) std::rethrow_exception(bug);
    return std::move(*result);
}

}  // namespace zomera::cli
