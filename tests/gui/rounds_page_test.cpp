// Rounds page and round window offscreen: the demo rounds listed and drawn, the empty library, the round window's
// scorecard and an export through its save dialog.
#include "gui/rounds_page.h"

#include <gtest/gtest.h>

#include <set>

#include <QFileDialog>
#include <QTest>

#include "gui/gui_support.h"
#include "gui/round_window.h"
#include "gui/when_modal.h"
#include "support/demo_rounds.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

// Distinct colours of a widget's picture: a blank or single-colour view has one or two.
std::size_t ColourCount(QWidget& widget) {
    const QImage picture = test::Picture(widget);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    return colours.size();
}

class RoundsPageTest : public ::testing::Test {
  protected:
    RoundsPage& ShowPage(const std::filesystem::path& root) {
        page_ = new RoundsPage(root, dir_ / "imports", &window_);
        page_->setGeometry(4, 25, 690, 207);
        window_.resize(698, 236);
        window_.show();
        return *page_;
    }

    test::TempDir dir_;
    QWidget window_;
    RoundsPage* page_ = nullptr;
};

TEST_F(RoundsPageTest, ListsTheLibrarysRoundsAndDrawsTheSelectedOne) {
    test::AddDemoRounds(dir_ / "rounds");
    RoundsPage& page = ShowPage(dir_ / "rounds");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.List().topLevelItemCount() == 2; }));
    EXPECT_TRUE(page.List().isVisible());
    EXPECT_FALSE(page.Status().isVisible());
    const auto rows = page.Presenter().Rows();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QTreeWidgetItem* item = page.List().topLevelItem(row);
        EXPECT_EQ(item->text(0), QString::fromStdString(rows[static_cast<std::size_t>(row)].date));
        EXPECT_EQ(item->text(1), QString::fromStdString(rows[static_cast<std::size_t>(row)].course));
        EXPECT_EQ(item->text(2), QString::fromStdString(rows[static_cast<std::size_t>(row)].strokes));
    }
    EXPECT_EQ(page.List().currentItem(), page.List().topLevelItem(0));
    EXPECT_TRUE(page.Map().HasPicture());
    EXPECT_GT(ColourCount(page.Map()), 2u);
    EXPECT_EQ(page.Scorecard().columnCount(), 9 + 3);  // the newest round is the 9-hole one
    EXPECT_EQ(page.Scorecard().horizontalHeaderItem(11)->text(), QStringLiteral("合計"));

    page.List().setCurrentItem(page.List().topLevelItem(1));
    EXPECT_EQ(page.Scorecard().columnCount(), 18 + 3);
    EXPECT_TRUE(page.OpenButton().isEnabled());
}

TEST_F(RoundsPageTest, AnEmptyLibrarySaysSo) {
    RoundsPage& page = ShowPage(dir_ / "rounds");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Status().text() == QStringLiteral("ラウンドがありません"); }));
    EXPECT_TRUE(page.Status().isVisible());
    EXPECT_FALSE(page.List().isVisible());
    EXPECT_FALSE(page.OpenButton().isEnabled());
    EXPECT_FALSE(page.Map().HasPicture());
    EXPECT_EQ(page.Scorecard().columnCount(), 0);
}

TEST_F(RoundsPageTest, OpenShowsTheRoundWindowWithItsScorecardAndExports) {
    test::AddDemoRounds(dir_ / "rounds");
    RoundsPage& page = ShowPage(dir_ / "rounds");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.List().topLevelItemCount() == 2; }));
    page.List().setCurrentItem(page.List().topLevelItem(1));
    QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
    auto* round = page.findChild<RoundWindow*>();
    ASSERT_NE(round, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(round));
    EXPECT_TRUE(round->windowTitle().contains(QString::fromStdString(page.Presenter().Rows()[1].course)));

    QTableWidget& table = round->Scorecard();
    ASSERT_EQ(table.rowCount(), 18 + 3);
    const pages::CompactScorecard cells = page.Presenter().SelectedScorecard();
    const QStringList subtotals = {QStringLiteral("アウト"), QStringLiteral("イン"), QStringLiteral("合計")};
    for (int row = 0; row < table.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const auto index = static_cast<std::size_t>(row);
        EXPECT_EQ(table.item(row, 0)->text(),
                  row < 18 ? QString::fromStdString(cells.labels[index]) : subtotals[row - 18]);
        EXPECT_EQ(table.item(row, 1)->text(), QString::fromStdString(cells.strokes[index]));
        EXPECT_EQ(table.item(row, 2)->text(), QString::fromStdString(cells.putts[index]));
    }
    EXPECT_FALSE(table.item(0, 3)->text().isEmpty());  // the first hole's shot distances
    EXPECT_GT(ColourCount(round->Map()), 2u);

    const QString target = QString::fromStdString((dir_ / "round.gpx").string());
    test::WhenModal<QFileDialog>(*round, [&](QFileDialog* dialog) {
        EXPECT_TRUE(dialog->selectedFiles().front().endsWith(
            QString::fromStdString(page.Presenter().SelectedRound()->stored.id) + QStringLiteral(".gpx")));
        dialog->selectFile(target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(&round->ExportButton(rounds::RoundFormat::Gpx), Qt::LeftButton);
    EXPECT_NE(test::ReadFileText(dir_ / "round.gpx").find("</gpx>"), std::string::npos);
    round->close();
}

}  // namespace
}  // namespace zomera::gui
