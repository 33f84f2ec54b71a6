/*
 * Compares a cash-flow forecast with what was realized and turns the result into report rows, a
 * spreadsheet and a chart series. One of the two prepare methods comes first: it checks the
 * criteria, records where the forecast comes from and discards the last comparison. executa() then
 * gathers both sides into entrada_, builds comparacao_ from it and fills the three in-memory
 * tables the page prints. Opening the day rows runs executa() if needed, while linhas(),
 * planilha() and serie() read comparacao_ and need it to have run already.
 */
#include "cashflow/RelatorioPrevistoRealizado.h"

#include "cashflow/RelatorioFluxoCaixa.h"
#include "data/Rotinas.h"

namespace fluxo::cashflow {

using core::Decimal;

namespace {

// What a forecast line adds to the running balance, as the synthetic report's balance takes
// it: receipts in, the approved payments out, the payments awaiting approval not at all.
Decimal liquido(const LinhaPrevisao& l) {
    if (l.coluna == QLatin1String("RECEBER")) return l.valor;
    if (l.coluna == QLatin1String("PENDENTE")) return Decimal();
    // Whatever is neither RECEBER nor PENDENTE counts as money going out, so a new inflow column
    // would need its own case above.
    return -l.valor;
}

QVariant valor(const Decimal& d) {
    return QVariant::fromValue(d);
}
// An absent figure becomes a null QVariant rather than zero, which keeps "no percentage" distinct
// from a percentage of 0.
QVariant talvez(const std::optional<Decimal>& d) {
    return d ? valor(*d) : QVariant();
}

}  // namespace

const QString RelatorioPrevistoRealizado::kSemComparacao = QStringLiteral(
    "As linhas VENCIDOS e A VENCER da previsão não têm dia e não são comparadas; entram apenas "
    "no saldo previsto, como no relatório sintético.");

// The index is the column's position in the comparison, so this order must match the array of
// realized values in executa(). An index outside the list gives an empty string.
QString RelatorioPrevistoRealizado::nomeColuna(int coluna) {
    static const QStringList nomes = {QStringLiteral("Receber"),    QStringLiteral("Pagar"),
                                      QStringLiteral("Pecuarista"), QStringLiteral("Comissões"),
                                      QStringLiteral("Fretes"),     QStringLiteral("Outros")};
    return nomes.value(coluna);
}

// The field lists fix the order in which executa() appends values, and planilha() relies on
// P_USERNAME being last in dias_. Only ppDias has an opening callback: ppTotais and ppAcuracia
// show rows that exist once ppDias has been opened or executa() was called.
RelatorioPrevistoRealizado::RelatorioPrevistoRealizado(const QDate& hoje)
    : hoje_(hoje),
      dias_({QStringLiteral("DIA"), QStringLiteral("COLUNA"), QStringLiteral("PREVISTO"),
             QStringLiteral("REALIZADO"), QStringLiteral("DIFERENCA"),
             QStringLiteral("DIFERENCA_PERCENTUAL"), QStringLiteral("SALDO_PREVISTO"),
             QStringLiteral("SALDO_REALIZADO"), QStringLiteral("P_USERNAME")}),
      totais_({QStringLiteral("COLUNA"), QStringLiteral("PREVISTO"), QStringLiteral("REALIZADO"),
               QStringLiteral("DIFERENCA"), QStringLiteral("DIFERENCA_PERCENTUAL")}),
      acuracia_({QStringLiteral("COLUNA"), QStringLiteral("WAPE"), QStringLiteral("ACURACIA")}),
      ppDias(dias_, QStringLiteral("ppPrevistoRealizado"), [this] { abreLinhas(); }),
      ppTotais(totais_, QStringLiteral("ppTotais")),
      ppAcuracia(acuracia_, QStringLiteral("ppAcuracia")),
      report_(QStringLiteral("ppReportPrevistoRealizado")) {
    montaLayout();
}

RelatorioPrevistoRealizado::~RelatorioPrevistoRealizado() = default;

void RelatorioPrevistoRealizado::preparaGuardada(const QString& nome, const QDate& de,
                                                 const QDate& ate, qint64 id) {
    // carrega may refuse the forecast; nothing of this object has changed by then.
    Previsao p = PrevisaoGuardada().carrega(nome, id);
    const QDate inicio = p.criterios.dataInicial, fim = p.criterios.dataFinal;
    CriteriosFluxo c;
    c.empresaLocal = p.criterios.empresaLocal;
    // the companies it covered, as it covered them
    QStringList empresas;
    for (int e : p.empresas) empresas << QString::number(e);
    c.empresas = empresas.join(QLatin1Char('\n'));
    // Each bound falls back to the forecast's own when not given. For a forecast of 01/12 to
    // 31/12, a start of 10/12 alone compares 10/12 to 31/12, while a start of 28/11 is refused
    // below.
    c.dataInicial = de.isValid() ? de : inicio;
    c.dataFinal = ate.isValid() ? ate : fim;
    c.dataBase = p.criterios.dataBase;
    if (c.dataInicial < inicio || c.dataFinal > fim)
        throw ErroCriterio(
            QStringLiteral("O período %1 a %2 sai do período da previsão \"%3\" (%4 a %5).")
                .arg(textoData(c.dataInicial), textoData(c.dataFinal), nome, textoData(inicio),
                     textoData(fim)));
    validaCriterios(c);
    // The period is settled before guardada_ is replaced, so a refusal here leaves the previously
    // stored forecast in place. Holding guardada_ is also what makes executa() take the stored
    // branch.
    criterios_ = FluxoRealizado(hoje_).validaPeriodo(c, &aviso_);
    guardada_ = std::move(p);
    preparado_ = true;
    // Dropping the comparison makes executado() false, so the next opening of the rows computes
    // afresh.
    comparacao_.reset();
}

// Static, so criteria can be checked without building a report. The future base date is tested
// first to give its own message; an invalid date skips that test and is left to the later checks.
void RelatorioPrevistoRealizado::validaRecalculada(const CriteriosFluxo& c, const QDate& hoje) {
    if (c.dataBase.isValid() && c.dataBase > hoje)
        throw ErroCriterio(
            QStringLiteral("A data-base da previsão (%1) é posterior a hoje (%2): ainda não há o "
                           "que comparar.")
                .arg(textoData(c.dataBase), textoData(hoje)));
    validaCriterios(c);
    // The base date must fall strictly before the end: with a base of 15/12, a period ending 15/12
    // is refused and one ending 16/12 passes.
    if (c.dataBase >= c.dataFinal)
        throw ErroCriterio(
            QStringLiteral("A data-base da previsão (%1) deve ser anterior ao fim do período (%2).")
                .arg(textoData(c.dataBase), textoData(c.dataFinal)));
    FluxoRealizado(hoje).validaPeriodo(c);
}

// The synthetic format is forced because executa() reads the run's lines as synthetic ones.
// Clearing guardada_ selects the recomputed branch there, and aviso_ takes the notice of a
// shortened period.
void RelatorioPrevistoRealizado::preparaRecalculada(const CriteriosFluxo& c, bool saldoAutomatico) {
    validaRecalculada(c, hoje_);
    recalculada_ = c;
    recalculada_.formato = Formato::Sintetico;
    recalculada_.resumoGrupoFinanceiro = false;
    saldoAutomatico_ = saldoAutomatico;
    criterios_ = FluxoRealizado(hoje_).validaPeriodo(c, &aviso_);
    // the forecast over the days that can be compared
    recalculada_.dataFinal = criterios_.dataFinal;
    guardada_.reset();
    preparado_ = true;
    comparacao_.reset();
}

// The old comparison is dropped before any statement runs, so if one fails executado() stays false
// instead of presenting earlier figures as current.
void RelatorioPrevistoRealizado::executa() {
    if (!preparado_)
        throw ErroCriterio(
            QStringLiteral("Escolha a previsão guardada ou a data-base da previsão a comparar."));
    comparacao_.reset();
    // The forecast's lines and its opening balance.
    QList<LinhaPrevisao> linhas;
    Decimal saldoPrevisto;
    if (guardada_) {
        linhas = guardada_->linhas;
        saldoPrevisto = guardada_->criterios.saldoInicial;
    } else {
        // A separate report object runs the forecast, so a run open in another window isn't
        // disturbed. The automatic balance is fetched before preparaExecucao, which copies the
        // criteria, and the lines are read before terminaExecucao closes the statement.
        RelatorioFluxoCaixa rel;
        if (saldoAutomatico_) recalculada_.saldoInicial = rel.BuscaSaldo(recalculada_);
        rel.preparaExecucao(recalculada_);
        linhas = PrevisaoGuardada::linhasSinteticas(rel.linhas());
        rel.terminaExecucao();
        saldoPrevisto = recalculada_.saldoInicial;
    }
    EntradaComparacao e;
    e.de = criterios_.dataInicial;
    e.ate = criterios_.dataFinal;
    // Example with the period narrowed to start on 10/12: an opening balance of 1000, overdue
    // receipts of 200, overdue payments of 50 and a receipt of 300 on 08/12 give 1000 + 200 - 50 +
    // 300 = 1450.
    for (const LinhaPrevisao& l : linhas) {
        // "VENCIDOS" and the days before a narrowed period open the balance; "A VENCER" and
        // the days after it are not reached.
        if (l.ordem == 1 || (l.ordem == 2 && l.data < e.de)) saldoPrevisto += liquido(l);
        if (l.ordem == 2) e.previsto << ValorDia{l.data, l.coluna, l.valor};
    }
    e.saldoInicialPrevisto = saldoPrevisto;

    realizado_ = FluxoRealizado(hoje_).executa(criterios_);
    for (const DiaRealizado& d : realizado_.dias) {
        // Position ties each amount to its column through colunas()[c], so this order must follow
        // that list. Zero amounts are left out of the input.
        const Decimal v[] = {d.receita, d.despesa, d.pecuarista, d.comissao, d.frete, d.outros};
        for (int c = 0; c < 6; ++c)
            if (!v[c].isZero())
                e.realizado << ValorDia{d.data, ComparacaoPrevistoRealizado::colunas()[c], v[c]};
    }
    e.saldoInicialRealizado = realizado_.saldoInicial;
    entrada_ = e;
    comparacao_ = std::make_unique<ComparacaoPrevistoRealizado>(e);

    // the user the page footer names
    const QString usuario = data::UsuarioSessao().trimmed();

    // The tables are emptied first because the appends below would otherwise double the rows on a
    // second run.
    dias_.clear();
    for (const DiaComparacao& d : comparacao_->dias())
        for (int c = 0; c < d.colunas.size(); ++c) {
            const CelulaComparacao& x = d.colunas[c];
            // The two balances belong to the day and are repeated on each of its column rows, so
            // they must not be summed over rows.
            dias_.append({d.dia, nomeColuna(c), valor(x.previsto), valor(x.realizado),
                          valor(x.diferenca), talvez(x.diferencaPercentual), valor(d.saldoPrevisto),
                          valor(d.saldoRealizado), usuario});
        }
    totais_.clear();
    acuracia_.clear();
    // Runs one step past the totals to add the overall figure: with six totals, c goes from 0 to 6
    // and 6 is "Geral". That last step feeds the accuracy table alone, since a "Geral" row among
    // the totals would count the amounts twice in a sum.
    for (int c = 0; c <= comparacao_->totais().size(); ++c) {
        const bool geral = c == comparacao_->totais().size();
        const TotalComparacao& t = geral ? comparacao_->geral() : comparacao_->totais()[c];
        const QString nome = geral ? QStringLiteral("Geral") : nomeColuna(c);
        if (!geral)
            totais_.append({nome, valor(t.soma.previsto), valor(t.soma.realizado),
                            valor(t.soma.diferenca), talvez(t.soma.diferencaPercentual)});
        acuracia_.append({nome, talvez(t.wape), talvez(t.acuracia)});
    }
}

// The heading is filled after executa(), and again on each opening, so it describes the run whose
// rows are about to print.
void RelatorioPrevistoRealizado::abreLinhas() {
    if (!executado()) executa();
    preencheCabecalho();
}

// Follows the same guardada_ test as executa(), so the text names the forecast actually compared.
// The creation time is converted to local time before it is shown.
QString RelatorioPrevistoRealizado::descricaoPrevisao() const {
    if (guardada_)
        return QStringLiteral("Previsão \"%1\" de %2, guardada em %3, data-base %4")
            .arg(guardada_->resumo.nome, guardada_->resumo.usuario,
                 guardada_->resumo.criadoEm.toLocalTime().toString(
                     QStringLiteral("dd/MM/yyyy hh:mm")),
                 textoData(guardada_->criterios.dataBase));
    return QStringLiteral("Previsão recalculada na data-base %1")
        .arg(textoData(recalculada_.dataBase));
}

// Requires a finished executa(): comparacao_ is null until then.
LinhasRelatorio RelatorioPrevistoRealizado::linhas() const {
    return comparacao_->linhas();
}

// Reads dias_ for the rows and comparacao_ for the accuracy, so it also requires a finished
// executa().
PlanilhaFluxo RelatorioPrevistoRealizado::planilha(const QDateTime& emissao) const {
    using Tipo = PlanilhaFluxo::Tipo;
    PlanilhaFluxo p;
    p.folha = QStringLiteral("Previsto x Realizado");
    p.colunas = {{QStringLiteral("Data"), Tipo::Data},
                 {QStringLiteral("Coluna"), Tipo::Texto},
                 {QStringLiteral("Previsto"), Tipo::Valor},
                 {QStringLiteral("Realizado"), Tipo::Valor},
                 {QStringLiteral("Diferença"), Tipo::Valor},
                 {QStringLiteral("Diferença %"), Tipo::Valor},
                 {QStringLiteral("Saldo Previsto"), Tipo::Valor},
                 {QStringLiteral("Saldo Realizado"), Tipo::Valor}};
    for (int r = 0; r < dias_.recordCount(); ++r) {
        PlanilhaFluxo::Linha l;
        // Takes as many leading fields as there are sheet columns, eight of the nine, which leaves
        // out P_USERNAME. The sheet's columns must therefore keep the field order of dias_.
        for (const QString& f : dias_.fieldNames().mid(0, p.colunas.size())) l << dias_.value(r, f);
        p.linhas << l;
    }
    auto texto = [&](const QString& nome, const QString& v) {
        p.criterios << PlanilhaFluxo::Criterio{nome, v, Tipo::Texto};
    };
    // An absent figure still gets its line, with a null value, so the criteria sheet keeps the
    // same lines from run to run.
    auto numero = [&](const QString& nome, const std::optional<Decimal>& v) {
        p.criterios << PlanilhaFluxo::Criterio{nome, talvez(v), Tipo::Valor};
    };
    texto(QStringLiteral("Relatório"), QStringLiteral("Previsto x Realizado"));
    texto(QStringLiteral("Previsão"), descricaoPrevisao());
    texto(QStringLiteral("Empresa Local"), textoEmpresaLocal(criterios_));
    texto(QStringLiteral("Empresas"),
          criterios_.filtraEmpresas()
              ? QString(criterios_.empresas).replace(u'\n', QStringLiteral(", "))
              : QStringLiteral("< Todas >"));
    p.criterios << PlanilhaFluxo::Criterio{QStringLiteral("Data Inicial"), criterios_.dataInicial,
                                           Tipo::Data};
    p.criterios << PlanilhaFluxo::Criterio{QStringLiteral("Data Final"), criterios_.dataFinal,
                                           Tipo::Data};
    if (!aviso().isEmpty()) texto(QStringLiteral("Aviso"), aviso());
    numero(QStringLiteral("Saldo Inicial Previsto"), entrada_.saldoInicialPrevisto);
    numero(QStringLiteral("Saldo Inicial Realizado"), entrada_.saldoInicialRealizado);
    for (int c = 0; c <= comparacao_->totais().size(); ++c) {
        const bool geral = c == comparacao_->totais().size();
        const TotalComparacao& t = geral ? comparacao_->geral() : comparacao_->totais()[c];
        const QString nome = geral ? QStringLiteral("geral") : nomeColuna(c);
        numero(QStringLiteral("WAPE %1").arg(nome), t.wape);
        numero(QStringLiteral("Acurácia %1").arg(nome), t.acuracia);
    }
    // The time is rebuilt from hours, minutes and seconds to drop the milliseconds: 10:02:15.480
    // is written as 10:02:15.
    const QTime hora = emissao.time();
    p.criterios << PlanilhaFluxo::Criterio{
        QStringLiteral("Emissão"),
        QDateTime(emissao.date(), QTime(hora.hour(), hora.minute(), hora.second())),
        Tipo::DataHora};
    return p;
}

// Balances become whole cents after rounding to two places, so 1234.56 is plotted as 123456. There
// is one point per compared day, holding both balances.
SerieSaldo RelatorioPrevistoRealizado::serie() const {
    SerieSaldo s;
    for (const DiaComparacao& d : comparacao_->dias()) {
        PontoSaldo p;
        p.dia = textoData(d.dia);
        p.saldoCents = d.saldoPrevisto.rounded(2).toCents();
        p.saldoRealizadoCents = d.saldoRealizado.rounded(2).toCents();
        s.pontos << p;
    }
    return s;
}

// Uses the comparison's period, so when the end was capped the title shows the capped date.
QString RelatorioPrevistoRealizado::tituloGrafico() const {
    return QStringLiteral("Saldo previsto e realizado de %1 a %2")
        .arg(textoData(criterios_.dataInicial), textoData(criterios_.dataFinal));
}

}  // namespace fluxo::cashflow
