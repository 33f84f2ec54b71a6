// fluxo gui: the host's side of the library. Opens the connection, writes the hand-off rows,
// loads libfluxo.so, attaches it (DBSync), shows the report window modally and releases the
// library (LibExit). A session that cannot be opened at start is shown in a window that offers
// to try again; a connection lost while the window is open is opened again by the host when the
// plug-in asks for it (FluxoSetReconnect), and the plug-in is attached to it anew.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <cstdio>
#include <stdexcept>

#include "boundary/Exports.h"
#include "host/Commands.h"
#include "host/ConnectionWindow.h"
#include "host/HostSession.h"
#include "platform/CommandLine.h"

namespace fluxo::host {

namespace {

struct Options {
    int language = 1;
    int company = 0;  // 0: the first company the user may work with
};

// The window's options over the usage; throws std::invalid_argument with the reason of a refusal.
Options parseOptions(const platform::CommandLine& line) {
    Options o;
    for (const QString& v : line.values(QStringLiteral("lang"))) {
        bool ok = false;
        o.language = v.toInt(&ok);
        if (!ok || o.language < 1 || o.language > 3)
            throw std::invalid_argument("--lang: use 1 (português), 2 (espanhol) ou 3 (inglês).");
    }
    for (const QString& v : line.values(QStringLiteral("empresa"))) {
        bool ok = false;
        o.company = v.toInt(&ok);
        if (!ok || o.company <= 0)
            throw std::invalid_argument("--empresa: informe o código de uma empresa.");
    }
    if (!line.arguments().isEmpty())
        throw std::invalid_argument(
            QStringLiteral("Argumento a mais: %1").arg(line.arguments().first()).toStdString());
    return o;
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

// Opens the session; while it fails, the window with the failure offers to try again. False
// when the user gave up ("Sair", or the window closed): the failure has been printed as the
// headless commands print theirs.
bool openSession(HostSession& session) {
    auto attempt = [&session]() -> std::optional<SessionFailure> {
        try {
            session.open();
            return std::nullopt;
        } catch (const std::exception& e) {
            return describeFailure(e);
        }
    };
    const std::optional<SessionFailure> failure = attempt();
    if (!failure) return true;
    ConnectionWindow window(*failure, attempt);
    if (window.exec() == QDialog::Accepted) return true;
    std::fprintf(stderr, "fluxo: %s\n", qPrintable(window.failure().line));
    return false;
}

// The host's part of a lost connection, called by the plug-in before its next statement.
struct Reconnection {
    HostSession* session;
    QByteArray reason;
};

QSqlDatabase* reopenSession(void* context, const char** reason) {
    auto* r = static_cast<Reconnection*>(context);
    try {
        r->session->reopen();
        return &r->session->db();
    } catch (const std::exception& e) {
        const SessionFailure failure = describeFailure(e);
        r->reason = failure.details.toUtf8();
        *reason = r->reason.constData();
        return nullptr;
    }
}

// The command line of the window: -1 when it is good (the options in o), else the exit status
// after the usage (0) or the refusal (2).
int readCommandLine(const QStringList& args, Options& o) {
    platform::CommandLine line(
        QStringLiteral("uso: fluxo [--db URI] gui [--lang 1|2|3] [--empresa N]"));
    line.option(QStringLiteral("lang"), QStringLiteral("1|2|3"),
                QStringLiteral("idioma da janela: 1 português (padrão), 2 espanhol, 3 inglês"));
    line.option(QStringLiteral("empresa"), QStringLiteral("N"),
                QStringLiteral("a empresa com que trabalhar (a primeira que o usuário vê)"));
    const QString refusal = line.read(args);
    if (line.help()) {
        std::fputs(qPrintable(line.usage()), stdout);
        return 0;
    }
    try {
        if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
        o = parseOptions(line);
    } catch (const std::exception& e) {
        return platform::CommandLine::refuse(
            QStringLiteral("fluxo gui"), QStringLiteral("fluxo gui"), QString::fromUtf8(e.what()));
    }
    return -1;
}

}  // namespace

int checkGuiCommandLine(const QStringList& args) {
    Options o;
    return readCommandLine(args, o);
}

int runGuiCommand(const QString& uri, const QStringList& args) {
    Options o;
    if (const int status = readCommandLine(args, o); status >= 0) return status;
    HostSession session(uri, o.language, o.company);
    if (!openSession(session)) return 1;

    void* lib = loadLibrary();
    auto dbSync = symbol<DBSyncFn>(lib, "DBSync");
    auto report = symbol<ExFRFluxoCaixaFrigorificoFn>(lib, "Ex_F_RFluxoCaixaFrigorifico");
    auto libExit = symbol<LibExitFn>(lib, "LibExit");
    auto lastError = symbol<FluxoLastErrorFn>(lib, "FluxoLastError");
    auto setReconnect = symbol<FluxoSetReconnectFn>(lib, "FluxoSetReconnect");

    int status = 0;
    Reconnection reconnection{&session, {}};
    if (setReconnect(&reopenSession, &reconnection) != 0 ||
        dbSync(nullptr, &session.db(), nullptr) != 0) {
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
    return status;
}

}  // namespace fluxo::host
