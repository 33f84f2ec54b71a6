// Looking items up on a page of the page model (see PageModel.h).
#include "platform/report/PageModel.h"

namespace fluxo::platform::report {

const PageItem* Page::find(const QString& name) const {
    for (const auto& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

QList<const PageItem*> Page::findAll(const QString& name) const {
    QList<const PageItem*> out;
    for (const auto& i : items)
        if (i.name == name) out << &i;
    return out;
}

QStringList Page::texts() const {
    QStringList out;
    for (const auto& i : items)
        if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}
}  // namespace fluxo::platform::report
