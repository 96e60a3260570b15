// SwingParameterPagePresenter: the swing parameter page: Get Param shows the watch's swing-detection parameters
// as text, Set Param writes them from a parameter text file.
#pragma once

#include <string>

#include "pages/last_run.h"
#include "pages/page_context.h"

namespace zomera::pages {

// The page's several-line text view.
class SwingParameterView {
  public:
    virtual ~SwingParameterView() = default;
    virtual void SetParameterText(const std::string& text) = 0;
};

class SwingParameterPagePresenter {
  public:
    SwingParameterPagePresenter(PageContext context, SwingParameterView& view);

    // Window thread; each runs to its end inside the click (one exchange).
    void OnGetParam();
    void OnSetParam();

    LastRun Outcome() const { return lastRun_.Get(); }

  private:
    PageContext context_;
    SwingParameterView& view_;
    LastRunRecord lastRun_;
};

}  // namespace zomera::pages
