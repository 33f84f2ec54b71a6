#pragma once

// The pages a generated report consists of: items (texts, lines, boxes, check boxes) placed in
// millimetres from the paper's top left. Every output draws these items, so the preview,
// printers and PDF files get the same pages.
//
// PageStore holds the pages compactly while a report generates and after: an item is a
// rectangle, a slice of its page's text and two small indexes into tables shared by the whole
// report (the look of the item: font, colours, alignment, pen; and the element and band it
// comes from). A page of a few hundred items takes some tens of kilobytes, so that a report
// of thousands of pages stays in memory. Page and PageItem are the same pages spelled out item
// by item, for looking things up (tests, tools); PageStore::page() builds them.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace fluxo::report {

struct PageItem {
    enum class Kind { Text, Line, Box, CheckBox };
    Kind kind = Kind::Text;
    QString name;  // element name
    QString band;  // band name
    QRectF rect;   // mm from the paper's top left
    QString text;  // shown text; a memo's lines joined by '\n'
    QFont font;    // sized in layout units (1/7200 inch)
    QColor color = Qt::black;
    QColor fill;       // boxes
    double penPt = 0;  // lines and outlines
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineHeight = 0;  // mm between memo lines
    bool checked = false;
};

struct Page {
    int number = 0;  // 1-based
    QList<PageItem> items;
    const PageItem* find(const QString& name) const;  // first item of that element
    QList<const PageItem*> findAll(const QString& name) const;
    QStringList texts() const;  // texts of the text items in layout order
};

class PageStore {
  public:
    // The look of items, shared by all the items that look alike.
    struct Style {
        QFont font;  // texts, sized in layout units
        QColor color = Qt::black;
        QColor fill;       // boxes
        double penPt = 0;  // lines, outlines, check boxes
        Qt::Alignment alignment = Qt::AlignLeft;
        double lineHeight = 0;  // mm between memo lines; 0 for single-line texts
        bool operator==(const Style& o) const {
            return penPt == o.penPt && alignment == o.alignment && lineHeight == o.lineHeight &&
                   color == o.color && fill == o.fill && font == o.font;
        }
    };
    struct Item {
        QRectF rect;  // mm from the paper's top left (relative while a band is laid out)
        quint32 textStart = 0;
        quint32 textLength = 0;
        quint16 style = 0;
        quint16 source = 0;  // element and band
        PageItem::Kind kind = PageItem::Kind::Text;
        bool checked = false;
    };
    struct StoredPage {
        int number = 0;
        QString text;  // the texts of all its items, one after the other
        std::vector<Item> items;
        QStringView textOf(const Item& it) const {
            return QStringView(text).mid(it.textStart, it.textLength);
        }
    };

    void clear();
    int size() const { return int(pages_.size()); }
    bool isEmpty() const { return pages_.empty(); }
    const StoredPage& at(int index) const { return pages_[size_t(index)]; }
    StoredPage& last() { return pages_.back(); }
    StoredPage& append(int number);
    // Keeps the first `count` pages only (a generation stopped part of the way).
    void truncate(int count);

    // Indexes of a look and of an element in a band (added when new). Throws ReportError when
    // a report has more than 65 535 of either.
    quint16 styleIndex(const Style& s);
    quint16 sourceIndex(const QString& element, const QString& band);
    const Style& style(quint16 index) const { return styles_[index]; }
    const QString& bandName(quint16 source) const { return sources_[source].second; }

    // The page spelled out item by item.
    Page page(int index) const;
    // Memory the pages take (an estimate, in bytes).
    qint64 bytes() const;

  private:
    std::vector<StoredPage> pages_;
    QList<Style> styles_;
    QList<std::pair<QString, QString>> sources_;
    QHash<QString, quint16> sourceIndex_;
};

}  // namespace fluxo::report
