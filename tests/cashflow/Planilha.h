#pragma once

// Reads an xlsx workbook back for the tests, through openpyxl (python3-openpyxl), as a
// spreadsheet program would read it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace fluxo::test {

// A workbook as openpyxl reads it back: per worksheet, the cells of every row (null for an
// empty one) with their value, type and number format and the text the cell shows in that
// format, the widths of the columns, the frozen cell and the autofilter's range.
struct CelulaLida {
    // "int", "float", "datetime", "str"
    QString tipo;
    QVariant valor;  // qlonglong, double, QDateTime or QString
    QString formato;
    QString mostrado;  // "1,172,456.34", "16/12/2026", as a spreadsheet shows it

    bool numero() const { return tipo == "int" || tipo == "float"; }
};

struct FolhaLida {
    QList<QList<std::optional<CelulaLida>>> linhas;
    QHash<int, double> larguras;  // by column from 0
    QString congelado;            // "A2": the cell below and right of the frozen panes
    QString filtro;               // "A1:K7"

    QStringList cabecalho() const;
    int coluna(const QString& titulo) const { return int(cabecalho().indexOf(titulo)); }
    const CelulaLida* celula(int linha, int coluna) const;
};

struct PlanilhaLida {
    QStringList abas;
    QHash<QString, FolhaLida> folhas;
    QString erro;
};

PlanilhaLida lePlanilhaOpenpyxl(const QString& arquivo);

// What a table sheet of the report's workbook must keep, as the faults found (none: empty):
// the header row frozen and the autofilter over the header and every line; each column of
// one kind of value (amounts as numbers in the money format, dates as dates, whole numbers,
// texts), never two; every column at least as wide as its widest value as shown and as its
// title with room for the filter button.
QStringList defeitosDaTabela(const FolhaLida& folha);

}  // namespace fluxo::test
