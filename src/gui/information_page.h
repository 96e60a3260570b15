// InformationPage: the product title, version and rights notice, the maker's logo and a link to the maker's site.
#pragma once

#include <QLabel>
#include <QWidget>

#include "gui/controls/image_button.h"
#include "gui/controls/link_label.h"

namespace zomera::gui {

// The maker's web site, the link's text and target. A placeholder under the reserved ".example" domain until the
// maker's real address is known.
inline constexpr const char* kMakerWebAddress = "https://zomera.example/";

// The one page that does not talk to the watch.
class InformationPage : public QWidget {
    Q_OBJECT
  public:
    explicit InformationPage(QWidget* parent = nullptr);

    QLabel& Text() { return *text_; }
    controls::ImageButton& Logo() { return *logo_; }
    controls::LinkLabel& Link() { return *link_; }

  private:
    controls::ImageButton* logo_;
    QLabel* text_;
    controls::LinkLabel* link_;
};

}  // namespace zomera::gui
