/*
 * Converts file names between raw bytes and QString without losing bytes that are not UTF-8.
 * fileNameFromBytes() walks the bytes with utf8Length() and stores each byte that fits no
 * character as a lone low surrogate. fileNameBytes() and readableFileName() recognise those code
 * units with escaped(), one to restore the byte and the other to print it.
 */
#include "platform/FileName.h"

namespace fluxo::platform {

namespace {

// The range starts at 0xDC80 because bytes below 0x80 are complete characters and are not escaped.
bool escaped(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The length of the well-formed UTF-8 character at p (Unicode's table: no overlong forms, no
// surrogates, nothing above U+10FFFF), 0 when there is none.
int utf8Length(const unsigned char* p, qsizetype left) {
    // Reads p[0] unchecked, so left must be at least 1; the loop in fileNameFromBytes() ensures
    // it.
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    auto cont = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < left && p[i] >= lo && p[i] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c >= 0xE1 && c <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

}  // namespace

QString fileNameFromBytes(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = utf8Length(p + i, bytes.size() - i);
        if (n == 0) {
            name += QChar(char16_t(0xDC00 + p[i]));
            // Moves on by a single byte, so what follows is read afresh: E9 2E 70 gives U+DCE9,
            // then ".p".
            ++i;
        } else {
            name += QString::fromUtf8(bytes.constData() + i, n);
            i += n;
        }
    }
    return name;
}

QByteArray fileNameBytes(const QString& name) {
    QByteArray bytes;
    qsizetype start = 0;
    // Runs one step past the end so that the last stretch of ordinary text is also written.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !escaped(name[i].unicode())) continue;
        // a lone low surrogate is one only when no high surrogate stands before it
        if (i < name.size() && i > 0 && name[i - 1].isHighSurrogate()) continue;
        bytes += QStringView(name).mid(start, i - start).toUtf8();
        if (i < name.size()) bytes += char(name[i].unicode() - 0xDC00);
        start = i + 1;
    }
    return bytes;
}

QString readableFileName(const QString& name) {
    QString text;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (escaped(c) && !(i > 0 && name[i - 1].isHighSurrogate()))
            text += QStringLiteral("\\x%1")
                         .arg(int(c - 0xDC00), 2, 16, QLatin1Char('0'))
                         .toUpper()
                         .replace(QLatin1String("\\X"), QLatin1String("\\x"));
        else
            text += name[i];
    }
    return text;
}

}  // namespace fluxo::platform
