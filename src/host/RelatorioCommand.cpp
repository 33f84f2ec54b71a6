// fluxo relatorio: the cash-flow report without a screen (options in cashflow/RelatorioSemTela.h).
#include <QDate>
#include <QLocale>
#include <QSqlDatabase>
#include <cstdio>
#include <exception>

#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/RelatorioSemTela.h"
#include "host/Commands.h"
#include "platform/ConnectionUri.h"
#include "platform/Database.h"
#include "platform/Query.h"

namespace fluxo::host {

namespace {

// The session as the host prepares it: the suite's date formats and a current company (the
// local company asked for, else the first company the user may see).
void preparaSessao(int empresaLocal) {
    platform::Query q;
    q.setSqlText(QStringLiteral("select kelvo.set_nls_parameters()"));
    q.open();
    q.setSqlText(QStringLiteral(
        "select pkg_kelvo.set_empresa(coalesce(nullif(CAST(:empresa AS integer), 0), "
        "(select min(codigo_empresa) from kelvo.empresas_permitidas)))"));
    q.paramByName(QStringLiteral("empresa")).setInteger(empresaLocal);
    q.open();
}

}  // namespace

int runRelatorioCommand(const QString& uri, const QStringList& args) {
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(qPrintable(cashflow::usoRelatorio()), stdout);
        return 0;
    }
    // Amounts and dates as the suite's users read them, unless the system names a locale.
    if (QLocale::system().name() == QLatin1String("C"))
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    cashflow::OpcoesRelatorio opcoes;
    try {
        opcoes = cashflow::lerOpcoesRelatorio(args, QDate::currentDate());
    } catch (const cashflow::ErroCriterio& e) {
        std::fprintf(stderr, "fluxo relatorio: %s\n%s", e.what(),
                     qPrintable(cashflow::usoRelatorio()));
        return 2;
    }
    try {
        QSqlDatabase db = platform::openDatabaseFromUri(uri, QStringLiteral("fluxo_relatorio"));
        platform::Database base(QStringLiteral("Data_Base"));
        base.bindHandle(db);
        preparaSessao(opcoes.empresaLocalInformada ? opcoes.criterios.empresaLocal : 0);
        const QString layout = cashflow::executaRelatorio(opcoes);
        for (const QString& f : {opcoes.pdf, opcoes.csv, opcoes.xlsx})
            if (!f.isEmpty())
                std::fprintf(stderr, "fluxo relatorio: %s gravado (%s)\n", qPrintable(f),
                             qPrintable(layout));
        base.unbind();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fluxo relatorio: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace fluxo::host
