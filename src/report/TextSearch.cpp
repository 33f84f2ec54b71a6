// Searching the generated pages of a report for a text (see TextSearch.h).
#include "report/TextSearch.h"

#include <algorithm>
#include <cmath>

namespace fluxo::report {

void TextSearch::clear() {
    text_.clear();
    hits_.clear();
    current_ = -1;
}

// Hits come out ordered by page, then by place, which next() and previous() rely on. They hold
// page indexes and boxes, so search again after the pages change. No hit is current until one of
// those two is called.
void TextSearch::search(const PageStore& pages, const QString& text) {
    clear();
    text_ = text;
    if (text.isEmpty()) return;
    for (int i = 0; i < pages.size(); ++i) {
        const PageStore::StoredPage& p = pages.at(i);
        const qsizetype first = hits_.size();
        for (const PageStore::Item& it : p.items) {
            if (it.kind != PageItem::Kind::Text) continue;
            const QStringView shown = p.textOf(it);
            if (!shown.contains(text, Qt::CaseInsensitive)) continue;
            const double lineHeight = pages.style(it.style).lineHeight;
            if (lineHeight <= 0) {
                // One hit for the whole box, however often the text occurs in it.
                hits_.append({i, it.rect});
                continue;
            }
            // A memo: the box of each line that holds the text.
            int line = 0;
            for (QStringView l : shown.split(u'\n')) {
                if (l.contains(text, Qt::CaseInsensitive))
                    hits_.append({i, QRectF(it.rect.x(), it.rect.y() + line * lineHeight,
                                            it.rect.width(), lineHeight)});
                ++line;
            }
        }
        // Reading order within the page: the items come band by band, not always by place.
        std::stable_sort(hits_.begin() + first, hits_.end(),
                         [](const SearchHit& a, const SearchHit& b) {
                             const double dy = a.rect.top() - b.rect.top();
                             // Tops of 50.000 and 50.004 count as the same line, so the left edge
                             // decides.
                             if (std::abs(dy) > 0.01) return dy < 0;
                             return a.rect.left() < b.rect.left();
                         });
    }
}

// The pointer leads into hits_ and is valid until the next search() or clear().
const SearchHit* TextSearch::currentHit() const {
    return current_ >= 0 && current_ < hits_.size() ? &hits_[current_] : nullptr;
}

const SearchHit* TextSearch::next(int fromPage) {
    if (hits_.isEmpty()) return nullptr;
    if (current_ >= 0) {
        current_ = (current_ + 1) % int(hits_.size());
    } else {
        // Stays at the first hit when none lies on or after fromPage, so the search wraps around.
        current_ = 0;
        for (int i = 0; i < hits_.size(); ++i)
            if (hits_[i].page >= fromPage) {
                current_ = i;
                break;
            }
    }
    return currentHit();
}

const SearchHit* TextSearch::previous(int fromPage) {
    if (hits_.isEmpty()) return nullptr;
    const int n = int(hits_.size());
    if (current_ >= 0) {
        // Adding n avoids a negative remainder: from hit 0 of 3, (0 + 3 - 1) % 3 gives 2, the
        // last.
        current_ = (current_ + n - 1) % n;
    } else {
        current_ = n - 1;
        for (int i = n - 1; i >= 0; --i)
            if (hits_[i].page <= fromPage) {
                current_ = i;
                break;
            }
    }
    return currentHit();
}

}  // namespace fluxo::report
