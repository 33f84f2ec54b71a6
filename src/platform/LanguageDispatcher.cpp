/*
 * Keeps the active language and passes it to subscribed windows, whose texts come from translation
 * tables. TranslationTable::attach() subscribes a window to the shared dispatcher, which calls
 * apply() at once and again after each change. connections_ holds one connection per receiver, so
 * that a subscription can be replaced or ended.
 */
#include "platform/LanguageDispatcher.h"

#include <QVariant>

namespace fluxo::platform {

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

LanguageDispatcher& LanguageDispatcher::instance() {
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setLanguage(int language) {
    if (language == language_) return;
    // Stored before the signal, so a receiver that asks language() already gets the new value.
    language_ = language;
    emit languageChanged(language);
}

void LanguageDispatcher::subscribe(QObject* receiver, std::function<void(int)> fn) {
    if (!receiver || !fn) return;
    // A second subscription of the same receiver replaces the first instead of adding to it.
    unsubscribe(receiver);
    connections_.insert(receiver, connect(this, &LanguageDispatcher::languageChanged, receiver,
                                          [fn](int language) { fn(language); }));
    // The pointer serves here just as a key. Dropping it keeps a later object at the same address
    // from finding a stale entry.
    connect(receiver, &QObject::destroyed, this,
            [this, receiver] { connections_.remove(receiver); });
    fn(language_);
}

void LanguageDispatcher::unsubscribe(QObject* receiver) {
    auto it = connections_.find(receiver);
    if (it == connections_.end()) return;
    disconnect(it.value());
    connections_.erase(it);
}

QString TranslationTable::textFor(const Entry& e, int language) {
    // Language 2 gives index 1; 7 gives index 0, the Portuguese text.
    const int index = language >= 1 && language <= 3 ? language - 1 : 0;
    const QString text = e.texts.value(index);
    return text.isEmpty() ? e.texts.value(0) : text;
}

void TranslationTable::apply(QObject* window, int language) const {
    if (!window) return;
    for (const Entry& e : entries_) {
        // findChild() searches below the window but not the window itself, hence the comparison of
        // names first.
        QObject* target = e.objectName.isEmpty() || window->objectName() == e.objectName
                              ? window
                              : window->findChild<QObject*>(e.objectName);
        if (target) target->setProperty(e.property.constData(), textFor(e, language));
    }
}

void TranslationTable::attach(QObject* window) const {
    // The subscription works on its own copy, so the table may go away; entries added afterwards
    // do not reach it.
    const TranslationTable copy = *this;
    LanguageDispatcher::instance().subscribe(
        window, [copy, window](int language) { copy.apply(window, language); });
}

}  // namespace fluxo::platform
