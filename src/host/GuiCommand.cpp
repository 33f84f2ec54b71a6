// fluxo gui: the host's side of the library. Opens the connection, writes the hand-off rows,
// loads libfluxo.so, attaches it (DBSync), shows the report window modally and releases the
// library (LibExit).
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

#include "boundary/Exports.h"
#include "host/Commands.h"
#include "platform/ConnectionUri.h"
#include "platform/LinhaDeComando.h"

namespace fluxo::host {

namespace {

struct Options {
    int language = 1;
    int empresa = 0;  // 0: the first company the user may work with
};

// The window's options over the usage; throws std::invalid_argument with the reason of a refusal.
Options parseOptions(const platform::LinhaDeComando& linha) {
    Options o;
    for (const QString& v : linha.valores(QStringLiteral("lang"))) {
        bool ok = false;
        o.language = v.toInt(&ok);
        if (!ok || o.language < 1 || o.language > 3)
            throw std::invalid_argument("--lang: use 1 (português), 2 (espanhol) ou 3 (inglês).");
    }
    for (const QString& v : linha.valores(QStringLiteral("empresa"))) {
        bool ok = false;
        o.empresa = v.toInt(&ok);
        if (!ok || o.empresa <= 0)
            throw std::invalid_argument("--empresa: informe o código de uma empresa.");
    }
    if (!linha.argumentos().isEmpty())
        throw std::invalid_argument(
            QStringLiteral("Argumento a mais: %1").arg(linha.argumentos().first()).toStdString());
    return o;
}

void exec(QSqlQuery& q) {
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
}

// The hand-off rows: the connection parameters (never a password), the language and the
// company. Written on the connection the library will attach to.
void writeHandOffRows(QSqlDatabase& db, const Options& o, int empresa) {
    const QList<QPair<QString, QString>> rows = {
        {"SERVER NAME", db.hostName()},
        {"PORT", db.port() > 0 ? QString::number(db.port()) : QString()},
        {"DATABASE NAME", db.databaseName()},
        {"USER NAME", db.userName()},
        {"LANGUAGE", QString::number(o.language)},
        {"DEFAULT COMPANY", QString::number(empresa)},
    };
    QSqlQuery q(db);
    q.prepare("select current_setting('transaction_read_only')");
    exec(q);
    if (q.next() && q.value(0).toString() == QLatin1String("on")) {
        // a server that refuses writes (a hot standby): the same rows in the session setting
        // that the hand-off view reads besides its table
        QJsonArray setting;
        int order = 0;
        for (const auto& [name, value] : rows)
            setting.append(
                QJsonObject{{"name", "*BDE*" + name}, {"c_value", value}, {"n_value", ++order}});
        q.prepare("select set_config('kelvo.sessao', ?, false)");
        q.bindValue(0, QString::fromUtf8(QJsonDocument(setting).toJson(QJsonDocument::Compact)));
        exec(q);
        return;
    }
    q.prepare("insert into kelvo.kelvo_session (name, c_value, n_value) values (?, ?, ?)");
    int order = 0;
    for (const auto& [name, value] : rows) {
        q.bindValue(0, "*BDE*" + name);
        q.bindValue(1, value);
        q.bindValue(2, ++order);
        exec(q);
    }
}

int chooseCompany(QSqlDatabase& db, int wanted) {
    QSqlQuery q(db);
    if (wanted > 0) {
        q.prepare("select pkg_kelvo.set_empresa(?)");
        q.bindValue(0, wanted);
        exec(q);
        return wanted;
    }
    q.prepare("select min(codigo_empresa) from kelvo.empresas_permitidas");
    exec(q);
    if (!q.next() || q.value(0).isNull())
        throw std::runtime_error("the user may work with no company");
    const int empresa = q.value(0).toInt();
    return chooseCompany(db, empresa);
}

// libfluxo.so beside the program (build tree), else where the installation puts it, else
// ../lib, else the loader's own search.
void* loadLibrary() {
    const QString dir = QCoreApplication::applicationDirPath();
    QStringList candidates = {dir + "/libfluxo.so",
                              dir + "/" FLUXO_PLUGIN_DIR_FROM_BIN "/libfluxo.so",
                              dir + "/../lib/libfluxo.so", dir + "/../src/libfluxo.so"};
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile()) continue;
        if (void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW)) return h;
    }
    if (void* h = dlopen("libfluxo.so", RTLD_NOW)) return h;
    throw std::runtime_error(std::string("cannot load libfluxo.so: ") +
                             (dlerror() ? dlerror() : ""));
}

template <typename F>
F symbol(void* lib, const char* name) {
    void* s = dlsym(lib, name);
    if (!s) throw std::runtime_error(std::string("libfluxo.so has no ") + name);
    return reinterpret_cast<F>(s);
}

void fail(const QString& text) {
    std::fprintf(stderr, "fluxo: %s\n", qPrintable(text));
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen")
        QMessageBox::critical(nullptr, "fluxo", text);
}

// The command line of the window: -1 when it is good (the options in o), else the exit status
// after the usage (0) or the refusal (2).
int leLinha(const QStringList& args, Options& o) {
    platform::LinhaDeComando linha(
        QStringLiteral("uso: fluxo [--db URI] gui [--lang 1|2|3] [--empresa N]"));
    linha.opcao(QStringLiteral("lang"), QStringLiteral("1|2|3"),
                QStringLiteral("idioma da janela: 1 português (padrão), 2 espanhol, 3 inglês"));
    linha.opcao(QStringLiteral("empresa"), QStringLiteral("N"),
                QStringLiteral("a empresa com que trabalhar (a primeira que o usuário vê)"));
    const QString recusada = linha.le(args);
    if (linha.ajuda()) {
        std::fputs(qPrintable(linha.uso()), stdout);
        return 0;
    }
    try {
        if (!recusada.isEmpty()) throw std::invalid_argument(recusada.toStdString());
        o = parseOptions(linha);
    } catch (const std::exception& e) {
        return recusaOpcoes(QStringLiteral("fluxo gui"), QStringLiteral("fluxo gui"),
                            QString::fromUtf8(e.what()));
    }
    return -1;
}

}  // namespace

int verificaLinhaGui(const QStringList& args) {
    Options o;
    return leLinha(args, o);
}

int runGuiCommand(const QString& uri, const QStringList& args) {
    Options o;
    if (const int status = leLinha(args, o); status >= 0) return status;
    QSqlDatabase db = platform::openDatabaseFromUri(uri, "fluxo_host");
    const int empresa = chooseCompany(db, o.empresa);
    writeHandOffRows(db, o, empresa);

    void* lib = loadLibrary();
    auto dbSync = symbol<DBSyncFn>(lib, "DBSync");
    auto report = symbol<ExFRFluxoCaixaFrigorificoFn>(lib, "Ex_F_RFluxoCaixaFrigorifico");
    auto libExit = symbol<LibExitFn>(lib, "LibExit");
    auto lastError = symbol<FluxoLastErrorFn>(lib, "FluxoLastError");

    int status = 0;
    if (dbSync(nullptr, &db, nullptr) != 0) {
        fail(QString::fromUtf8(lastError()));
        status = 1;
    } else if (report(nullptr, 1) != 0) {
        fail(QString::fromUtf8(lastError()));
        status = 1;
    }
    if (libExit() != 0) {
        fail(QString::fromUtf8(lastError()));
        status = 1;
    }
    dlclose(lib);
    db.close();
    return status;
}

}  // namespace fluxo::host
