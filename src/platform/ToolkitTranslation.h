#pragma once

// Translation of the toolkit's own texts (button captions of standard dialogs, context menus of
// edits, ...) from a plain text file of ours:
//
//   ; comment
//   [Português]
//   QPlatformTheme|Cancel=Cancelar
//   QLineEdit|&Undo=&Desfazer
//
// Sections are languages, in file order; each key is the toolkit's context, "|" and the source
// text; "\n", "\t" and "\\" in a text stand for a line break, a tab and a backslash. Installed on
// the application, it answers the toolkit's lookups for the keys of the chosen section.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace fluxo::platform {

class ToolkitTranslation : public QTranslator {
    Q_OBJECT
  public:
    using QTranslator::QTranslator;

    // Reads the file; false when it cannot be read. Replaces what was loaded before.
    bool loadFile(const QString& path);

    // Selects the section at index (clamped to the sections the file has).
    void selectLanguage(int index);

    bool isEmpty() const override;
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

  private:
    QStringList languages_;
    QList<QHash<QString, QString>> texts_;
    int selected_ = -1;
};

// Qt's own translation of its built-in texts (print, file and message dialogs, edit menus): the
// qtbase_*.qm file of Qt's translations folder for one of the library's languages.
class QtTranslation : public QTranslator {
    Q_OBJECT
  public:
    using QTranslator::QTranslator;
    // "pt_BR" for 1 (and any number outside 1..3), "es" for 2, "en" for 3.
    static QString localeName(int language);
    // Loads the file of the language; false when Qt's translations are not installed.
    bool loadLanguage(int language);

    // Qt's answer, else ours for the few texts of its dialogs that its catalogue lacks (the file
    // dialog's "Folder").
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

  private:
    int language_ = 1;
};

}  // namespace fluxo::platform
