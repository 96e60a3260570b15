// Course data page in a window: the open dialog's filters, and a course data file written into the simulated watch.
#include "gui/course_data_page.h"

#include <QComboBox>
#include <QFileSystemModel>

#include "core/sim/demo_samples.h"
#include "gui/button_record.h"
#include "gui/page_fixture.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

using Images = test::RecordedImages;

// Uses the shared page fixture's window, context, simulated watch and counters as they stand.
class CourseDataPageTest : public test::PageFixture {};

TEST_F(CourseDataPageTest, GolfFilesFilterMatchesBothExtensions) {
    // This is set before the page is built, so the page starts out connected.
    connected_ = true;
    auto* page = new CourseDataPage(Context(), &window_);
    bool asked = false;
    // The file dialog is modal, so its handler is registered before the click that opens it.
    test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
        asked = true;
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        const QStringList shown = {QStringLiteral("Golf Files(*.dat)"), QStringLiteral("Golf Files(*.gof, *.gol)"),
                                   QStringLiteral("Bin Files(*.bin)"), QStringLiteral("All File(*.*)")};
        ASSERT_EQ(types->count(), shown.size());
        for (int index = 0; index < types->count(); ++index) EXPECT_EQ(types->itemText(index), shown[index]);
        // The first of the four filters is selected when the dialog opens.
        EXPECT_EQ(types->currentIndex(), 0);
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        // Picking the second filter must give the model two separate patterns, one for each
        // extension.
        EXPECT_EQ(files->nameFilters(), (QStringList{QStringLiteral("*.gof"), QStringLiteral("*.gol")}));
        // Rejecting the dialog closes it with no file chosen.
        dialog->reject();
    });
    page->Button().click();
    EXPECT_TRUE(asked);
}

TEST_F(CourseDataPageTest, ChosenCourseFileIsConvertedAndWritten) {
    connected_ = true;
    auto* page = new CourseDataPage(Context(), &window_);
    test::TempDir folder;
    test::WriteFileBytes(folder / "course.dat", sim::DemoCourseFile());
    // The record is attached before the click, so every image and enabled change of the run is
    // caught.
    test::ButtonRecord record(*page);
    AnswerFileDialog(QString::fromStdString((folder / "course.dat").string()));
    page->Button().click();
    ASSERT_TRUE(WaitForDone());
    // The button is enabled again only after the run ends, so the test waits for that too.
    EXPECT_TRUE(WaitFor([&] { return page->Button().isEnabled(); }));
    const auto received = sim_.transport.Received("course.bin");
    ASSERT_TRUE(received.has_value());
    // The file sent to the watch must be exactly as large as the database built from the same
    // course file.
    EXPECT_EQ(received->size(), course::BuildCourseDatabase(folder / "course.dat")->Image().size());
    // During the upload the pressed image shows alone; afterwards the hover and idle images
    // return.
    EXPECT_EQ(record.images, (Images{{pages::ButtonImage::UploadPressed, std::nullopt},
                                     {pages::ButtonImage::UploadHover, pages::ButtonImage::UploadIdle}}));
    // The button is disabled once for the run and enabled once after it.
    EXPECT_EQ(record.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(busyEntered_.load(), 1);
}

TEST_F(CourseDataPageTest, NothingIsSentOnceTheWindowIsClosing) {
    connected_ = true;
    auto* page = new CourseDataPage(Context(), &window_);
    test::TempDir folder;
    test::WriteFileBytes(folder / "course.dat", sim::DemoCourseFile());
    EXPECT_FALSE(host_.IsClosing());
    // The window closes while the worker still converts: the worker's check after converting sees the flag.
    host_.Shutdown();
    EXPECT_TRUE(host_.IsClosing());
    // The presenter's upload is run directly rather than through the button.
    page->Presenter().RunUpload((folder / "course.dat").string());
    EXPECT_FALSE(sim_.transport.Received("course.bin").has_value());
    EXPECT_EQ(busyEntered_.load(), 0);
    // Nothing is sent, the busy state is never entered, and the outcome is not marked finished.
    EXPECT_FALSE(page->Presenter().Outcome().finished);
}

}  // namespace
}  // namespace zomera::gui
