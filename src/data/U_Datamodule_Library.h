#pragma once

// The library's data module: the one database (alias "Data_Base"), the language dispatcher
// and the translation of the toolkit's own texts.

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "access/Database.h"
#include "platform/LanguageDispatcher.h"
#include "platform/ToolkitTranslation.h"

namespace fluxo::data {

class TDataModule_Library : public QObject {
    Q_OBJECT
  public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    // Components.
    std::unique_ptr<access::Database> baseDados;          // Database1, alias "Data_Base"
    platform::LanguageDispatcher* siLangDispatcher_Main;  // the library's dispatcher
    platform::ToolkitTranslation* cxLocalizer;            // installed only when a file was found
    // Qt's own texts in the active language, loaded at every switch of the dispatcher; the
    // file above, when there is one, is asked first.
    platform::QtTranslation* qtTraducao;
    // The process's default locale before the session's language set its own.
    QLocale localeAnterior_;

    // Creation handler: loads "traducaodevexpress.ini" from the host executable's folder.
    void DataModuleCreate(QObject* sender);
    // Prepares a session the library logged in by itself: application role, session formats
    // and the company of "DEFAULT COMPANY", or, when that is absent or not a number, the
    // user's first granted company (by code); a user granted none gets an error.
    void Database1AfterConnect(access::Database& sender);
    // Makes the company the session's current company.
    void SetEmpresa(double empresa);

    // The parameter list stored with the module: driver settings and the connection identity
    // from configuration (never a password).
    static QStringList storedParams();

    // The folder searched for the toolkit translation file; the host executable's folder
    // unless a test names another.
    static QString translationFolder();
    static void setTranslationFolderForTesting(const QString& folder);
    static QString translationFileName() { return QStringLiteral("traducaodevexpress.ini"); }

  private:
    void aplicaTraducaoQt(int language);
    bool cxLocalizerInstalado_ = false;
};

// The library-wide reference to the data module (null while none exists).
extern TDataModule_Library* DataModule_Library;

}  // namespace fluxo::data
