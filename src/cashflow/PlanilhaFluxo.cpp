/*
 * Builds the report's workbook in memory from its pipeline and then writes it as XLSX.
 * planilhaDoRelatorio opens the pipeline, lets the chosen layout fill the columns and rows, and
 * adds the criteria; escrevePlanilha later works from that result alone. A cell is a QVariant
 * whose content follows its column's Tipo, and an invalid one is a blank cell. Rows match columns
 * by position, so whatever adds a column must add its cell in the same place.
 */
#include "cashflow/PlanilhaFluxo.h"

#include <algorithm>

#include "cashflow/ColunasFluxo.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/SaldoAnalitico.h"
#include "core/Decimal.h"
#include "core/Format.h"
#include "platform/OutputFile.h"
#include "platform/XlsxWriter.h"

namespace fluxo::cashflow {

namespace {

using core::Decimal;
using platform::XlsxWriter;
using report::Pipeline;
using Tipo = PlanilhaFluxo::Tipo;

// Both kinds of layout add this column, for a group that is a class word and not a day.
const QString kGrupo = QStringLiteral("Grupo");

// The layout's display format decides the cell's type, so a money column becomes a real number in
// the sheet. An empty or unknown format gives text.
Tipo tipoDoFormato(const QString& formato) {
    if (formato == kFormatoMoeda) return Tipo::Valor;
    if (formato == kFormatoInteiro) return Tipo::Inteiro;
    if (formato == kFormatoData) return Tipo::Data;
    return Tipo::Texto;
}

// A day as the statements write it in a text ("16/12/2026"); invalid for a class word
// ("VENCIDOS", "A VENCER").
QDate diaDoTexto(const QString& t) {
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

// Fixes what a cell holds: a Decimal for Valor, a qlonglong for Inteiro, a QDate for Data, a
// QDateTime for DataHora. escreveCelula and textoMostrado read the value back by the same types.
QVariant celula(const Pipeline& p, int row, int field, Tipo tipo) {
    // A column the statement lacks has index -1 and is treated like a null: the cell stays blank.
    if (field < 0 || p.isNull(row, field)) return {};
    switch (tipo) {
        case Tipo::Valor:
            return QVariant::fromValue(p.decimal(row, field));
        case Tipo::Inteiro:
            // Goes through the text without decimals, so a large whole number does not pass
            // through a double.
            return QVariant::fromValue<qlonglong>(p.decimal(row, field).toString(0).toLongLong());
        case Tipo::Data: {
            const QVariant v = p.value(row, field);
            // A date column is taken as it is; a text is read as DD/MM/YYYY, and anything else
            // leaves the cell blank.
            if (v.typeId() == QMetaType::QDate) return v;
            const QDate d = diaDoTexto(v.toString());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case Tipo::DataHora:
            return p.value(row, field).toDateTime();
        case Tipo::Texto:
            break;
    }
    return p.value(row, field).toString();
}

// The synthetic layouts: one line per row; the day or the class word of "Data" split into
// the date and "Grupo"; the balances as printed, to the cent.
void linhasSinteticas(PlanilhaFluxo& out, const Pipeline& p, Layout layout) {
    struct Fonte {
        int campo;
        Tipo tipo;
        bool grupoData;  // "Data": a day or a class word
        bool saldo;
    };
    QList<Fonte> fontes;
    for (const ColunaLayout& c : colunasLayout(layout)) {
        // DATA without a format is a text that may hold a day or a class word; with a format it
        // would be an ordinary column.
        const bool grupoData = c.campo == QLatin1String("DATA") && c.formato.isEmpty();
        const Tipo tipo = grupoData ? Tipo::Data : tipoDoFormato(c.formato);
        out.colunas << PlanilhaFluxo::Coluna{c.titulo, tipo};
        // One source here makes two columns, so the row loop below has to add two cells for it.
        if (grupoData) out.colunas << PlanilhaFluxo::Coluna{kGrupo, Tipo::Texto};
        fontes << Fonte{p.fieldIndex(c.campo), tipo, grupoData,
                        c.campo.startsWith(QLatin1String("SALDO"))};
    }
    for (int r = 0; r < p.rowCount(); ++r) {
        PlanilhaFluxo::Linha linha;
        for (const Fonte& f : fontes) {
            if (f.grupoData) {
                // The pipeline is not asked for a column it does not have; both cells then stay
                // blank.
                const QString t = f.campo < 0 ? QString() : p.value(r, f.campo).toString();
                const QDate dia = diaDoTexto(t);
                // "16/12/2026" gives the date and a blank group, "VENCIDOS" a blank date and the
                // word, and an empty text two blanks. Keeping the word out of the date column lets
                // that column sort and filter as dates.
                linha << (dia.isValid() ? QVariant(dia) : QVariant());
                linha << (dia.isValid() || t.isEmpty() ? QVariant() : QVariant(t));
                // Both cells are already in; going on would add a third and push the rest of the
                // row one column to the right.
                continue;
            }
            QVariant v = celula(p, r, f.campo, f.tipo);
            // Rounded as printed: 1234.5678 is stored as 1234.57. A blank is left alone, or it
            // would turn into a zero. The value is read as a Decimal, so a SALDO column must have
            // the money format.
            if (f.saldo && v.isValid()) v = QVariant::fromValue(v.value<Decimal>().rounded(2));
            linha << v;
        }
        out.linhas << linha;
    }
}

// The analytic layout: its columns (amounts blank when zero, as printed), the date group's
// name when it is no day, and the group's balances as its footer shows them.
void linhasAnaliticas(PlanilhaFluxo& out, const Pipeline& p) {
    // Runs parallel to tipos: the same index stands for the same layout column in both.
    QList<int> campos;
    QList<Tipo> tipos;
    for (const ColunaLayout& c : colunasLayout(Layout::ppReport3)) {
        out.colunas << PlanilhaFluxo::Coluna{c.titulo, tipoDoFormato(c.formato)};
        campos << p.fieldIndex(c.campo);
        tipos << tipoDoFormato(c.formato);
    }
    out.colunas << PlanilhaFluxo::Coluna{kGrupo, Tipo::Texto};
    QList<QString> saldos;  // the footer's balances, left to right
    for (const CelulaGrupoData& c : celulasGrupoData()) {
        // A footer cell with a field of its own is passed over; those without one are the
        // balances, which have to be computed here.
        if (!c.campo.isEmpty()) continue;
        out.colunas << PlanilhaFluxo::Coluna{c.legenda, Tipo::Valor};
        // Kept in the order the columns were added, so that the row loop can fill them from left
        // to right.
        saldos << c.nome;
    }

    const int n = p.rowCount();
    const int cGrupo = p.fieldIndex(QStringLiteral("DESCRICAO_DATA"));
    const int cSaldo = p.fieldIndex(QStringLiteral("P_SALDO_INICIAL"));
    auto grupo = [&](int r) { return cGrupo < 0 ? QString() : p.value(r, cGrupo).toString(); };
    // saldosPorLinha asks for the amounts by field name; a field the statement does not have
    // counts as zero.
    auto valor = [&](int r, const QString& campo) {
        const int c = p.fieldIndex(campo);
        return c < 0 ? Decimal() : p.decimal(r, c);
    };
    // The first row's opening balance starts the chain, and the test on n keeps row 0 from being
    // read in an empty report.
    const QList<SaldosGrupo> porLinha =
        saldosPorLinha(n, grupo, valor, n > 0 && cSaldo >= 0 ? p.decimal(0, cSaldo) : Decimal());

    for (int r = 0; r < n; ++r) {
        PlanilhaFluxo::Linha linha;
        for (int i = 0; i < campos.size(); ++i) {
            const QVariant v = celula(p, r, campos[i], tipos[i]);
            // Blanks a zero amount; a zero in an Inteiro column stays, as it may be a number that
            // means something.
            const bool zero = tipos[i] == Tipo::Valor && v.isValid() && v.value<Decimal>().isZero();
            linha << (zero ? QVariant() : v);
        }
        const QString g = grupo(r);
        // A day is already in the row's own date columns or belongs to the group's balances, so
        // the column is filled for class words alone.
        linha << (diaDoTexto(g).isValid() || g.isEmpty() ? QVariant() : QVariant(g));
        const SaldosGrupo& s = porLinha[r];
        // The balances are repeated on each row of a group, so a filtered or sorted sheet still
        // shows them. Any name other than the two tested gets the closing balance.
        for (const QString& nome : saldos)
            linha << QVariant::fromValue(nome == QLatin1String("ppSaldoAnterior") ? s.anterior
                                         : nome == QLatin1String("ppSaldoDia")    ? s.dia
                                                                                  : s.atual);
        out.linhas << linha;
    }
}

QString simNao(bool v) {
    return v ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// The order by date and entity is also the fallback, returned after the switch so that each path
// gives a text.
QString ordenacao(Ordenacao o) {
    switch (o) {
        case Ordenacao::Documento:
            return QStringLiteral("Documento");
        case Ordenacao::Entidade:
            return QStringLiteral("Entidade");
        case Ordenacao::DataEntidade:
            break;
    }
    return QStringLiteral("Data, Entidade");
}

// Lists the criteria in the order they will stand on their sheet. Each keeps its type, so dates
// and the opening balance arrive as values and not as texts.
void criterios(PlanilhaFluxo& out, const RelatorioFluxoCaixa& r, const Pipeline& p,
               const QDateTime& emissao) {
    const CriteriosFluxo& c = r.criterios();
    const bool analitico = r.layoutEscolhido() == Layout::ppReport3;
    auto texto = [&](const QString& nome, const QString& valor) {
        out.criterios << PlanilhaFluxo::Criterio{nome, valor, Tipo::Texto};
    };
    auto data = [&](const QString& nome, const QDate& valor) {
        out.criterios << PlanilhaFluxo::Criterio{nome, valor, Tipo::Data};
    };
    // Stands for an empty company filter, which means no restriction.
    const QString todas = QStringLiteral("< Todas >");
    texto(QStringLiteral("Relatório"), analitico ? QStringLiteral("Fluxo de Caixa Analítico")
                                                 : QStringLiteral("Fluxo de Caixa"));
    // The entry appears when the report details a single line of another one; otherwise it is left
    // out and not shown empty.
    if (!r.linhaDetalhe().isEmpty()) texto(QStringLiteral("Linha detalhada"), r.linhaDetalhe());
    texto(QStringLiteral("Formato"),
          analitico ? QStringLiteral("Analítico") : QStringLiteral("Sintético"));
    texto(QStringLiteral("Empresa Local"), textoEmpresaLocal(c));
    QStringList codigos;
    for (int e : empresasDoFiltro(c)) codigos << QString::number(e);
    texto(QStringLiteral("Empresas"),
          codigos.isEmpty() ? todas : codigos.join(QStringLiteral(", ")));
    data(QStringLiteral("Data Inicial"), c.dataInicial);
    data(QStringLiteral("Data Final"), c.dataFinal);
    data(QStringLiteral("Data Base"), c.dataBase);
    out.criterios << PlanilhaFluxo::Criterio{QStringLiteral("Saldo Inicial"),
                                             QVariant::fromValue(c.saldoInicial), Tipo::Valor};
    texto(QStringLiteral("Incluir valores vencidos no saldo atual"), simNao(c.incluiVencidos));
    QStringList previsoes;
    if (c.previsaoCompras) previsoes << QStringLiteral("Compras Suprimentos");
    if (c.previsaoGado) previsoes << QStringLiteral("Compras Gado");
    if (c.previsaoComissao) previsoes << QStringLiteral("Comissões");
    if (c.previsaoFrete) previsoes << QStringLiteral("Fretes");
    texto(QStringLiteral("Previsões"),
          previsoes.isEmpty() ? QStringLiteral("Nenhuma") : previsoes.join(QStringLiteral(", ")));
    // These two choices have an effect in the analytic layout alone, so the synthetic sheet does
    // not mention them.
    if (analitico) {
        texto(QStringLiteral("Ordenação"), ordenacao(c.ordenacao));
        texto(QStringLiteral("Imprimir Resumo por Grupo Financeiro"), simNao(c.resumo()));
    }
    // The statement's own session user, as the report's footer prints it.
    int cUsuario =
        p.fieldIndex(analitico ? QStringLiteral("P_USUARIO") : QStringLiteral("P_USERNAME"));
    // Read from the first row, because the statement returns the user as a column; a report
    // without rows gives an empty text.
    texto(QStringLiteral("Usuário"), cUsuario >= 0 && p.rowCount() > 0
                                         ? p.value(0, cUsuario).toString().trimmed()
                                         : QString());
    const QTime hora = emissao.time();
    // Drops the milliseconds: 14:05:09.870 becomes 14:05:09, the same value that textoMostrado
    // shows.
    out.criterios << PlanilhaFluxo::Criterio{
        QStringLiteral("Emissão"),
        QDateTime(emissao.date(), QTime(hora.hour(), hora.minute(), hora.second())),
        Tipo::DataHora};
    // On a standby, how fresh the data is ("Dados até 15/12/2026 07:58").
    const QString dadosAte = QStringLiteral("Dados até");
    // The prefix becomes the caption and the remainder the value: "Dados até 15/12/2026 07:58"
    // gives "15/12/2026 07:58". A text that starts otherwise adds no line.
    if (r.dadosAte().startsWith(dadosAte))
        texto(dadosAte, r.dadosAte().mid(dadosAte.size()).trimmed());
}

// Whole numbers and texts get no format of their own; the other types need one to be shown as
// money or as dates.
XlsxWriter::Format formato(Tipo t) {
    switch (t) {
        case Tipo::Valor:
            return XlsxWriter::Format::Money;
        case Tipo::Data:
            return XlsxWriter::Format::Date;
        case Tipo::DataHora:
            return XlsxWriter::Format::DateTime;
        case Tipo::Inteiro:
        case Tipo::Texto:
            break;
    }
    return XlsxWriter::Format::None;
}

void escreveCelula(XlsxWriter::Sheet& ws, int row, int col, const QVariant& v, Tipo t) {
    // A blank is not written at all, so the cell is truly empty and not an empty text.
    if (!v.isValid()) return;
    switch (t) {
        case Tipo::Valor:
            // The amount becomes a double here, at the last step, as the sheet's numbers require;
            // the computing before it is done in Decimal.
            ws.writeNumber(row, col, v.value<Decimal>().toString().toDouble(), formato(t));
            return;
        case Tipo::Inteiro:
            ws.writeNumber(row, col, double(v.toLongLong()));
            return;
        case Tipo::Data:
            // Midnight makes the value a whole day, with no fraction to upset comparisons or
            // filters.
            ws.writeDateTime(row, col, QDateTime(v.toDate(), QTime(0, 0)), formato(t));
            return;
        case Tipo::DataHora:
            ws.writeDateTime(row, col, v.toDateTime(), formato(t));
            return;
        case Tipo::Texto:
            break;
    }
    ws.writeText(row, col, v.toString());
}

// Characters of the default font: one more than the widest value, and for a header with the
// filter button, three more than its title.
double largura(qsizetype maiorValor, qsizetype titulo, bool filtro) {
    // With a widest value of 12 characters and the title "Valor" under a filter button, it is
    // max(13, 8) = 13. Without a filter the title gets one extra character, like the values.
    return double(std::max(maiorValor + 1, titulo + (filtro ? 3 : 1)));
}

// A sheet of captions and their values, one per row.
void folhaDeLegendas(XlsxWriter& xlsx, const QString& titulo,
                     const QList<PlanilhaFluxo::Criterio>& itens) {
    // There is no header row: the first item stands in row 0, its caption in column 0 and its
    // value in column 1.
    XlsxWriter::Sheet cr = xlsx.addSheet(titulo);
    qsizetype nome = 0, valor = 0;
    for (int r = 0; r < itens.size(); ++r) {
        const PlanilhaFluxo::Criterio& c = itens[r];
        cr.writeText(r, 0, c.nome, XlsxWriter::Format::Bold);
        escreveCelula(cr, r, 1, c.valor, c.tipo);
        nome = std::max(nome, c.nome.size());
        // Measured on the text as displayed, since the stored value of a date or an amount has
        // another length.
        valor = std::max(valor, textoMostrado(c.valor, c.tipo).size());
    }
    cr.setColumnWidth(0, largura(nome, 0, false));
    cr.setColumnWidth(1, largura(valor, 0, false));
}

}  // namespace

// Gives the first column with exactly this title, or -1; case and accents count.
int PlanilhaFluxo::coluna(const QString& titulo) const {
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].titulo == titulo) return i;
    return -1;
}

// Gives the text a cell will show, used here to measure column widths. Its patterns have to agree
// with the formats escreveCelula applies, or the columns come out too narrow or too wide.
QString textoMostrado(const QVariant& valor, Tipo tipo) {
    if (!valor.isValid()) return QString();
    switch (tipo) {
        case Tipo::Valor:
            // the money format with the spreadsheet's separators: "-1,172,456.34"
            return core::formatNumber(valor.value<Decimal>(), kFormatoMoeda, QLocale::c());
        case Tipo::Inteiro:
            return QString::number(valor.toLongLong());
        case Tipo::Data:
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case Tipo::DataHora:
            return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case Tipo::Texto:
            break;
    }
    return valor.toString();
}

PlanilhaFluxo planilhaDoRelatorio(RelatorioFluxoCaixa& r, const QDateTime& emissao) {
    const Layout layout = r.layoutEscolhido();
    Pipeline& p = r.pipeline();
    // Opened before anything else, because the field indexes, the rows and the user in the
    // criteria are all read from it.
    p.open();
    PlanilhaFluxo out;
    if (layout == Layout::ppReport3)
        linhasAnaliticas(out, p);
    else
        linhasSinteticas(out, p, layout);
    criterios(out, r, p, emissao);
    return out;
}

// Writes the sheets into the output but does not commit it; that is left to the caller, who may
// have more to do in the same run.
void escrevePlanilha(const PlanilhaFluxo& p, platform::OutputFile& arquivo) {
    XlsxWriter xlsx(arquivo);
    XlsxWriter::Sheet ws = xlsx.addSheet(p.folha);
    const int colunas = int(p.colunas.size());
    // The widest displayed value of each column, found while the rows are written; the titles come
    // in when the widths are set.
    QList<qsizetype> maior(colunas, 0);
    for (int c = 0; c < colunas; ++c)
        ws.writeText(0, c, p.colunas[c].titulo, XlsxWriter::Format::Bold);
    for (int r = 0; r < p.linhas.size(); ++r) {
        const PlanilhaFluxo::Linha& linha = p.linhas[r];
        // A row shorter than the header leaves its last cells blank, and cells beyond the last
        // column are ignored.
        for (int c = 0; c < colunas && c < linha.size(); ++c) {
            // Row 0 holds the titles, so data row r goes to sheet row r + 1.
            escreveCelula(ws, r + 1, c, linha[c], p.colunas[c].tipo);
            maior[c] = std::max(maior[c], textoMostrado(linha[c], p.colunas[c].tipo).size());
        }
    }
    for (int c = 0; c < colunas; ++c)
        ws.setColumnWidth(c, largura(maior[c], p.colunas[c].titulo.size(), true));
    ws.freezeRows(1);
    // The range runs from the titles to the last data row: with 20 lines, rows 0 to 20. Without
    // columns the last index would be -1, hence the test.
    if (colunas > 0) ws.setAutofilter(0, 0, int(p.linhas.size()), colunas - 1);

    folhaDeLegendas(xlsx, QStringLiteral("Critérios"), p.criterios);
    // planilhaDoRelatorio leaves resumo empty, so this sheet appears when another caller has
    // filled it.
    if (!p.resumo.isEmpty()) folhaDeLegendas(xlsx, QStringLiteral("Resumo"), p.resumo);
    // Finishes the workbook, so it must come before the commit of the file it is written to.
    xlsx.close();
}

void escrevePlanilha(const PlanilhaFluxo& p, const QString& arquivo) {
    platform::OutputFile f(arquivo);
    escrevePlanilha(p, f);
    // An exception on the way leaves the function before this point, and the file is then not put
    // in place.
    f.commit();
}

}  // namespace fluxo::cashflow
