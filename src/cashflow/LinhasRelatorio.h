#pragma once

// The lines of a cash-flow report for machines: the rows of the statement that feeds the
// layout, each value in a canonical text (numbers exact with '.', dates ISO), with the running
// balances of the analytic layout added as the layout prints them; written as CSV (the
// workbook for people is PlanilhaFluxo.h), read by the balance chart.

#include <QList>
#include <QString>
#include <QStringList>

namespace fluxo::platform {
class OutputFile;
}  // namespace fluxo::platform
namespace fluxo::access {
class Query;
}  // namespace fluxo::access

namespace fluxo::cashflow {

struct LinhasRelatorio {
    enum class Tipo { Texto, Numero, Data };
    QStringList colunas;  // lower case
    QList<Tipo> tipos;
    QList<QStringList> linhas;

    int coluna(const QString& nome) const { return colunas.indexOf(nome.toLower()); }
};

// Every row of the open query, from its first row. A text that is a day written DD/MM/YYYY
// becomes an ISO date as well.
LinhasRelatorio linhasDaConsulta(const access::Query& q);

// The analytic lines with three columns added to each: saldo_anterior, saldo_dia and
// saldo_atual of the row's date group (descricao_data), computed as the layout's group footers
// show them, from the opening balance of the first row (p_saldo_inicial). With `quantas` of
// zero or more, the rows primeira .. primeira + quantas - 1 only (a drill-down's groups), their
// balances from the opening balance of their first row.
LinhasRelatorio linhasAnaliticas(const access::Query& q, int primeira = 0, int quantas = -1);

// UTF-8, comma-separated, header of the column names, LF line ends; a field with a comma, a
// quote or a line break is quoted (quotes doubled). Written completely or not at all (see
// platform/OutputFile.h). Throws platform::OutputError naming the file.
void escreveCsv(const LinhasRelatorio& l, const QString& arquivo);
// Into an output of a run; its commit puts it in place.
void escreveCsv(const LinhasRelatorio& l, platform::OutputFile& arquivo);

// The CSV text itself (what escreveCsv writes).
QByteArray textoCsv(const LinhasRelatorio& l);

}  // namespace fluxo::cashflow
