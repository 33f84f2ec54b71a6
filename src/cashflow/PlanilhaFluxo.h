#pragma once

// The workbook of a run of the cash-flow report, for people: the sheet "Fluxo de Caixa" holds
// the lines as the layout prints them, under the layout's own column titles and in its order,
// amounts as numbers in the money format, days as dates, whole numbers as such, and the
// running balances as the report shows them; the sheet "Critérios" holds the run's criteria
// once. The synthetic layouts' lines that are no day ("VENCIDOS", "A VENCER") leave "Data"
// empty and name themselves in "Grupo" beside it; the analytic lines carry their date group's
// name in "Grupo" the same way (empty for a day, which is the line's "Data") and the group's
// "Saldo Inicial", "Saldo Dia" and "Saldo Atual". Each column is as wide as its widest value
// as shown; the header row stays in view and carries the filter buttons.
//
// The CSV of the run (LinhasRelatorio.h) keeps the statement's own columns for machines.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace fluxo::platform {
class OutputFile;
}

namespace fluxo::cashflow {

class RelatorioFluxoCaixa;

struct PlanilhaFluxo {
    enum class Tipo { Texto, Data, DataHora, Inteiro, Valor };
    struct Coluna {
        QString titulo;
        Tipo tipo;
    };
    // A cell: a QString, QDate, QDateTime, qlonglong or Decimal; an invalid QVariant is an
    // empty cell.
    using Linha = QList<QVariant>;

    // The first sheet's name.
    QString folha = QStringLiteral("Fluxo de Caixa");
    QList<Coluna> colunas;
    QList<Linha> linhas;
    // The sheet "Critérios": a caption and its value (one cell each).
    struct Criterio {
        QString nome;
        QVariant valor;
        Tipo tipo;
    };
    QList<Criterio> criterios;
    // A last sheet "Resumo", when there is anything in it: a caption and its value per row (the
    // realized report's totals per kind and its reconciliation).
    QList<Criterio> resumo;

    int coluna(const QString& titulo) const;
};

// The workbook of the run `r` holds (after preparaExecucao or preparaDetalhe): the rows of the
// layout's pipeline, so a drill-down's lines only, read from the open statement (opened when
// the layout has not), with `emissao` as its time of emission ("Emissão").
PlanilhaFluxo planilhaDoRelatorio(RelatorioFluxoCaixa& r,
                                  const QDateTime& emissao = QDateTime::currentDateTime());

// The text a cell shows in the workbook's formats ("-1,172,456.34", "16/12/2026"): what the
// column's width is measured by.
QString textoMostrado(const QVariant& valor, PlanilhaFluxo::Tipo tipo);

// Writes the workbook. Written completely or not at all; throws platform::OutputError naming
// the file (with the spreadsheet library's own words when it gave any).
void escrevePlanilha(const PlanilhaFluxo& p, platform::OutputFile& arquivo);
void escrevePlanilha(const PlanilhaFluxo& p, const QString& arquivo);

}  // namespace fluxo::cashflow
