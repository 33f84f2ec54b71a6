#pragma once

// The language dispatcher: one active language for all of the library's windows (1 Portuguese,
// 2 Spanish, 3 English). A window subscribes once; it is told the current language at once and
// again on every switch, until it is destroyed. Numbers outside 1..3 are passed on unchanged;
// a translation table then keeps the Portuguese texts.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace fluxo::platform {

class LanguageDispatcher : public QObject {
    Q_OBJECT
  public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    // The library's dispatcher (the data module's siLangDispatcher_Main).
    static LanguageDispatcher& instance();

    int language() const { return language_; }
    void setLanguage(int language);

    // Calls fn(language()) now and after every switch while receiver lives; fn runs in the
    // receiver's context, so it ends with the receiver.
    void subscribe(QObject* receiver, std::function<void(int)> fn);
    void unsubscribe(QObject* receiver);

  signals:
    void languageChanged(int language);

  private:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    int language_ = Portuguese;
    QHash<QObject*, QMetaObject::Connection> connections_;
};

// A window's translation table: texts by component (objectName) and property, one text per
// language (Portuguese, Spanish, English). attach() makes the window follow the dispatcher.
class TranslationTable {
  public:
    struct Entry {
        QString objectName;   // empty: the window itself
        QByteArray property;  // "text", "windowTitle", "toolTip", "title", ...
        QStringList texts;    // Portuguese, Spanish, English
    };

    void add(const QString& objectName, const QByteArray& property, const QStringList& texts) {
        entries_.push_back({objectName, property, texts});
    }
    const std::vector<Entry>& entries() const { return entries_; }

    // The text of an entry in a language; Portuguese for unknown numbers or missing texts.
    static QString textFor(const Entry& e, int language);

    // Applies the table to the window and its children in a language.
    void apply(QObject* window, int language) const;

    // Applies the table now and after every switch of the library's dispatcher.
    void attach(QObject* window) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace fluxo::platform
