#include "data/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include "access/Configuration.h"
#include "access/Query.h"
#include "core/FormatSettings.h"

namespace fluxo::data {

using access::Database;
using access::Query;

TDataModule_Library* DataModule_Library = nullptr;

namespace {
QString& translationFolderOverride() {
    static QString folder;
    return folder;
}
}  // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner),
      baseDados(std::make_unique<Database>(QStringLiteral("Data_Base"))),
      siLangDispatcher_Main(&platform::LanguageDispatcher::instance()),
      cxLocalizer(new platform::ToolkitTranslation(this)),
      qtTraducao(new platform::QtTranslation(this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
    baseDados->setParams(storedParams());
    baseDados->afterConnect = [this](Database& db) { Database1AfterConnect(db); };
    DataModuleCreate(this);
    siLangDispatcher_Main->subscribe(this, [this](int language) { aplicaTraducaoQt(language); });
}

TDataModule_Library::~TDataModule_Library() {
    QCoreApplication::removeTranslator(cxLocalizer);
    QCoreApplication::removeTranslator(qtTraducao);
    QLocale::setDefault(localeAnterior_);
    baseDados.reset();  // unbinds; a host's connection stays open
}

QStringList TDataModule_Library::storedParams() {
    QStringList p = {
        "NET PROTOCOL=TNS",          "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",       "SQLQRYMODE=SERVER",    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",      "MAX ROWS=-1",          "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=",    "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",     "LIST SYNONYMS=NONE",   "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",       "BLOB SIZE=8192",
    };
    // No "DEFAULT COMPANY": a login of the library's own takes the user's first granted
    // company, not one the user may not be granted.
    // The connection identity of a stand-alone login; an unreadable configuration leaves it
    // out here and is reported when the login is attempted.
    const std::pair<const char*, const char*> identity[] = {{"SERVER NAME", "db/host"},
                                                            {"PORT", "db/port"},
                                                            {"DATABASE NAME", "db/name"},
                                                            {"USER NAME", "db/user"}};
    for (const auto& [param, key] : identity) {
        try {
            const QString v = access::configValue(QString::fromLatin1(key));
            if (!v.isEmpty()) p << QString::fromLatin1(param) + QLatin1Char('=') + v;
        } catch (const access::ConfigurationError&) {
        }
    }
    return p;
}

QString TDataModule_Library::translationFolder() {
    const QString& o = translationFolderOverride();
    return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

void TDataModule_Library::setTranslationFolderForTesting(const QString& folder) {
    translationFolderOverride() = folder;
}

void TDataModule_Library::DataModuleCreate(QObject*) {
    const QString path = translationFolder() + QLatin1Char('/') + translationFileName();
    if (!QFileInfo(path).isFile()) return;
    QCoreApplication::removeTranslator(cxLocalizer);
    cxLocalizerInstalado_ = false;
    if (!cxLocalizer->loadFile(path)) return;
    cxLocalizer->selectLanguage(1);
    QCoreApplication::installTranslator(cxLocalizer);
    cxLocalizerInstalado_ = true;
}

void TDataModule_Library::aplicaTraducaoQt(int language) {
    // The dialogs' dates, month names and file types ("Pasta", "dez.") follow the session's
    // language too, not the process's locale (LANG unset or C under a service or cron).
    QLocale::setDefault(QLocale(platform::QtTranslation::localeName(language)));
    QCoreApplication::removeTranslator(qtTraducao);
    if (!qtTraducao->loadLanguage(language)) return;
    QCoreApplication::installTranslator(qtTraducao);
    // The translator installed last is asked first: the file of the host's folder stays on top.
    if (cxLocalizerInstalado_) {
        QCoreApplication::removeTranslator(cxLocalizer);
        QCoreApplication::installTranslator(cxLocalizer);
    }
}

void TDataModule_Library::Database1AfterConnect(Database& sender) {
    Query q(sender.alias());
    // PostgreSQL grants a role by membership; the role itself comes from configuration.
    QString role = access::configValue(QStringLiteral("db/role"));
    if (role.isEmpty()) role = QStringLiteral("kelvo_user");
    q.setSqlText(QStringLiteral("SELECT set_config('role', :role, false)"));
    q.paramByName(QStringLiteral("role")).setText(role);
    q.execSql();

    q.setSqlText(QStringLiteral("SELECT kelvo.set_nls_parameters()"));
    q.execSql();

    const QString text = sender.param(QStringLiteral("DEFAULT COMPANY")).trimmed();
    bool ok = false;
    double empresa = core::formatLocale().toDouble(text, &ok);
    if (!ok) empresa = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        // none named: the first company (by code) the user is granted
        q.setSqlText(
            QStringLiteral("SELECT min(codigo_empresa) EMPRESA, session_user USUARIO "
                           "FROM kelvo.empresas_permitidas"));
        q.open();
        if (q.fieldByName(QStringLiteral("EMPRESA")).isNull())
            throw access::DatabaseError(
                QString::fromUtf8("O usuário %1 não tem permissão para nenhuma empresa.")
                    .arg(q.fieldByName(QStringLiteral("USUARIO")).asString()));
        empresa = double(q.fieldByName(QStringLiteral("EMPRESA")).asInteger());
        q.close();
    }
    q.setSqlText(QStringLiteral("SELECT pkg_kelvo.set_empresa(:empresa)"));
    q.paramByName(QStringLiteral("empresa")).setFloat(empresa);
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double empresa) {
    Query q;
    q.setSqlText(QStringLiteral("SELECT pkg_kelvo.set_empresa(:empresa)"));
    q.paramByName(QStringLiteral("empresa")).setFloat(empresa);
    q.execSql();
}

}  // namespace fluxo::data
