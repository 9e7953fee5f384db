#pragma once

// What both programs, the window and the command line, set up first: the program's name and
// version (which also name its settings and data folders, ~/.config/dalko and
// ~/.local/share/dalko), and Qt's own texts in the user's language.

#include <QLocale>

#include <memory>
#include <vector>

class QTranslator;

namespace dalko {

void setApplicationIdentity();

// Qt's own texts (file dialogs and their questions, message-box buttons, the edit boxes'
// context menus, the command line's help) in Russian when the user's language is Russian,
// for as long as this lives.
class QtTranslation {
  public:
    explicit QtTranslation(const QLocale &locale);
    ~QtTranslation();
    QtTranslation(const QtTranslation &) = delete;
    QtTranslation &operator=(const QtTranslation &) = delete;

  private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace dalko
