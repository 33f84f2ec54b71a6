/*
 * Answers Qt's lookups of interface texts from two sources: a sectioned text file held as one hash
 * per language, and Qt's own catalogue backed by a small built-in table. For the file, loadFile()
 * fills two parallel lists and selectLanguage() picks the section; until that is done after a
 * load, lookups find nothing. For the catalogue, loadLanguage() sets the language that the table
 * uses too.
 */
#include "platform/ToolkitTranslation.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>

namespace fluxo::platform {

namespace {

// An escaped character other than n or t stands for itself, and a lone backslash at the end of the
// text is kept.
QString unescape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('t') ? QChar('\t') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool ToolkitTranslation::loadFile(const QString& path) {
    // Cleared before the file is opened, so a failed load leaves no texts and no selection.
    languages_.clear();
    texts_.clear();
    selected_ = -1;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages_ << line.mid(1, line.size() - 2).trimmed();
            texts_.append(QHash<QString, QString>());
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq <= 0 || texts_.isEmpty()) continue;
        // The first "=" ends the key, so a translation may itself contain "=". Spaces around the
        // key are dropped, those right after "=" are kept, and a repeated key replaces the earlier
        // text.
        texts_.last().insert(unescape(line.left(eq).trimmed()), unescape(line.mid(eq + 1)));
    }
    return true;
}

void ToolkitTranslation::selectLanguage(int index) {
    selected_ = languages_.isEmpty() ? -1 : std::clamp(index, 0, int(languages_.size()) - 1);
}

bool ToolkitTranslation::isEmpty() const {
    return selected_ < 0 || texts_[selected_].isEmpty();
}

QString ToolkitTranslation::translate(const char* context, const char* sourceText, const char*,
                                      int) const {
    if (selected_ < 0 || !sourceText) return QString();
    const QString key =
        QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(sourceText);
    // A missing key gives a null string, which lets Qt go on to the next translator.
    return texts_[selected_].value(key);
}

QString QtTranslation::localeName(int language) {
    switch (language) {
        case 2:
            return QStringLiteral("es");
        case 3:
            return QStringLiteral("en");
        default:
            return QStringLiteral("pt_BR");
    }
}

QString QtTranslation::translate(const char* context, const char* sourceText,
                                 const char* disambiguation, int n) const {
    const QString qt = QTranslator::translate(context, sourceText, disambiguation, n);
    // The source texts are English already, so language 3 needs no table.
    if (!qt.isEmpty() || !context || !sourceText || language_ == 3) return qt;
    // Portuguese and Spanish
    static const struct {
        const char *context, *source, *pt, *es;
    } faltam[] = {
        {"QAbstractFileIconProvider", "Folder", "Pasta", "Carpeta"},
        {"QAbstractFileIconProvider", "Drive", "Unidade", "Unidad"},
        {"QAbstractFileIconProvider", "Alias", "Atalho", "Acceso directo"},
    };
    for (const auto& f : faltam)
        if (qstrcmp(context, f.context) == 0 && qstrcmp(sourceText, f.source) == 0)
            return QString::fromUtf8(language_ == 2 ? f.es : f.pt);
    return qt;
}

bool QtTranslation::loadLanguage(int language) {
    // Stored before loading, so the table still answers translate() when the catalogue is not
    // found.
    language_ = language;
    return load(QStringLiteral("qtbase_") + localeName(language),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace fluxo::platform
