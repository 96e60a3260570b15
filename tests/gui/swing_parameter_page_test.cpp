// Swing parameter page in a window: Get Param shows the watch's block; a cancelled Set Param dialog is reported.
#include "gui/swing_parameter_page.h"

#include <QMessageBox>

#include "gui/page_fixture.h"

namespace zomera::gui {
namespace {

class SwingParameterPageTest : public test::PageFixture {};

TEST_F(SwingParameterPageTest, GetParamShowsTheBlockAsText) {
    auto* page = new SwingParameterPage(Context(), &window_);
    page->GetParamButton().click();
    const QString text = page->ParameterText().text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("AddressVibrae: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\ndegSel: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nRun_THRS1_1_4g: ")));
}

TEST_F(SwingParameterPageTest, CancelledSetParamDialogIsReported) {
    auto* page = new SwingParameterPage(Context(), &window_);
    bool reported = false;
    test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a File"));
        dialog->reject();
        test::WhenModal<QMessageBox>(window_, [&](QMessageBox* box) {
            reported = box->text() == QStringLiteral("Failed to open parameter file!");
            box->button(QMessageBox::Ok)->click();
        });
    });
    page->SetParamButton().click();
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace zomera::gui
