// Play data page in a window: the demo watch imported into the CSV file named in the save dialog; hidden Test bin.
#include "gui/play_data_page.h"

#include <QRegularExpression>

#include "gui/button_record.h"
#include "gui/page_fixture.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

using Images = test::RecordedImages;

class PlayDataPageTest : public test::PageFixture {};

TEST_F(PlayDataPageTest, ImportWritesTheCsvFileNamedInTheSaveDialog) {
    connected_ = true;
    auto* page = new PlayDataPage(Context(), &window_);
    EXPECT_FALSE(page->TestBinButton().isVisibleTo(page));
    EXPECT_LE(page->TestBinButton().font().pixelSize(), 11);  // the template font, not the window's 13 pixels
    test::TempDir folder;
    const auto path = folder / "round.csv";
    test::ButtonRecord record(*page);
    AnswerFileDialog(QString::fromStdString(path.string()), [](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The proposed name is the local date and time: yyyymmdd_hhmmss.csv.
        const QString proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}\\.csv$")).match(proposed).hasMatch())
            << proposed.toStdString();
    });
    page->Button().click();
    ASSERT_TRUE(WaitForDone());
    EXPECT_TRUE(WaitFor([&] { return page->Button().isEnabled(); }));
    const auto bytes = test::ReadFileBytes(path);
    const std::string head = "\xEF\xBB\xBF\"LUMOBAND_2\"";
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_EQ(record.images, (Images{{pages::ButtonImage::ImportPressed, std::nullopt},
                                     {pages::ButtonImage::ImportHover, pages::ButtonImage::ImportIdle}}));
    EXPECT_EQ(record.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(busyEntered_.load(), 1);
    EXPECT_FALSE(busyShown_.load());
}

}  // namespace
}  // namespace zomera::gui
