// GPS and G-sensor log pages in a window: the start look, the refusal without a connection, a log listed and saved.
#include "gui/log_page.h"

#include <filesystem>

#include <QLabel>
#include <QMessageBox>

#include "gui/page_fixture.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

// A log kind and the start of the file name its saved log gets.
struct KindRow {
    const char* name;
    LogKind kind;
    const char* filePrefix;
};

const KindRow kKinds[] = {{"GPS log", LogKind::Gps, "TDW-Kast_GPS_"},
                          {"G-sensor log", LogKind::GSensor, "TDW-Kast_ACC_"}};

class LogPageTest : public test::PageFixture {};

// connected_ is still false from the fixture. GetList and ClearLog show the offline hover image.
// SaveSelected shows no image at all yet stays enabled until a list has been fetched.
TEST_F(LogPageTest, StartsWithTwoImageButtonsAndSaveSelectedBlank) {
    for (const auto& row : kKinds) {
        SCOPED_TRACE(row.name);
        auto* page = new LogPage(row.kind, Context(), &window_);
        EXPECT_EQ(page->ShownImage(pages::LogButton::GetList), pages::ButtonImage::UploadOfflineHover);
        EXPECT_EQ(page->ShownImage(pages::LogButton::ClearLog), pages::ButtonImage::UploadOfflineHover);
        EXPECT_EQ(page->ShownImage(pages::LogButton::SaveSelected), std::nullopt);
        EXPECT_TRUE(page->Button(pages::LogButton::SaveSelected).isEnabled());
        delete page;
    }
}

TEST_F(LogPageTest, LabelsFitTheirPlacesInTheTemplateFont) {
    for (const auto& row : kKinds) {
        SCOPED_TRACE(row.name);
        auto* page = new LogPage(row.kind, Context(), &window_);
        const auto labels = page->findChildren<QLabel*>();
        // The log page has three labels, and each one is checked against its own width.
        ASSERT_EQ(labels.size(), 3);
        for (const QLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_LE(label->font().pixelSize(), 11);  // the template font, not the window's 13 pixels
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
        delete page;
    }
}

// The log pages refuse differently from the big-button pages: an English text, the title "Error"
// and a critical icon. The list stays empty.
TEST_F(LogPageTest, GetListWithoutConnectionShowsNoUsbConnection) {
    connected_ = false;
    auto* page = new LogPage(LogKind::Gps, Context(), &window_);
    bool asked = false;
    test::WhenModal<QMessageBox>(window_, [&](QMessageBox* box) {
        asked = true;
        EXPECT_EQ(box->text(), QStringLiteral("No USB Connection!"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    page->Button(pages::LogButton::GetList).click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(page->List().count(), 0);
}

// Set once before the loop so every page sees a connected watch from its start.
TEST_F(LogPageTest, ListedLogIsSavedIntoTheChosenFolder) {
    connected_ = true;
    for (const auto& row : kKinds) {
        SCOPED_TRACE(row.name);
        auto* page = new LogPage(row.kind, Context(), &window_);
        page->Button(pages::LogButton::GetList).click();
        // Asserted straight after the click with no wait, so the listing has finished by the time
        // click() returns.
        ASSERT_EQ(page->List().count(), 2);  // the demo watch holds two of each
        EXPECT_TRUE(page->List().item(0)->text().startsWith(QStringLiteral("[ 1 ] ")));
        EXPECT_EQ(progress_.Text(), QStringLiteral("Complete!"));
        // After a listing, SaveSelected stays disabled until a row is chosen; choosing row 0
        // enables it and gives it an image.
        EXPECT_FALSE(page->Button(pages::LogButton::SaveSelected).isEnabled());

        page->List().setCurrentRow(0);
        EXPECT_EQ(page->ShownImage(pages::LogButton::SaveSelected), pages::ButtonImage::UploadOfflineHover);
        EXPECT_TRUE(page->Button(pages::LogButton::SaveSelected).isEnabled());

        test::TempDir folder;
        // The folder itself is selected and accepted, and the saved file must then land directly
        // inside it.
        test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
            dialog->setDirectory(QString::fromStdString(folder.path().string()));
            dialog->selectFile(QString::fromStdString(folder.path().string()));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        page->Button(pages::LogButton::SaveSelected).click();
        // Saving completes later than the click, so the test waits for the presenter to report the
        // file.
        ASSERT_TRUE(WaitFor([&] { return page->Presenter().SavedFile().has_value(); }));
        const auto saved = *page->Presenter().SavedFile();
        EXPECT_EQ(saved.parent_path(), folder.path());
        EXPECT_TRUE(saved.filename().string().starts_with(row.filePrefix));
        EXPECT_TRUE(std::filesystem::exists(saved));
        // Waits for the run to end fully before deleting the page, so the page is not destroyed
        // while its run still holds the host busy.
        EXPECT_TRUE(WaitFor([&] { return page->Button(pages::LogButton::GetList).isEnabled() && !host_.IsBusy(); }));
        delete page;
    }
}

}  // namespace
}  // namespace zomera::gui
