// Rounds page and round window offscreen: the demo rounds listed and drawn, the empty library, the round window's
// scorecard and an export through its save dialog.
#include "gui/rounds_page.h"

#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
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
    // Every pixel is visited and the set keeps each QRgb once, so the result is the number of
    // distinct colours in the grabbed picture.
    const QImage picture = test::Picture(widget);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    return colours.size();
}

class RoundsPageTest : public ::testing::Test {
  protected:
    // Gives the page the tab-area geometry, 690x207 at (4, 25) inside a 698x236 window, with
    // imports in the test folder. The window is shown so that visibility and painting checks mean
    // something. The window owns the page, which is never deleted here.
    RoundsPage& ShowPage(const std::filesystem::path& root) {
        page_ = new RoundsPage(root, dir_ / "imports", &window_);
        page_->setGeometry(4, 25, 690, 207);
        window_.resize(698, 236);
        window_.show();
        return *page_;
    }

    // Opens row `row` of the demo rounds' list in its window.
    RoundWindow* OpenDemoRound(int row) {
        test::AddDemoRounds(dir_ / "rounds");
        RoundsPage& page = ShowPage(dir_ / "rounds");
        // The list fills asynchronously. The demo library holds two rounds, so a count of 2 means
        // loading has finished. On timeout the function returns null, and the caller's ASSERT
        // stops the test.
        if (!QTest::qWaitFor([&] { return page.List().topLevelItemCount() == 2; })) return nullptr;
        page.List().setCurrentItem(page.List().topLevelItem(row));
        QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
        // The round window is looked up as a child of the page, so Open must parent it there. The
        // function returns null unless that window is found and exposed.
        auto* round = page.findChild<RoundWindow*>();
        return round && QTest::qWaitForWindowExposed(round) ? round : nullptr;
    }

    // Answers the round window's next save dialog with `path`.
    void AnswerSaveDialog(RoundWindow& round, const std::filesystem::path& path) {
        // path is captured by value because the lambda runs later from the timer, after this
        // function has returned.
        test::WhenModal<QFileDialog>(round, [path](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(path.string()));
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    // Members are destroyed in reverse order, so window_ and the page it owns go before dir_
    // removes the folder they read.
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
    // The expected cell texts come from the page's own presenter, so the check is that the list
    // mirrors the presenter's rows in the same order.
    const auto rows = page.Presenter().Rows();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QTreeWidgetItem* item = page.List().topLevelItem(row);
        EXPECT_EQ(item->text(0), QString::fromStdString(rows[static_cast<std::size_t>(row)].date));
        EXPECT_EQ(item->text(1), QString::fromStdString(rows[static_cast<std::size_t>(row)].course));
        EXPECT_EQ(item->text(2), QString::fromStdString(rows[static_cast<std::size_t>(row)].strokes));
    }
    // Loading selects the first row and draws it. More than two colours rules out a blank map or a
    // single fill.
    EXPECT_EQ(page.List().currentItem(), page.List().topLevelItem(0));
    EXPECT_TRUE(page.Map().HasPicture());
    EXPECT_GT(ColourCount(page.Map()), 2u);
    // The scorecard has one column per hole plus three, so 9 holes give 12 columns, and the last
    // of them, index 11, is headed 合計.
    EXPECT_EQ(page.Scorecard().columnCount(), 9 + 3);  // the newest round is the 9-hole one
    EXPECT_EQ(page.Scorecard().horizontalHeaderItem(11)->text(), QStringLiteral("合計"));

    // Changing the current item alone, without pressing Open, must rebuild the scorecard for the
    // 18-hole round.
    page.List().setCurrentItem(page.List().topLevelItem(1));
    EXPECT_EQ(page.Scorecard().columnCount(), 18 + 3);
    EXPECT_TRUE(page.OpenButton().isEnabled());
}

// No rounds folder exists at all. The page must show the status text instead of the list, disable
// Open, and draw neither a map nor a scorecard.
TEST_F(RoundsPageTest, AnEmptyLibrarySaysSo) {
    RoundsPage& page = ShowPage(dir_ / "rounds");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Status().text() == QStringLiteral("ラウンドがありません"); }));
    EXPECT_TRUE(page.Status().isVisible());
    EXPECT_FALSE(page.List().isVisible());
    EXPECT_FALSE(page.OpenButton().isEnabled());
    EXPECT_FALSE(page.Map().HasPicture());
    EXPECT_EQ(page.Scorecard().columnCount(), 0);
}

// Rounds kept by a sync or deleted from a terminal while the window was in the background are there when the user
// comes back to it.
TEST_F(RoundsPageTest, RereadsTheLibraryWhenItsWindowIsActiveAgain) {
    // The demo rounds are added only while another window is active. A page that read the library
    // only at start would keep showing the empty status after the test window is activated again.
    RoundsPage& page = ShowPage(dir_ / "rounds");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Status().text() == QStringLiteral("ラウンドがありません"); }));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    test::AddDemoRounds(dir_ / "rounds");
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.List().topLevelItemCount() == 2; }));
}

TEST_F(RoundsPageTest, OpenShowsTheRoundWindowWithItsScorecardAndExports) {
    RoundWindow* round = OpenDemoRound(1);
    ASSERT_NE(round, nullptr);
    RoundsPage& page = *page_;
    EXPECT_TRUE(round->windowTitle().contains(QString::fromStdString(page.Presenter().Rows()[1].course)));

    // Unlike the page's scorecard, this table has one row per hole plus the three subtotal rows,
    // with the label, strokes and putts in columns 0 to 2.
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

    // The export dialog must propose the selected round's stored id with a .gpx suffix, placed in
    // the home folder.
    const QString proposed = QDir::home().filePath(QString::fromStdString(page.Presenter().SelectedRound()->stored.id) +
                                                   QStringLiteral(".gpx"));
    test::WhenModal<QFileDialog>(*round, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->selectedFiles().value(0), proposed);
        dialog->selectFile(QString::fromStdString((dir_ / "round.gpx").string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The click returns only after the modal dialog has closed and the export has run, so the file
    // can be read straight away.
    QTest::mouseClick(&round->ExportButton(rounds::RoundFormat::Gpx), Qt::LeftButton);
    EXPECT_NE(test::ReadFileText(dir_ / "round.gpx").find("</gpx>"), std::string::npos);
    round->close();
}

// A KML export to a path inside a missing folder must fail. The message must start with the
// failure text and name the path, and no file may be created.
TEST_F(RoundsPageTest, AFailedExportSaysWhyAndWritesNothing) {
    RoundWindow* round = OpenDemoRound(0);
    ASSERT_NE(round, nullptr);
    const auto target = dir_ / "no-such-folder" / "round.kml";
    AnswerSaveDialog(*round, target);
    QString shown;
    // This timer acts only on a QMessageBox and the earlier one only on a QFileDialog, so the box
    // is answered once it follows the save dialog.
    test::WhenModal<QMessageBox>(*round, [&](QMessageBox* box) {
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(&round->ExportButton(rounds::RoundFormat::Kml), Qt::LeftButton);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("書き出せませんでした: ")));
    EXPECT_TRUE(shown.contains(QString::fromStdString(target.string())));
    EXPECT_FALSE(std::filesystem::exists(target));
    round->close();
}

}  // namespace
}  // namespace zomera::gui
