#pragma once

// Searching the generated pages of a report for a text, as the preview does: every text item
// holding the text (letter case aside) is a hit, with its page and the box of the text on it
// (a memo's line, not the whole memo). The hits run in reading order (page, then top to
// bottom, then left to right); next() and previous() walk them and wrap round.

#include <QList>
#include <QRectF>
#include <QString>

#include "report/PageModel.h"

namespace fluxo::report {

struct SearchHit {
    int page = 0;  // 0-based
    QRectF rect;   // mm from the paper's top left: the box of the text that holds the hit
    bool operator==(const SearchHit&) const = default;
};

class TextSearch {
  public:
    // Finds every hit of `text` in the pages; no hit is current until next() or previous().
    void search(const PageStore& pages, const QString& text);
    void clear();

    const QString& text() const { return text_; }
    const QList<SearchHit>& hits() const { return hits_; }
    bool isEmpty() const { return hits_.isEmpty(); }
    int current() const { return current_; }  // index into hits(), -1 before the first move
    const SearchHit* currentHit() const;

    // The next hit (the first one on page `fromPage` or after it, round to the first, when no
    // hit is current yet); nullptr when there is none.
    const SearchHit* next(int fromPage = 0);
    // The previous hit (the last one on page `fromPage` or before it, round to the last, when
    // no hit is current yet); nullptr when there is none.
    const SearchHit* previous(int fromPage = 0);

  private:
    QString text_;
    QList<SearchHit> hits_;
    int current_ = -1;
};

}  // namespace fluxo::report
