// Rounds page presenter: one reader thread at a time; everything it shows is changed on the window thread only.
#include "pages/rounds_page_presenter.h"

#include <algorithm>

#include "core/playdata/round_svg.h"

namespace zomera::pages {

RoundsPagePresenter::RoundsPagePresenter(std::filesystem::path libraryRoot, std::filesystem::path legacyRoot, Post post,
                                         std::function<void()> changed)
    : libraryRoot_(std::move(libraryRoot)),
      legacyRoot_(std::move(legacyRoot)),
      post_(std::move(post)),
      changed_(std::move(changed)) {}

RoundsPagePresenter::~RoundsPagePresenter() = default;

// Calls made while a read runs are merged: they only set readAgain_, and Take starts exactly one
// more read however many came in.
void RoundsPagePresenter::Refresh() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    StartReading();
}

void RoundsPagePresenter::StartReading() {
    reading_ = true;
    readAgain_ = false;
    // "Reading" replaces the page only when nothing is listed yet; during a refresh the old list
    // stays on screen until the new one arrives.
    if (listing_.rounds.empty()) {
        state_ = State::Reading;
        changed_();
    }
    // The previous reader has posted its result already and is ending: joining it here is short.
    if (reader_.joinable()) reader_.join();
    // The paths are captured by value, so the reader never touches the presenter's members. Only
    // the posted step uses `this`, and it runs on the window thread.
    reader_ = std::jthread([this, root = libraryRoot_, legacy = legacyRoot_](std::stop_token stop) {
        rounds::RoundsListing listing = rounds::ListRounds(root, legacy, stop);
        // A stopped reader posts nothing. A listing cut short by the stop therefore never replaces
        // the one shown.
        if (stop.stop_requested()) return;
        // The page shows the newest round first.
        std::reverse(listing.rounds.begin(), listing.rounds.end());
        post_([this, listing = std::move(listing)]() mutable { Take(std::move(listing)); });
    });
}

void RoundsPagePresenter::Take(rounds::RoundsListing listing) {
    reading_ = false;
    std::optional<std::string> selectedId;
    // The selected id has to be taken before listing_ is replaced, because SelectedRound indexes
    // into the old listing.
    if (const ListedRound* round = SelectedRound()) selectedId = round->stored.id;
    listing_ = std::move(listing);
    // A failure outranks an empty list. StatusText relies on Failed implying that listing_.failure
    // holds a value.
    state_ = listing_.failure ? State::Failed : listing_.rounds.empty() ? State::Empty : State::Listed;
    // The same round stays selected across a refresh; otherwise the newest one is.
    selected_.reset();
    for (std::size_t row = 0; selectedId && row < listing_.rounds.size(); ++row) {
        if (listing_.rounds[row].stored.id == *selectedId) {
            selected_ = row;
            break;
        }
    }
    if (!selected_ && !listing_.rounds.empty()) selected_ = 0;
    changed_();
    // The read asked for during this one starts only now. StartReading joins the reader that
    // posted this step, and that reader is already returning.
    if (readAgain_) StartReading();
}

std::string RoundsPagePresenter::StatusText() const {
    switch (state_) {
        case State::Reading:
            return kReadingRoundsText;
        case State::Empty:
            return kNoRoundsText;
        case State::Failed:
            return std::string(kRoundsUnreadableText) + listing_.failure->detail;
        case State::Listed:
            break;
    }
    return {};
}

std::vector<RoundRowTexts> RoundsPagePresenter::Rows() const {
    std::vector<RoundRowTexts> rows;
    for (const ListedRound& round : listing_.rounds) {
        const playdata::RoundSummary& summary = round.summary;
        // A round whose summary has no date is listed under its stored id, and no time is shown
        // for it.
        std::string date = summary.date.empty() ? round.stored.id : summary.date + " " + summary.time;
        rows.push_back({std::move(date), summary.course, std::to_string(summary.strokes)});
    }
    return rows;
}

void RoundsPagePresenter::Select(std::optional<std::size_t> row) {
    // A row at or past the end clears the selection rather than keeping the old one. With 3
    // rounds, row 3 gives no selection.
    selected_ = row && *row < listing_.rounds.size() ? row : std::nullopt;
}

// The pointer refers into listing_ and holds only until the next Take replaces the listing.
const ListedRound* RoundsPagePresenter::SelectedRound() const {
    return selected_ ? &listing_.rounds[*selected_] : nullptr;
}

std::string RoundsPagePresenter::SelectedMapSvg() const {
    const ListedRound* round = SelectedRound();
    return round ? playdata::RoundSvg(round->play) : std::string();
}

CompactScorecard RoundsPagePresenter::SelectedScorecard() const {
    const ListedRound* round = SelectedRound();
    return round ? CompactCellsOf(round->scorecard) : CompactScorecard{};
}

std::string RoundTitle(const ListedRound& round) {
    const playdata::RoundSummary& summary = round.summary;
    std::string title = summary.course;
    // Each part that is present is added after a single space, and missing parts add nothing. For
    // example, course "A" with an empty date and time "08:32" gives "A 08:32". When all three are
    // empty, the id is used.
    for (const std::string* part : {&summary.date, &summary.time}) {
        if (part->empty()) continue;
        if (!title.empty()) title += ' ';
        title += *part;
    }
    return title.empty() ? round.stored.id : title;
}

}  // namespace zomera::pages
