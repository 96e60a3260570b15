// Information page: its texts, the link's underlined font fitted to its text, and the logo that reacts to nothing.
#include "gui/information_page.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QSignalSpy>

#include "gui/controls/bitmap_resources.h"

namespace zomera::gui {
namespace {

TEST(InformationPage, ShowsTheTitleVersionAndNotice) {
    InformationPage page;
    const QStringList lines = page.Text().text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Korrin ZOMERA For TD-Lumoband BLE"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Ver 1.01"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_TRUE(lines[4].contains(QStringLiteral("2017")));
}

TEST(InformationPage, LinkIsTheUnderlinedAddressFittedToItsText) {
    InformationPage page;
    controls::LinkLabel& link = page.Link();
    EXPECT_EQ(link.text(), QStringLiteral("https://zomera.example/"));
    EXPECT_EQ(link.Target(), QStringLiteral("https://zomera.example/"));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    const QFontMetrics metrics(link.font());
    EXPECT_LE(metrics.height(), 14);  // a 14-pixel cell
    EXPECT_EQ(link.width(), metrics.horizontalAdvance(link.text()));
    EXPECT_LT(link.height(), 24);  // shrunk from the template's 15 dialog units
    EXPECT_EQ(link.pos(), QPoint(171, 146));
}

TEST(InformationPage, LogoIsADisabledPictureButton) {
    InformationPage page;
    EXPECT_FALSE(page.Logo().isEnabled());
    QSignalSpy clicks(&page.Logo(), &QAbstractButton::clicked);
    page.Logo().click();
    EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
}  // namespace zomera::gui
