#pragma once

// Reads an xlsx workbook back for the tests: the cells of one worksheet with their type, value
// and number format. An xlsx file is a zip of XML parts; the parts are taken out with unzip.

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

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

}  // namespace fluxo::test
