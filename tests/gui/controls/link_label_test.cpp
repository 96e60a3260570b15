// Link label: text and target defaults, colours by state, fit to text, and the warning when nothing opens it.
#include "gui/controls/link_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTest>

#include "gui/gui_support.h"
#include "gui/when_modal.h"

namespace zomera::controls {
namespace {

using test::HasColour;
using test::Picture;

// Passed as text with no target, so the target defaults to this same text.
const QString kAddress = QStringLiteral("https://www.example.com/");

struct DefaultRow {
    const char* name;
    const char* text;
    const char* target;
    const char* shownText;
    const char* usedTarget;
};

// An empty text takes the target, an empty target takes the text, and the tooltip always shows the
// target in use.
const DefaultRow kDefaultRows[] = {
    {"an empty text shows the target", "", "https://a.example/", "https://a.example/", "https://a.example/"},
    {"an empty target is the text", "https://b.example/", "", "https://b.example/", "https://b.example/"},
    {"both given stay apart", "Korrin", "https://c.example/", "Korrin", "https://c.example/"},
};

TEST(LinkLabel, TextAndTargetFillEachOther) {
    for (const auto& row : kDefaultRows) {
        SCOPED_TRACE(row.name);
        // The constructor takes the text, then the parent, then the target.
        LinkLabel link(QString::fromUtf8(row.text), nullptr, QString::fromUtf8(row.target));
        EXPECT_EQ(link.text(), QString::fromUtf8(row.shownText));
        EXPECT_EQ(link.Target(), QString::fromUtf8(row.usedTarget));
        EXPECT_EQ(link.toolTip(), QString::fromUtf8(row.usedTarget));
    }
}

class LinkLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_.resize(400, 100);
        link_ = new LinkLabel(kAddress, &parent_);
        // Fitting is off while the 300×60 geometry is set, so that geometry is taken as given.
        // Turning it on afterwards shrinks the label to its text from (10, 10).
        link_->SetFitToText(false);
        link_->setGeometry(10, 10, 300, 60);
        link_->SetFitToText(true);
        QCursor::setPos(2000, 2000);  // away from the label, wherever an earlier test left the pointer
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
        // Every test starts from the plain link colour: not visited and not hovered.
        ASSERT_EQ(link_->TextColour(), QColor::fromRgb(LinkLabel::kLinkColour));
    }
    QWidget parent_;
    LinkLabel* link_ = nullptr;
};

TEST_F(LinkLabelTest, FitsItsUnderlinedTextExactly) {
    EXPECT_LT(link_->width(), 300);
    EXPECT_LT(link_->height(), 60);
    // Fitting to the text shrinks the label but keeps its top-left corner where it was.
    EXPECT_EQ(link_->pos(), QPoint(10, 10));
    // The underline runs under the whole text, so it reaches the label's first column and, its end being
    // fractional, one of the last two.
    const QImage picture = Picture(*link_);
    const QColor linkColour = QColor::fromRgb(LinkLabel::kLinkColour);
    EXPECT_TRUE(HasColour(picture, QRect(0, 0, 1, picture.height()), linkColour));
    // The last two columns are checked together because the underline's fractional end may fill
    // either one.
    EXPECT_TRUE(HasColour(picture, QRect(picture.width() - 2, 0, 2, picture.height()), linkColour));
}

TEST_F(LinkLabelTest, RightAlignedLabelKeepsItsRightEdge) {
    link_->SetFitToText(false);
    link_->setGeometry(10, 10, 300, 60);
    link_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    link_->SetFitToText(true);
    // 309 is 10 + 300 − 1, the right edge before fitting. A right-aligned label shrinks towards
    // that edge.
    EXPECT_EQ(link_->geometry().right(), 309);
    EXPECT_LT(link_->width(), 300);
}

TEST_F(LinkLabelTest, VisitedAfterASuccessfulOpenAndHoverColourWins) {
    QString opened;
    // An opener that reports success is what marks the label visited.
    link_->SetOpener([&opened](const QString& address) {
        opened = address;
        return true;
    });
    QTest::mouseClick(link_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, kAddress);
    EXPECT_TRUE(link_->IsVisited());
    QImage picture = Picture(*link_);
    // Every pixel of the label is searched, so the colour change applies to the underline as well
    // as the text.
    EXPECT_TRUE(HasColour(picture, picture.rect(), QColor(85, 26, 139)));
    EXPECT_FALSE(HasColour(picture, picture.rect(), QColor(0, 0, 238)));

    QTest::mouseMove(&parent_, QPoint(390, 90));
    QTest::mouseMove(link_, QPoint(5, 5));
    // Hover arrives through events, so the test waits until the text colour moves away from the
    // visited colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link_->TextColour() != QColor(85, 26, 139); }));
    picture = Picture(*link_);
    // Hovering shows the palette's highlight colour even on a visited link.
    EXPECT_TRUE(HasColour(picture, picture.rect(), link_->palette().color(QPalette::Highlight)));
}

TEST_F(LinkLabelTest, FailureShowsTheReasonAndStaysUnvisited) {
    // An opener that reports failure makes the label show a warning box instead.
    link_->SetOpener([](const QString&) { return false; });
    bool shown = false;
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box is modal and would block the click, so the handler is registered first. It records
    // what the box shows and then accepts it.
    test::WhenModal<QMessageBox>(parent_, [&](QMessageBox* box) {
        shown = true;
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    QTest::mouseClick(link_, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(shown);
    EXPECT_EQ(text, QStringLiteral("Unable to open hyperlink:\n\nThere is no application associated\nwith the given "
                                   "filename extension."));
    // The box's caption is the application's name.
    EXPECT_EQ(caption, QApplication::applicationName());
    EXPECT_EQ(icon, QMessageBox::Warning);
    // A failed open leaves the label unvisited.
    EXPECT_FALSE(link_->IsVisited());
}

}  // namespace
}  // namespace zomera::controls
