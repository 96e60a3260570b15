// SwingParameterOperation: the swing parameter page's behaviour: Get Param shows the watch's swing-detection
// parameters as text, Set Param writes them from a parameter text file.
#pragma once

#include <string>

#include "pages/page_context.h"

namespace zomera::pages {

// The page's several-line text view.
class SwingParameterView {
  public:
    virtual ~SwingParameterView() = default;
    virtual void SetParameterText(const std::string& text) = 0;
};

class SwingParameterOperation {
  public:
    SwingParameterOperation(app::PageContext context, SwingParameterView& view);

    // Window thread; each runs to its end inside the click (one exchange).
    void OnGetParam();
    void OnSetParam();

    app::OperationOutcome Outcome() const { return outcome_.Get(); }

  private:
    app::PageContext context_;
    SwingParameterView& view_;
    app::OutcomeRecord outcome_;
};

}  // namespace zomera::pages
