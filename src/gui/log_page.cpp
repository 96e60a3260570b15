// Log page: the two kinds' layouts, the buttons' look, and the list and buttons changed from any thread.
#include "gui/log_page.h"

#include <QLabel>
#include <QSignalBlocker>

#include "gui/button_drawings.h"
#include "gui/page_font.h"
#include "gui/widget_thread.h"

namespace zomera::gui {

using pages::LogButton;

namespace {

constexpr QRgb kBlackTransparent = 0xFF000000;  // the buttons' bitmap draws black as see-through
const QColor kButtonFace{157, 197, 232};

struct LabelledButton {
    QRect button;
    QRect label;
    const char* text;
};

// Dialog-unit rectangles of the two kinds' layouts, in the order Get List, Save Selected, Clear Log, then the list.
struct LogLayout {
    LabelledButton buttons[3];
    QRect list;
};

constexpr LogLayout kGpsLayout{{{{45, 33, 41, 34}, {54, 20, 25, 8}, "Get List"},
                                {{100, 33, 41, 33}, {100, 20, 46, 8}, "Save Selected"},
                                {{45, 94, 41, 34}, {53, 84, 31, 8}, "Clear Log"}},
                               {159, 7, 148, 131}};
constexpr LogLayout kGSensorLayout{{{{45, 32, 41, 34}, {54, 21, 25, 8}, "Get List"},
                                    {{102, 32, 42, 33}, {102, 20, 46, 8}, "Save Selected"},
                                    {{45, 92, 41, 34}, {53, 82, 31, 8}, "Clear Log"}},
                                   {159, 7, 148, 131}};

// Dialog units of the page's 8-point dialog font to pixels: 6 × 13 pixels per 4 × 8 units, rounded.
QRect ToPixels(const QRect& units) {
    auto x = [](int value) { return (value * 6 + 2) / 4; };
    auto y = [](int value) { return (value * 13 + 4) / 8; };
    return {x(units.x()), y(units.y()), x(units.width()), y(units.height())};
}

}  // namespace

LogPage::LogPage(LogKind kind, pages::PageContext context, QWidget* parent)
    : QWidget(parent),
      list_(new QListWidget(this)),
      presenter_(context, *this, kind == LogKind::Gps ? pages::GpsLogPageConfig() : pages::GSensorLogPageConfig()) {
    const bool gps = kind == LogKind::Gps;
    setObjectName(gps ? QStringLiteral("gpsLogPage") : QStringLiteral("gsensorLogPage"));
    const LogLayout& layout = gps ? kGpsLayout : kGSensorLayout;
    setFont(TemplateFont());
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        const LabelledButton& place = layout.buttons[index];
        auto* label = new QLabel(QString::fromLatin1(place.text), this);
        label->setGeometry(ToPixels(place.label));
        auto* button = new controls::ImageButton(this);
        button->setObjectName(QString::fromLatin1(place.text));
        button->setGeometry(ToPixels(place.button));
        button->SetBorderDrawn(false);
        buttons_[index] = button;
    }
    // Save Selected starts blank, without the face colour, until a selection or a download gives it its image.
    for (auto which : {LogButton::GetList, LogButton::ClearLog}) {
        controls::ImageButton& button = Button(which);
        button.SetFaceColour(controls::ImageButton::FaceState::Hovered, kButtonFace);
        button.SetFlat(true);
    }
    list_->setObjectName(QStringLiteral("logList"));
    list_->setGeometry(ToPixels(layout.list));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSortingEnabled(false);  // entries go in at their directory position

    connect(&Button(LogButton::GetList), &QAbstractButton::clicked, this, [this] { presenter_.OnGetList(); });
    connect(&Button(LogButton::SaveSelected), &QAbstractButton::clicked, this, [this] { presenter_.OnSaveSelected(); });
    connect(&Button(LogButton::ClearLog), &QAbstractButton::clicked, this, [this] { presenter_.OnClearLog(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { presenter_.OnSelectionChanged(); });
    timer_.setObjectName(QStringLiteral("timer%1").arg(gps ? kGpsTimerId : kGSensorTimerId));
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { presenter_.OnTimer(); });
    presenter_.SetUp();
    timer_.start();
}

void LogPage::ClearList() {
    // Only the user's own selection changes notify the page, as a list box's notifications do.
    RunOnWidgetThread(*list_, [list = list_] {
        const QSignalBlocker quiet(list);
        list->clear();
    });
}

void LogPage::InsertListEntry(int position, const std::string& text) {
    RunOnWidgetThread(*list_, [list = list_, position, text = QString::fromStdString(text)] {
        const QSignalBlocker quiet(list);
        list->insertItem(position, text);
    });
}

std::optional<int> LogPage::CurrentSelection() const {
    const int row = list_->currentRow();
    if (row < 0) return std::nullopt;
    return row;
}

void LogPage::SetButtonImage(LogButton button, pages::ButtonImage image) {
    RunOnWidgetThread(*list_, [this, button, image] {
        Button(button).SetDrawings(DrawingOf(image), kBlackTransparent);
        images_[static_cast<std::size_t>(button)] = image;
    });
}

void LogPage::SetButtonEnabled(LogButton button, bool enabled) {
    RunOnWidgetThread(*list_, [this, button, enabled] { Button(button).setEnabled(enabled); });
}

}  // namespace zomera::gui
