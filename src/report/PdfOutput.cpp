// PDF files of generated pages through libharu (see PdfOutput.h).
#include "report/PdfOutput.h"

#include <fontconfig/fontconfig.h>
#include <hpdf.h>
#include <hpdf_pages.h>

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "report/Report.h"
#include "report/Text.h"

namespace fluxo::report {

namespace {

// Points per millimetre: 72 points to an inch of 25.4 mm, about 2.835.
constexpr double kPtPerMm = 72.0 / 25.4;

// The characters of CP1252 from 0x80 to 0x9f (0 where the code is unused).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Unicode value of a CP1252 byte; an unused code gives 0, which face() turns into a width of
// 0.
char16_t unicodeOf(unsigned char c) {
    return c >= 0x80 && c < 0xa0 ? kCp1252High[c - 0x80] : char16_t(c);
}

// Control characters become spaces and what CP1252 lacks becomes '?'. Works on UTF-16 units, so a
// character outside the basic plane gives two '?'. The euro sign, 0x20AC, is found at place 0 of
// the table and gives 0x80.
char toCp1252(char16_t u) {
    if (u < 0x80) return u < 0x20 ? ' ' : char(u);
    if (u >= 0xa0 && u <= 0xff) return char(u);
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == u && u != 0) return char(0x80 + i);
    return '?';
}

// A number with three decimals at most (a thousandth of a point), as content streams take it.
void appendNumber(QByteArray& out, double v) {
    // Works on whole thousandths, which avoids exponents and locale separators: -1.5 becomes
    // -1500, then "-", "1" and ".5". The digits of the whole part come out in reverse and are
    // appended from the end.
    qint64 n = qRound64(v * 1000);
    if (n < 0) {
        out.append('-');
        n = -n;
    }
    char digits[24];
    int k = 0;
    qint64 whole = n / 1000;
    do {
        digits[k++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (k) out.append(digits[--k]);
    if (int frac = int(n % 1000)) {
        out.append('.');
        // Stops when no fraction is left, so trailing zeros are dropped but leading ones stay: 5
        // gives ".005", 500 gives ".5".
        for (int div = 100; frac && div; div /= 10) {
            out.append(char('0' + frac / div));
            frac %= div;
        }
    }
}

// A string operand: the bytes between parentheses, the delimiters and non-printables escaped.
void appendPdfString(QByteArray& out, QByteArrayView bytes) {
    out.append('(');
    for (char c : bytes) {
        const auto u = uchar(c);
        // Three octal digits are written each time, so that a digit following in the text can't be
        // read as part of the escape: '(' becomes \050 and the byte 0xE9 becomes \351.
        if (u < 0x20 || u > 0x7e || c == '(' || c == ')' || c == '\\') {
            out.append('\\');
            out.append(char('0' + (u >> 6)));
            out.append(char('0' + ((u >> 3) & 7)));
            out.append(char('0' + (u & 7)));
        } else {
            out.append(c);
        }
    }
    out.append(')');
}

void appendCp1252(QByteArray& out, QStringView text) {
    out.reserve(out.size() + text.size());
    for (QChar c : text) out.append(toCp1252(c.unicode()));
}

// The TrueType file (and face index) fontconfig gives for a family and style.
struct FontFile {
    QByteArray path;
    int index = 0;
};

// The cache is shared by all documents of the process, and the lock is held through the fontconfig
// calls as well. A search that gave no file is cached too, with an empty path.
FontFile findFontFile(const QString& family, bool bold, bool italic) {
    static QMutex mutex;
    static QHash<QString, FontFile> cache;
    const QString key =
        family + QLatin1Char('|') + QChar(bold ? 'b' : 'r') + QChar(italic ? 'i' : 'r');
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(key); it != cache.cend()) return *it;
    FontFile found;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // A preference, not a filter: fontconfig returns its nearest match, which may be of another
    // family or format. loadFont() therefore checks the file's extension.
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        // The string belongs to the match, so it is copied before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found.path = QByteArray(reinterpret_cast<const char*>(file));
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    cache.insert(key, found);
    return found;
}

// libharu reports errors through a callback: they are kept here and turned into an exception
// once the library call has returned.
struct HaruErrors {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onHaruError(HPDF_STATUS code, HPDF_STATUS detail, void* data) {
    auto* e = static_cast<HaruErrors*>(data);
    // Keeps the first error, since later ones may merely follow from it, until check() or a reset
    // clears it.
    if (e->code == HPDF_OK) {
        e->code = code;
        e->detail = detail;
    }
}

// Builds one PDF in memory: addPage() for each page in order, then save(). Text runs and stroked
// lines are gathered into open text objects and paths, and the members record the colours, font
// and line width last written so that they are repeated only on a change. Not copyable, because it
// owns the libharu document, which also holds a pointer to errors_.
class Document {
  public:
    Document(const PdfInfo& info) : info_(info) {
        pdf_ = HPDF_NewEx(onHaruError, nullptr, nullptr, 0, &errors_);
        if (!pdf_) throw ReportError(QStringLiteral("Não foi possível iniciar o PDF"));
        HPDF_SetCompressionMode(pdf_, HPDF_COMP_ALL);
        if (!info.title.isEmpty()) setInfo(HPDF_INFO_TITLE, info.title);
        if (!info.creator.isEmpty()) setInfo(HPDF_INFO_CREATOR, info.creator);
        check();
    }
    ~Document() { HPDF_Free(pdf_); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void addPage(const PageStore& store, int index) {
        page_ = HPDF_AddPage(pdf_);
        check();
        HPDF_Page_SetWidth(page_, HPDF_REAL(info_.paperPt.width()));
        HPDF_Page_SetHeight(page_, HPDF_REAL(info_.paperPt.height()));
        height_ = info_.paperPt.height();
        // A new page starts with its own graphics state, so what was written on the last one no
        // longer counts. An invalid colour, a null font and a width of -1 match no real value, so
        // the first item that needs one writes it.
        inText_ = false;
        font_ = nullptr;
        fill_ = stroke_ = QColor();
        lineWidth_ = -1;
        pathOpen_ = false;
        const PageStore::StoredPage& page = store.at(index);
        for (const PageStore::Item& it : page.items) {
            const PageStore::Style& s = store.style(it.style);
            switch (it.kind) {
                case PageItem::Kind::Text:
                    text(it, s, page.textOf(it), store, it.style);
                    break;
                case PageItem::Kind::Line:
                    line(it, s);
                    break;
                case PageItem::Kind::Box:
                    box(it, s);
                    break;
                case PageItem::Kind::CheckBox:
                    checkBox(it, s);
                    break;
            }
        }
        // The last item may have left a text object or a path open; at most one of the two is, so
        // the order of these calls is free. Errors kept while the items were drawn are thrown by
        // check().
        endText();
        endPath();
        check();
    }

    void save(QIODevice& out) {
        HPDF_SaveToStream(pdf_);
        check();
        std::vector<HPDF_BYTE> buffer(1 << 16);
        for (;;) {
            HPDF_UINT32 size = HPDF_UINT32(buffer.size());
            const HPDF_STATUS status = HPDF_ReadFromStream(pdf_, buffer.data(), &size);
            // The bytes are written before the status is looked at, because the final, partly
            // filled buffer can come together with the end-of-stream status.
            if (size > 0 &&
                out.write(reinterpret_cast<const char*>(buffer.data()), qint64(size)) != size)
                throw ReportError(
                    QStringLiteral("Não foi possível gravar o PDF: %1").arg(out.errorString()));
            if (status == HPDF_STREAM_EOF) break;
            if (status != HPDF_OK) check();
            if (size == 0) break;
        }
        // Reaching the end of the stream is no failure, so anything recorded for it is dropped.
        errors_ = {};
        HPDF_ResetError(pdf_);
    }

  private:
    // What a style needs in the PDF: its font, size and the metrics of the layout's font.
    struct Face {
        HPDF_Font font = nullptr;
        double size = 0;       // pt
        double ascent = 0;     // mm from the top of a line to its baseline
        double underline = 0;  // mm below the baseline, and thickness
        double underlineWidth = 0;
        bool underlined = false;
        std::array<float, 256> widths{};  // advance of each code, in pt
    };

    void setInfo(HPDF_InfoType type, const QString& value) {
        QByteArray bytes;
        appendCp1252(bytes, value);
        HPDF_SetInfoAttr(pdf_, type, bytes.constData());
    }

    void check() {
        if (errors_.code == HPDF_OK) return;
        const auto code = errors_.code, detail = errors_.detail;
        // Cleared before throwing, here and in the library, so that the same error isn't reported
        // again by a later call.
        errors_ = {};
        HPDF_ResetError(pdf_);
        throw ReportError(QStringLiteral("Erro ao gerar o PDF (libharu %1, %2)")
                              .arg(code, 4, 16, QLatin1Char('0'))
                              .arg(detail));
    }

    // One libharu font serves all the styles with the same family, boldness and slant, whatever
    // their size, colour or underline. Weights from DemiBold up count as bold.
    HPDF_Font loadFont(const QFont& f) {
        const bool bold = f.weight() >= QFont::DemiBold;
        const bool italic = f.italic();
        const QString key =
            f.family() + QLatin1Char('|') + QChar(bold ? 'b' : 'r') + QChar(italic ? 'i' : 'r');
        if (auto it = fonts_.constFind(key); it != fonts_.cend()) return *it;
        const FontFile file = findFontFile(f.family(), bold, italic);
        const char* name = nullptr;
        if (file.path.endsWith(".ttf") || file.path.endsWith(".TTF"))
            name = HPDF_LoadTTFontFromFile(pdf_, file.path.constData(), HPDF_TRUE);
        else if (file.path.endsWith(".ttc") || file.path.endsWith(".TTC"))
            name = HPDF_LoadTTFontFromFile2(pdf_, file.path.constData(), HPDF_UINT(file.index),
                                            HPDF_TRUE);
        // Reached when the file has another extension, when no file was found, or when libharu
        // could not load it. The kept error is dropped because this message names the font
        // instead.
        if (!name) {
            errors_ = {};
            HPDF_ResetError(pdf_);
            throw ReportError(
                QStringLiteral("Fonte TrueType não encontrada para '%1' (%2): o PDF não pode "
                               "ser gerado")
                    .arg(f.family(), QString::fromLocal8Bit(file.path)));
        }
        HPDF_Font font = HPDF_GetFont(pdf_, name, "CP1252");
        check();
        fonts_.insert(key, font);
        return font;
    }

    // Built once per style index, on its first text. The vector holds pointers so that growing it
    // doesn't move the faces already handed out.
    Face& face(const PageStore::Style& s, quint16 style) {
        if (faces_.size() <= style) faces_.resize(size_t(style) + 1);
        std::unique_ptr<Face>& slot = faces_[style];
        if (slot) return *slot;
        slot = std::make_unique<Face>();
        Face& f = *slot;
        f.font = loadFont(s.font);
        // Layout fonts give their size in 1/7200 inch as a pixel size: 1200 is 12 pt. pixelSize()
        // is -1 for a font set in points, whose point size is then taken.
        f.size = s.font.pixelSize() > 0 ? s.font.pixelSize() / 100.0 : s.font.pointSizeF();
        // Ascent and underline come from Qt's metrics of the font the layout used, while the
        // advances below come from the embedded font, as a viewer will place the glyphs.
        const QFontMetricsF fm(s.font);
        f.ascent = fm.ascent() / kUnitsPerMm;
        f.underlined = s.font.underline();
        f.underline = fm.underlinePos() / kUnitsPerMm;
        f.underlineWidth = fm.lineWidth() / kUnitsPerMm;
        for (int c = 0; c < 256; ++c) {
            const char16_t u = unicodeOf(static_cast<unsigned char>(c));
            // Font widths are in thousandths of the font size: 556 at 12 pt is 6.672 pt.
            f.widths[size_t(c)] =
                u ? float(HPDF_Font_GetUnicodeWidth(f.font, HPDF_UNICODE(u)) * f.size / 1000.0)
                  : 0.0f;
        }
        return f;
    }

    double X(double mm) const { return mm * kPtPerMm; }
    // PDF measures upwards from the bottom of the paper, items downwards from the top: on a page
    // 842 pt high, 10 mm down is about 813.65.
    double Y(double mm) const { return height_ - mm * kPtPerMm; }

    // A path has to be painted before a text object may start, so an open one is stroked first. A
    // new text object starts at the origin, hence the zeroed position, from which the next offset
    // is counted.
    void beginText() {
        if (inText_) return;
        endPath();
        HPDF_Page_BeginText(page_);
        inText_ = true;
        textX_ = textY_ = 0;
    }
    void endText() {
        if (!inText_) return;
        HPDF_Page_EndText(page_);
        inText_ = false;
    }
    // Lines of the same colour and width share one path and one stroke. On a change the open path
    // is stroked first: PDF doesn't allow these settings between building a path and painting it,
    // and the stroke would apply the new look to the old lines.
    void beginPath(const QColor& color, double width) {
        endText();
        if (pathOpen_ && (color != stroke_ || width != lineWidth_)) endPath();
        if (color != stroke_) {
            HPDF_Page_SetRGBStroke(page_, HPDF_REAL(color.redF()), HPDF_REAL(color.greenF()),
                                   HPDF_REAL(color.blueF()));
            stroke_ = color;
        }
        if (width != lineWidth_) {
            HPDF_Page_SetLineWidth(page_, HPDF_REAL(width));
            lineWidth_ = width;
        }
        pathOpen_ = true;
    }
    void endPath() {
        if (!pathOpen_) return;
        HPDF_Page_Stroke(page_);
        pathOpen_ = false;
    }
    // Text and boxes share the fill colour, so fill_ is also kept by text(), which writes its own
    // colour operator.
    void setFill(const QColor& color) {
        if (color == fill_) return;
        HPDF_Page_SetRGBFill(page_, HPDF_REAL(color.redF()), HPDF_REAL(color.greenF()),
                             HPDF_REAL(color.blueF()));
        fill_ = color;
    }

    void text(const PageStore::Item& it, const PageStore::Style& s, QStringView all,
              const PageStore& store, quint16 style) {
        if (all.isEmpty()) return;
        (void)store;
        Face& f = face(s, style);
        auto draw = [&](QStringView line, double top) {
            if (line.isEmpty()) return;
            bytes_.clear();
            appendCp1252(bytes_, line);
            double width = 0;
            for (char c : bytes_) width += f.widths[static_cast<unsigned char>(c)];
            double x = X(it.rect.left());
            // Right and centred lines are placed by the measured width: a 40 pt line centred in a
            // rectangle from 10 to 60 mm has its middle at 35 mm, 99.21 pt, and starts at 79.21.
            // Other alignments start at the left edge.
            const Qt::Alignment h = s.alignment & Qt::AlignHorizontal_Mask;
            if (h & Qt::AlignRight)
                x = X(it.rect.right()) - width;
            else if (h & Qt::AlignHCenter)
                x = X(it.rect.left() + it.rect.width() / 2) - width / 2;
            const double baseline = top + f.ascent;
            // Must come before the offsets are worked out, since opening a text object resets
            // textX_ and textY_.
            beginText();
            // The text operators go straight into the page's content (libharu spends more on
            // each call than on the text): font and colour when they change, the position,
            // the string. The characters are measured through the font once, as showing them
            // would, so that the font embeds their glyphs and widths.
            ops_.clear();
            if (f.font != font_ || f.size != fontSize_) {
                // Gives the name the font has in this page's resources, which the Tf operator
                // refers to.
                const char* name = HPDF_Page_GetLocalFontName(page_, f.font);
                check();
                ops_.append('/').append(name).append(' ');
                appendNumber(ops_, f.size);
                ops_.append(" Tf\n");
                font_ = f.font;
                fontSize_ = f.size;
            }
            if (s.color != fill_) {
                appendNumber(ops_, s.color.redF());
                ops_.append(' ');
                appendNumber(ops_, s.color.greenF());
                ops_.append(' ');
                appendNumber(ops_, s.color.blueF());
                ops_.append(" rg\n");
                fill_ = s.color;
            }
            markUsed(f.font, bytes_);
            // Moved from the last text's start, in thousandths of a point kept exactly.
            const qint64 tx = qRound64(x * 1000), ty = qRound64(Y(baseline) * 1000);
            appendNumber(ops_, (tx - textX_) / 1000.0);
            ops_.append(' ');
            appendNumber(ops_, (ty - textY_) / 1000.0);
            ops_.append(" Td ");
            textX_ = tx;
            textY_ = ty;
            appendPdfString(ops_, bytes_);
            ops_.append(" Tj\n");
            // Reaches into libharu's page structure for the content stream. The operators have to
            // keep their order with those of the HPDF_Page calls, so ops_ is written out before
            // any other drawing.
            auto* attr = static_cast<HPDF_PageAttr>(page_->attr);
            HPDF_Stream_Write(attr->stream, reinterpret_cast<const HPDF_BYTE*>(ops_.constData()),
                              HPDF_UINT(ops_.size()));
            check();
            if (f.underlined) {
                const double y = Y(baseline + f.underline);
                // Ends the text object, so the next text opens a new one. Underlines of successive
                // memo lines have the same look, but each text between them strokes the path.
                beginPath(s.color, std::max(0.01, f.underlineWidth * kPtPerMm));
                HPDF_Page_MoveTo(page_, HPDF_REAL(x), HPDF_REAL(y));
                HPDF_Page_LineTo(page_, HPDF_REAL(x + width), HPDF_REAL(y));
            }
        };
        if (s.lineHeight > 0) {
            int i = 0;
            for (QStringView line : all.split(u'\n'))
                draw(line, it.rect.top() + i++ * s.lineHeight);
        } else {
            draw(all, it.rect.top());
        }
    }

    // The record lasts for the whole document, so each code is measured once per font and not
    // again on later pages.
    void markUsed(HPDF_Font font, const QByteArray& codes) {
        auto it = std::find_if(used_.begin(), used_.end(),
                               [&](const auto& u) { return u.first == font; });
        if (it == used_.end()) {
            used_.emplace_back(font, std::array<bool, 256>{});
            it = used_.end() - 1;
        }
        for (char c : codes) {
            bool& seen = it->second[uchar(c)];
            if (seen) continue;
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(&c), 1);
            seen = true;
        }
    }

    void line(const PageStore::Item& it, const PageStore::Style& s) {
        // The lower limit avoids a width of 0, which PDF takes as the thinnest line the device can
        // draw.
        beginPath(s.color, std::max(0.01, s.penPt));
        HPDF_Page_MoveTo(page_, HPDF_REAL(X(it.rect.left())), HPDF_REAL(Y(it.rect.top())));
        HPDF_Page_LineTo(page_, HPDF_REAL(X(it.rect.right())), HPDF_REAL(Y(it.rect.bottom())));
    }

    void rectangle(const QRectF& r) {
        // PDF rectangles start at the lower left corner, which after the flip in Y() is the item's
        // bottom edge.
        HPDF_Page_Rectangle(page_, HPDF_REAL(X(r.left())), HPDF_REAL(Y(r.bottom())),
                            HPDF_REAL(r.width() * kPtPerMm), HPDF_REAL(r.height() * kPtPerMm));
    }

    void box(const PageStore::Item& it, const PageStore::Style& s) {
        const bool filled = s.fill.isValid(), outlined = s.penPt > 0;
        if (!filled && !outlined) return;
        // Lines still in an open path must be stroked before the rectangle is added, or the fill
        // would take them in. The fill colour is likewise set before the path is begun.
        endText();
        endPath();
        if (filled) setFill(s.fill);
        if (outlined) beginPath(Qt::black, s.penPt);
        rectangle(it.rect);
        if (filled && outlined)
            HPDF_Page_FillStroke(page_);
        else if (filled)
            HPDF_Page_Fill(page_);
        else
            HPDF_Page_Stroke(page_);
        // The operators above have already painted the path; left true, endPath() would stroke
        // once more.
        pathOpen_ = false;
    }

    void checkBox(const PageStore::Item& it, const PageStore::Style& s) {
        // Strokes pending lines first, so that the box and its cross form a path of their own. The
        // cross is inset by a fifth on each side: in a 4 mm box it runs from 0.8 to 3.2 mm.
        endPath();
        beginPath(Qt::black, std::max(0.01, s.penPt));
        rectangle(it.rect);
        if (it.checked) {
            const QRectF r = it.rect;
            const QRectF in =
                r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
            HPDF_Page_MoveTo(page_, HPDF_REAL(X(in.left())), HPDF_REAL(Y(in.top())));
            HPDF_Page_LineTo(page_, HPDF_REAL(X(in.right())), HPDF_REAL(Y(in.bottom())));
            HPDF_Page_MoveTo(page_, HPDF_REAL(X(in.right())), HPDF_REAL(Y(in.top())));
            HPDF_Page_LineTo(page_, HPDF_REAL(X(in.left())), HPDF_REAL(Y(in.bottom())));
        }
        endPath();
    }

    PdfInfo info_;
    // Declared before pdf_, as libharu gets its address in the constructor and writes errors
    // through it.
    HaruErrors errors_;
    HPDF_Doc pdf_ = nullptr;
    HPDF_Page page_ = nullptr;
    double height_ = 0;
    QHash<QString, HPDF_Font> fonts_;
    std::vector<std::unique_ptr<Face>> faces_;  // by style index
    QByteArray bytes_, ops_;
    // The codes of each font shown so far.
    std::vector<std::pair<HPDF_Font, std::array<bool, 256>>> used_;
    // Never both true: beginText() closes the path and beginPath() closes the text object.
    bool inText_ = false, pathOpen_ = false;
    qint64 textX_ = 0, textY_ = 0;  // the current text line's start, thousandths of a point
    HPDF_Font font_ = nullptr;
    double fontSize_ = 0;
    QColor fill_, stroke_;
    double lineWidth_ = -1;
};

}  // namespace

// Both ends of the range are included and count from 0. Nothing reaches the output device until
// all pages are built, so cancelling or a failing page leaves it untouched; once save() begins,
// cancelling is no longer asked about.
void writePdfPages(const PageStore& store, int first, int last, const PdfInfo& info, QIODevice& out,
                   const std::function<bool()>& cancelled) {
    Document doc(info);
    for (int i = first; i <= last; ++i) {
        if (cancelled && cancelled()) throw ReportCancelled();
        doc.addPage(store, i);
    }
    if (cancelled && cancelled()) throw ReportCancelled();
    doc.save(out);
}

}  // namespace fluxo::report
