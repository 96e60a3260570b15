// Translations: the language choice from the environment and the window's and Qt's translators.
#include "gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace zomera::gui {

namespace {

// The window's English translation, compiled from res/translations at build time and built into the program.
const QString kWindowTranslation = QStringLiteral(":/translations/zomera_en.qm");
// The translation context of the presenters' texts.
constexpr const char* kPageTextContext = "PageTexts";

}  // namespace

WindowLanguage LanguageOf(const QString& messagesLocale) {
    const QString language = messagesLocale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX"))
        return WindowLanguage::Japanese;
    if (language == QLatin1String("ja") || language.startsWith(QLatin1String("ja_"))) return WindowLanguage::Japanese;
    return WindowLanguage::English;
}

QString MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return {};
}

Translations::Translations(WindowLanguage language) {
    auto install = [this](const QString& file, const QString& directory = {}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file, directory) || !QCoreApplication::installTranslator(translator.get())) {
            complete_ = false;
            return;
        }
        installed_.push_back(std::move(translator));
    };
    if (language == WindowLanguage::English) {
        // Qt's own texts are English already.
        install(kWindowTranslation);
    } else {
        // The window's texts are Japanese already; Qt's dialogs and buttons follow them.
        install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

Translations::~Translations() {
    for (const auto& translator : installed_) QCoreApplication::removeTranslator(translator.get());
}

QString PageText(const std::string& text) {
    return QCoreApplication::translate(kPageTextContext, text.c_str());
}

}  // namespace zomera::gui
