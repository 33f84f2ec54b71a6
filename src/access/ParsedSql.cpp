/*
 * Rewrites named parameters as numbered ones in a single pass from left to right. Quoted text,
 * comments and dollar-quoted bodies are copied whole, so a colon inside them is never examined;
 * only then are the two colon forms tried, and anything else is copied one character at a time.
 * Alongside the text, the pass records the fixed pieces between placeholders, from which
 * Query::run builds a statement with its own numbering or NULL in place of a parameter.
 */
#include "access/ParsedSql.h"

#include <algorithm>

namespace fluxo::access {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
// A dollar sign may continue an identifier but not a quote tag or a parameter name, hence two
// separate tests.
bool isIdentChar(QChar c) {
    return isNameChar(c) || c == QLatin1Char('$');
}

// Length of a dollar-quote opening tag ("$$" or "$tag$") at position i, 0 when there is none.
int dollarTagLength(const QString& s, int i) {
    if (s[i] != QLatin1Char('$')) return 0;
    if (i > 0 && isIdentChar(s[i - 1])) return 0;  // part of an identifier such as a$b
    int j = i + 1;
    if (j < s.size() && (s[j].isDigit())) return 0;  // $1: a positional parameter
    while (j < s.size() && isNameChar(s[j])) ++j;
    // The length counts both dollar signs: 2 for "$$", 3 for "$a$".
    if (j < s.size() && s[j] == QLatin1Char('$')) return j - i + 1;
    return 0;
}

}  // namespace

ParsedSql parseSqlParams(const QString& s) {
    ParsedSql out;
    QString& t = out.text;
    t.reserve(s.size() + 8);
    const int n = int(s.size());
    int i = 0;
    int pieceStart = 0;
    auto copyUntil = [&](int end) {
        t += QStringView(s).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        // The E counts only where it starts a word: in date'2024-01-01' it ends one, so the
        // literal that follows is an ordinary one.
        if (c == QLatin1Char('\'') ||
            ((c == QLatin1Char('E') || c == QLatin1Char('e')) && next == QLatin1Char('\'') &&
             (i == 0 || !isIdentChar(s[i - 1])))) {
            // '...' with '' inside; E'...' also with backslash escapes.
            const bool escapes = c != QLatin1Char('\'');
            int j = escapes ? i + 2 : i + 1;
            while (j < n) {
                if (escapes && s[j] == QLatin1Char('\\')) {
                    // Skipping the escaped character keeps \' from closing the literal. If the
                    // backslash is the last character, this steps past the end, which the min
                    // below corrects.
                    j += 2;
                } else if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                    } else {
                        ++j;
                        break;
                    }
                } else {
                    ++j;
                }
            }
            copyUntil(std::min(j, n));
        } else if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (s[j] == QLatin1Char('"')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('"')) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyUntil(std::min(j, n));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            int j = int(s.indexOf(QLatin1Char('\n'), i));
            // The line break is left for the main loop; a comment on the last line runs to the
            // end.
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // Block comments nest, as the server reads them.
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            copyUntil(j);
        } else if (const int tag = dollarTagLength(s, i); tag > 0) {
            const QStringView tagText = QStringView(s).mid(i, tag);
            // Only the identical tag closes the body, so "$$" inside "$a$ ... $a$" is plain
            // content. Without a closing tag the rest of the text is copied.
            const int close = int(s.indexOf(tagText, i + tag));
            copyUntil(close < 0 ? n : close + tag);
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Both colons are consumed together; otherwise the second one in "x::int" would start
            // a parameter named int.
            t += QLatin1Char(':');
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(next)) {
            int j = i + 1;
            while (j < n && isNameChar(s[j])) ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            int index = -1;
            for (int k = 0; k < out.names.size(); ++k) {
                if (out.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            // For ":a + :A" the second name finds the first, so both become $1, with one name and
            // occurrences 0 and 0.
            if (index < 0) {
                out.names << name;
                index = int(out.names.size()) - 1;
            }
            // The piece must be taken before the placeholder is appended, and pieceStart moved
            // after it, so that no piece contains a number.
            out.pieces << t.mid(pieceStart);
            out.occurrences << index;
            t += QLatin1Char('$') + QString::number(index + 1);
            pieceStart = int(t.size());
            i = j;
        } else {
            t += c;
            ++i;
        }
    }
    // Added even when empty, so there is always one more piece than there are occurrences.
    out.pieces << t.mid(pieceStart);
    return out;
}

}  // namespace fluxo::access
