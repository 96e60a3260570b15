// Translations: the language chosen from the locale, the window's English texts, captions kept, Qt's Japanese texts.
#include "gui/translations.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "gui/main_window.h"
#include "gui/qt_page_host.h"
#include "gui/rounds_page.h"
#include "gui/when_modal.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

struct LocaleRow {
    const char* name;
    const char* locale;
    WindowLanguage language;
};

// Empty, C, C.UTF-8 and POSIX all fall back to Japanese, as ja does. Any other language, such as
// de_DE@euro, gives English.
const LocaleRow kLocaleRows[] = {
    {"Japanese with an encoding", "ja_JP.UTF-8", WindowLanguage::Japanese},
    {"Japanese language alone", "ja", WindowLanguage::Japanese},
    {"no locale chosen", "", WindowLanguage::Japanese},
    {"the C locale", "C", WindowLanguage::Japanese},
    {"the C locale with an encoding", "C.UTF-8", WindowLanguage::Japanese},
    {"the POSIX locale", "POSIX", WindowLanguage::Japanese},
    {"English", "en_US.UTF-8", WindowLanguage::English},
    {"German with a modifier", "de_DE@euro", WindowLanguage::English},
    {"Chinese", "zh_CN.UTF-8", WindowLanguage::English},
};

// LanguageOf takes the locale string as an argument, so the table is checked without changing the
// process locale.
TEST(Translations, LanguageFollowsTheMessagesLocale) {
    for (const auto& row : kLocaleRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LanguageOf(QString::fromUtf8(row.locale)), row.language);
    }
}

// The Translations object is created before the window and lives through the whole test, so the
// window is built with the English texts installed. Complete guards against a catalogue that
// failed to load.
TEST(Translations, EnglishWindowKeepsTheCaptions) {
    const Translations english(WindowLanguage::English);
    ASSERT_TRUE(english.Complete());
    MainWindow window(nullptr);
    const QTabBar& bar = window.Tabs().Bar();
    const QStringList tabs = {QStringLiteral("Play Data"), QStringLiteral("Course Data"),
                              QStringLiteral("Firmware Update"), QStringLiteral("Information"),
                              QStringLiteral("Rounds")};
    // This window has five tabs, the fifth being Rounds.
    ASSERT_EQ(bar.count(), tabs.size());
    for (int index = 0; index < bar.count(); ++index) EXPECT_EQ(bar.tabText(index), tabs[index]);
    EXPECT_EQ(window.ExitButton().text(), QStringLiteral("Exit"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korrin ZOMERA For TD-Lumoband BLE"));

    // A presenter's Japanese message is shown in English under its caption as the page gives it.
    std::atomic<bool> done{false};
    // The Japanese message text is shown in English, but the caption エラー passes through unchanged.
    test::WhenModal<QMessageBox>(window, [&](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("Check the USB connection to the watch"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("エラー"));
        box->button(QMessageBox::Ok)->click();
    });
    // The message is asked from a worker, as in real use, while the test thread keeps running
    // events in qWaitFor.
    window.Host().StartWorker([&] {
        window.Host().ShowMessage("端末とUSBの接続を確認してください", "エラー", pages::MessageKind::Error);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    // SetProgressText translates its text as well, so the Japanese completion text appears as
    // "Completed.".
    window.Host().SetProgressText("完了しました。");
    EXPECT_EQ(window.ProgressBar().Text(), QStringLiteral("Completed."));
}

TEST(Translations, EnglishRoundsPage) {
    const Translations english(WindowLanguage::English);
    ASSERT_TRUE(english.Complete());
    test::TempDir dir;
    // The page has no parent and is shown as its own window. The empty library must give the
    // translated status text.
    RoundsPage page(dir / "rounds", dir / "imports");
    page.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.Status().text() == QStringLiteral("No rounds"); }));
    EXPECT_EQ(page.ReloadButton().text(), QStringLiteral("Reload"));
    EXPECT_EQ(page.OpenButton().text(), QStringLiteral("Open"));
    const QTreeWidgetItem* header = page.List().headerItem();
    EXPECT_EQ(header->text(0), QStringLiteral("Date"));
    EXPECT_EQ(header->text(1), QStringLiteral("Course"));
    EXPECT_EQ(header->text(2), QStringLiteral("Strokes"));
}

// The Japanese catalogue must also cover Qt's own texts, as the Cancel button of a standard
// message box shows.
TEST(Translations, JapaneseWindowGetsQtsJapaneseTexts) {
    const Translations japanese(WindowLanguage::Japanese);
    ASSERT_TRUE(japanese.Complete());
    MainWindow window(nullptr);
    EXPECT_EQ(window.ExitButton().text(), QStringLiteral("終了"));
    QMessageBox box(QMessageBox::Question, QStringLiteral(" "), QStringLiteral("text"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace zomera::gui
