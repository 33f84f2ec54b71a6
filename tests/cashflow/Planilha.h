#pragma once

// Reads an xlsx workbook back for the tests: the cells of one worksheet with their type, value
// and number format. An xlsx file is a zip of XML parts; the parts are taken out with unzip.

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace fluxo::test {

struct Celula {
    enum class Tipo { Texto, Numero } tipo = Tipo::Texto;
    QString valor;    // the text, or the number as written in the file
    QString formato;  // number format code ("" for the general format)

    bool ehData() const { return tipo == Tipo::Numero && formato.contains(QLatin1String("yy")); }
    // A date cell as an ISO date (the workbook counts days from 1899-12-30).
    QString dataIso() const;
};

struct Planilha {
    QStringList abas;                        // worksheet names, in order
    QHash<QPair<int, int>, Celula> celulas;  // (row, column), both from 0
    QString erro;                            // why the file could not be read

    const Celula* celula(int linha, int coluna) const {
        auto it = celulas.constFind({linha, coluna});
        return it == celulas.constEnd() ? nullptr : &*it;
    }
};

// The cells of worksheet `aba` (1-based) of the file.
Planilha lePlanilha(const QString& arquivo, int aba = 1);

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
