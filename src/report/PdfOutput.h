#pragma once

// PDF files of generated pages, written through libharu: the report's fonts embedded as the
// TrueType files fontconfig finds for them, texts in the WinAnsi (CP1252) encoding so that
// they stay selectable and searchable (a character outside it prints as '?'), every item at
// the millimetres the layout gave it, in the order the layout placed it, streams compressed.
// The document goes to a QIODevice only when all its pages are done.

#include <QIODevice>
#include <QSizeF>
#include <QString>
#include <functional>

#include "report/PageModel.h"

namespace fluxo::report {

struct PdfInfo {
    QSizeF paperPt{595, 842};  // the page in points, as printers and viewers name it
    QString title;
    QString creator;
};

// Writes pages first..last (0-based, inclusive) of the store to out. cancelled() is asked
// between pages: when it answers true nothing is written and ReportCancelled is thrown.
// Throws ReportError when a font cannot be embedded or libharu fails.
void writePdfPages(const PageStore& store, int first, int last, const PdfInfo& info, QIODevice& out,
                   const std::function<bool()>& cancelled = {});

}  // namespace fluxo::report
