// Swing parameter page in a window: Get Param shows the watch's block; a cancelled Set Param dialog is reported.
#include "gui/swing_parameter_page.h"

#include <QMessageBox>

#include "gui/page_fixture.h"

namespace zomera::gui {
namespace {

class SwingParameterPageTest : public test::PageFixture {};

TEST_F(SwingParameterPageTest, ButtonTextsFitInTheTemplateFont) {
    auto* page = new SwingParameterPage(Context(), &window_);
    for (const QPushButton* button : {&page->GetParamButton(), &page->SetParamButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_LE(button->font().pixelSize(), 11);  // the template font, not the window's 13 pixels
        // A push button keeps a few pixels of frame and margin on each side of its text.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width());
    }
}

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
