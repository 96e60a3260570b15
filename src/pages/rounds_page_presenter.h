// RoundsPagePresenter: what the rounds page shows: the library's rounds, the selected round's map and scorecard,
// or why there is nothing to show. It never talks to the watch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/rounds/round_listing.h"
#include "pages/round_scorecard_cells.h"

namespace zomera::pages {

// The rounds page lists the rounds as the library's listing gives them.
using rounds::ListedRound;

inline constexpr const char* kReadingRoundsText = "読み込み中…";
inline constexpr const char* kNoRoundsText = "ラウンドがありません";
inline constexpr const char* kRoundsUnreadableText = "ラウンドを読み込めません: ";  // followed by the reason
inline constexpr const char* kDateHeader = "日付";
inline constexpr const char* kCourseHeader = "コース";

struct RoundRowTexts {
    std::string date;  // "2023-10-12 08:32", or the round's id when the play has no start time
    std::string course;
    std::string strokes;
};

class RoundsPagePresenter {
  public:
    enum class State { Reading, Empty, Failed, Listed };
    // Runs a step on the window thread later, in call order; callable from any thread.
    using Post = std::function<void(std::function<void()>)>;

    // `changed` is called on the window thread whenever what the page shows changed. Window thread.
    RoundsPagePresenter(std::filesystem::path libraryRoot, std::filesystem::path legacyRoot, Post post,
                        std::function<void()> changed);
    // Stops the reader and joins it (reader_ goes first); a result it posted already must be dropped by `post`'s
    // owner.
    ~RoundsPagePresenter();
    RoundsPagePresenter(const RoundsPagePresenter&) = delete;
    RoundsPagePresenter& operator=(const RoundsPagePresenter&) = delete;

    // Reads the library on the reader thread; while a read runs, one more follows it. Window thread, as is
    // everything below.
    void Refresh();

    State CurrentState() const { return state_; }
    // The one line shown instead of the list: reading, no rounds, or why the library could not be read.
    std::string StatusText() const;
    std::vector<RoundRowTexts> Rows() const;

    // Selects row `row` of Rows(); none or a row past the end clears the selection.
    void Select(std::optional<std::size_t> row);
    std::optional<std::size_t> SelectedRow() const { return selected_; }
    const ListedRound* SelectedRound() const;
    // The selected round's picture as SVG text; empty without a selection.
    std::string SelectedMapSvg() const;
    CompactScorecard SelectedScorecard() const;

  private:
    void StartReading();
    void Take(rounds::RoundsListing listing);

    std::filesystem::path libraryRoot_;
    std::filesystem::path legacyRoot_;
    Post post_;
    std::function<void()> changed_;
    State state_ = State::Reading;
    rounds::RoundsListing listing_;  // newest round first
    std::optional<std::size_t> selected_;
    bool reading_ = false;
    bool readAgain_ = false;
    std::jthread reader_;  // last: stopped and joined before the members its result would reach (docs/threads.md)
};

// The title of a round's window and its rows in the list: "<course> <date> <time>".
std::string RoundTitle(const ListedRound& round);

}  // namespace zomera::pages
