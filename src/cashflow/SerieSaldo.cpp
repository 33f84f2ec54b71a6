/*
 * Reduces the report's lines to chart points in whole cents. Column names decide whether a line is
 * a point by itself or one document of a day's group; receipts, payments and other movements are
 * summed until the group ends, while the balance is read from its last line and not recomputed.
 */
#include "cashflow/SerieSaldo.h"

#include <QDate>
#include <stdexcept>

#include "core/Decimal.h"

namespace fluxo::cashflow {

using core::Decimal;

namespace {

// The lines hold days as ISO dates; the chart names them as the report does.
QString rotuloDia(const QString& texto) {
    // "2026-12-16" becomes "16/12/2026"; text that is no date, such as "VENCIDOS", passes
    // unchanged.
    const QDate d = QDate::fromString(texto, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : texto;
}

}  // namespace

SerieSaldo SerieSaldo::dasLinhas(const LinhasRelatorio& l) {
    const bool analitico = l.coluna(QStringLiteral("saldo_atual")) >= 0;
    const int cDia =
        l.coluna(analitico ? QStringLiteral("descricao_data") : QStringLiteral("data"));
    const int cSaldo =
        l.coluna(analitico ? QStringLiteral("saldo_atual") : QStringLiteral("saldo_final"));
    if (cDia < 0 || cSaldo < 0)
        throw std::runtime_error("the report's lines carry no running balance for the chart");
    const int cReceita = l.coluna(QStringLiteral("valor_receita"));
    const int cOutros = l.coluna(QStringLiteral("valor_outros"));
    QList<int> cPagamentos;
    for (const char* nome : {"valor_despesa", "valor_pecuarista", "valor_comissao", "valor_frete"})
        if (const int c = l.coluna(QString::fromLatin1(nome)); c >= 0) cPagamentos << c;
    // An absent column, a line too short or text that is no number counts as zero, so optional
    // columns need no check in the loop.
    auto valor = [](const QStringList& linha, int c) {
        if (c < 0 || c >= linha.size()) return Decimal();
        return Decimal::fromText(linha[c]).value_or(Decimal());
    };

    SerieSaldo s;
    // Summed exactly and rounded once per line, as the layouts' sums are.
    Decimal receitas, pagamentos, outros;
    for (int i = 0; i < l.linhas.size(); ++i) {
        const QStringList& linha = l.linhas[i];
        receitas += valor(linha, cReceita);
        for (int c : cPagamentos) pagamentos += valor(linha, c);
        outros += valor(linha, cOutros);
        // An analytic group ends where the next line's day differs.
        if (analitico && i + 1 < l.linhas.size() && l.linhas[i + 1].value(cDia) == linha[cDia])
            continue;
        PontoSaldo p;
        p.dia = rotuloDia(linha.value(cDia));
        // Two analytic lines of one day with receipts of 10.00 and 5.50 make a single point of
        // 1550 cents.
        p.receitasCents = receitas.toCents();
        p.pagamentosCents = pagamentos.toCents();
        p.saldoCents = valor(linha, cSaldo).toCents();
        // Stays unset without the column, which differs from a day whose other movements add up to
        // zero.
        if (cOutros >= 0) p.outrosCents = outros.toCents();
        s.pontos << p;
        // Reached only when a point is closed, so the sums survive the continue above.
        receitas = pagamentos = outros = Decimal();
    }
    return s;
}

}  // namespace fluxo::cashflow
