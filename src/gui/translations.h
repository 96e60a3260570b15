// Translations: which language the window speaks, and the translators that make it speak it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTranslator>

namespace zomera::gui {

// Japanese is the language the window's texts are written in; every other language gets the English translation.
enum class WindowLanguage { Japanese, English };

// The language for a messages locale name as POSIX spells it ("ja_JP.UTF-8", "de_DE", "C", "POSIX", "" for none):
// Japanese for Japanese and for no chosen language (C, POSIX, empty), English for every other.
WindowLanguage LanguageOf(const QString& messagesLocale);

// The messages locale the environment chooses, as the C library does: LC_ALL, else LC_MESSAGES, else LANG.
QString MessagesLocale();

// While it exists, the application speaks `language`: the window's own English translation (compiled into the
// program) or Qt's Japanese texts for its dialogs and buttons. Make after the application object, on its thread.
class Translations {
  public:
    explicit Translations(WindowLanguage language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Whether every translation the language needs was found and installed.
    bool Complete() const { return complete_; }

  private:
    std::vector<std::unique_ptr<QTranslator>> installed_;
    bool complete_ = true;
};

// A text a page presenter hands to the window (a message, a progress text, a dialog title), translated.
// Presenters hold their texts in Japanese, which is the source text of their translations.
QString PageText(const std::string& text);

}  // namespace zomera::gui
