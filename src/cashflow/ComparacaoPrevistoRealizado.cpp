#include "cashflow/ComparacaoPrevistoRealizado.h"

#include <QHash>

#include "cashflow/FluxoCaixaCriterios.h"

namespace fluxo::cashflow {

using core::Decimal;

namespace {

// The sign a column's amount takes in the day's net.
int sinal(int coluna) {
    return coluna == 0 || coluna == 5 ? 1 : -1;  // RECEBER and OUTROS come in
}

// The amounts of each day of the period, per column (cents exact: the amounts are rounded to
// the cent first, as stored and printed).
QHash<QDate, QList<Decimal>> porDia(const QList<ValorDia>& valores, const QDate& de,
                                    const QDate& ate) {
    QHash<QDate, QList<Decimal>> r;
    for (const ValorDia& v : valores) {
        if (v.coluna == QLatin1String("PENDENTE")) continue;
        const int c = int(ComparacaoPrevistoRealizado::colunas().indexOf(v.coluna));
        if (c < 0)
            throw ErroCriterio(
                QStringLiteral("Coluna desconhecida na comparação: \"%1\".").arg(v.coluna));
        if (!v.dia.isValid() || v.dia < de || v.dia > ate) continue;
        QList<Decimal>& dia = r[v.dia];
        if (dia.isEmpty()) dia.resize(ComparacaoPrevistoRealizado::colunas().size());
        dia[c] += v.valor.rounded(2);
    }
    return r;
}

void acumula(TotalComparacao& t, const CelulaComparacao& c) {
    t.soma.previsto += c.previsto;
    t.soma.realizado += c.realizado;
    t.erroAbsoluto += c.diferenca.abs();
    t.realizadoAbsoluto += c.realizado.abs();
}

void fecha(TotalComparacao& t) {
    t.soma.diferenca = t.soma.realizado - t.soma.previsto;
    t.soma.diferencaPercentual =
        ComparacaoPrevistoRealizado::percentual(t.soma.diferenca, t.soma.previsto);
    t.wape = ComparacaoPrevistoRealizado::percentual(t.erroAbsoluto, t.realizadoAbsoluto);
    // from the exact sums, so that it is rounded once: (Σ|r| − Σ|r − p|) / Σ|r| × 100
    if (t.wape) {
        const Decimal a = *ComparacaoPrevistoRealizado::percentual(
            t.realizadoAbsoluto - t.erroAbsoluto, t.realizadoAbsoluto);
        t.acuracia = a.isNegative() ? Decimal() : a;
    }
}

}  // namespace

const QStringList& ComparacaoPrevistoRealizado::colunas() {
    static const QStringList c = {QStringLiteral("RECEBER"),    QStringLiteral("PAGAR"),
                                  QStringLiteral("PECUARISTA"), QStringLiteral("COMISSÕES"),
                                  QStringLiteral("FRETE"),      QStringLiteral("OUTROS")};
    return c;
}

std::optional<Decimal> ComparacaoPrevistoRealizado::percentual(const Decimal& numerador,
                                                               const Decimal& denominador) {
    const __int128 d = denominador.toCents() < 0 ? -__int128(denominador.toCents())
                                                 : __int128(denominador.toCents());
    if (d == 0) return std::nullopt;
    // hundredths of a percent: n × 100 × 100 / d
    const __int128 n = __int128(numerador.toCents()) * 10000;
    const __int128 magnitude = ((n < 0 ? -n : n) * 2 + d) / (2 * d);
    return Decimal::fromCents(qint64(n < 0 ? -magnitude : magnitude));
}

ComparacaoPrevistoRealizado::ComparacaoPrevistoRealizado(const EntradaComparacao& e) {
    if (!e.de.isValid() || !e.ate.isValid())
        throw ErroCriterio(QStringLiteral("Informe o período da comparação."));
    if (e.ate < e.de)
        throw ErroCriterio(
            QStringLiteral("Período inválido: a data final (%1) é anterior à data inicial (%2).")
                .arg(e.ate.toString(QStringLiteral("dd/MM/yyyy")),
                     e.de.toString(QStringLiteral("dd/MM/yyyy"))));
    const qsizetype n = colunas().size();
    const QHash<QDate, QList<Decimal>> previsto = porDia(e.previsto, e.de, e.ate);
    const QHash<QDate, QList<Decimal>> realizado = porDia(e.realizado, e.de, e.ate);
    totais_.resize(n);
    Decimal saldoPrevisto = e.saldoInicialPrevisto.rounded(2);
    Decimal saldoRealizado = e.saldoInicialRealizado.rounded(2);
    for (QDate d = e.de; d <= e.ate; d = d.addDays(1)) {
        DiaComparacao dia;
        dia.dia = d;
        const QList<Decimal> p = previsto.value(d, QList<Decimal>(n));
        const QList<Decimal> r = realizado.value(d, QList<Decimal>(n));
        for (qsizetype c = 0; c < n; ++c) {
            CelulaComparacao celula;
            celula.previsto = p[c];
            celula.realizado = r[c];
            celula.diferenca = r[c] - p[c];
            celula.diferencaPercentual = percentual(celula.diferenca, p[c]);
            if (sinal(int(c)) > 0) {
                saldoPrevisto += p[c];
                saldoRealizado += r[c];
            } else {
                saldoPrevisto -= p[c];
                saldoRealizado -= r[c];
            }
            acumula(totais_[c], celula);
            acumula(geral_, celula);
            dia.colunas << celula;
        }
        dia.saldoPrevisto = saldoPrevisto;
        dia.saldoRealizado = saldoRealizado;
        dias_ << dia;
    }
    for (TotalComparacao& t : totais_) fecha(t);
    fecha(geral_);
}

LinhasRelatorio ComparacaoPrevistoRealizado::linhas() const {
    using Tipo = LinhasRelatorio::Tipo;
    LinhasRelatorio l;
    l.colunas = {QStringLiteral("dia"),
                 QStringLiteral("coluna"),
                 QStringLiteral("previsto"),
                 QStringLiteral("realizado"),
                 QStringLiteral("diferenca"),
                 QStringLiteral("diferenca_percentual"),
                 QStringLiteral("saldo_previsto"),
                 QStringLiteral("saldo_realizado")};
    l.tipos = {Tipo::Data,   Tipo::Texto,  Tipo::Numero, Tipo::Numero,
               Tipo::Numero, Tipo::Numero, Tipo::Numero, Tipo::Numero};
    for (const DiaComparacao& d : dias_) {
        for (qsizetype c = 0; c < d.colunas.size(); ++c) {
            const CelulaComparacao& x = d.colunas[c];
            l.linhas << QStringList{
                d.dia.toString(Qt::ISODate),
                colunas()[c],
                x.previsto.toString(2),
                x.realizado.toString(2),
                x.diferenca.toString(2),
                x.diferencaPercentual ? x.diferencaPercentual->toString(2) : QString(),
                d.saldoPrevisto.toString(2),
                d.saldoRealizado.toString(2)};
        }
    }
    return l;
}

}  // namespace fluxo::cashflow
