#pragma once

// The page model that a generated report consists of: pages of items (texts, lines, boxes,
// check boxes) placed in millimetres from the paper's top left. Every output draws these
// items, so the preview, printers and PDF files get the same pages.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace fluxo::platform::report {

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

}  // namespace fluxo::platform::report
