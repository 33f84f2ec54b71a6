/*
 * Holds one run of FluxoRealizado and feeds it to the page layout, the workbook and the balance
 * chart. preparaExecucao takes the criteria and empties the stored result; executa fills it on the
 * first request, whether that comes from the layout opening its rows, from planilha or from serie,
 * and later requests get the same result until the next preparaExecucao. The row pipeline keeps no
 * data of its own and reads the result and the user name from the report that owns it.
 * preparaExecucao has to come first, because executa runs with the criteria it left behind.
 */
#include "cashflow/RelatorioRealizado.h"

#include "cashflow/LayoutComum.h"
#include "data/Replica.h"
#include "data/Rotinas.h"
#include "report/Pipeline.h"

namespace fluxo::cashflow {

using core::Decimal;

namespace {

// The companies of the run as the forecast's header shows them: ascending, each once, separated
// by commas, a list longer than 100 characters cut after the last whole code that fits.
QString textoEmpresas(const CriteriosFluxo& c) {
    if (!c.filtraEmpresas()) return QStringLiteral("< Todas >");
    QStringList t;
    for (int e : empresasDoFiltro(c)) t << QString::number(e);
    QString lista = t.join(QLatin1Char(','));
    // The cut at 97 leaves room for ",...", so the text stays within 100. With four-digit codes,
    // 21 of them take 104 characters; the first 97 hold 19 codes and a piece of the 20th, section
    // drops that last piece, and the result has 94 + 4 = 98 characters.
    if (lista.size() > 100) lista = lista.left(97).section(QLatin1Char(','), 0, -2) + ",...";
    return lista;
}

}  // namespace

// The rows the layout prints: one per day of the result, with the run's criteria on every row
// (the header's and footer's fields). Opening it runs the statements, once per run.
class RelatorioRealizado::Linhas : public report::Pipeline {
  public:
    // Runs while the report is still being constructed, so it may store the reference but not use
    // it yet.
    explicit Linhas(RelatorioRealizado& dono)
        : report::Pipeline(QStringLiteral("ppRealizado")), dono_(dono) {}

    void open() override { dono_.executa(); }
    int rowCount() const override {
        // Before the run, or after one that failed, there is no result and the layout sees no
        // rows.
        return dono_.resultado_ ? int(dono_.resultado_->dias.size()) : 0;
    }
    // The position of a name is the field number value() switches on: DATA is 0, SALDO_FINAL 8,
    // P_USERNAME 14. Inserting or moving a name means renumbering the cases.
    QStringList fieldNames() const override {
        return {"DATA",           "VALOR_RECEITA",   "VALOR_DESPESA", "VALOR_PECUARISTA",
                "VALOR_COMISSAO", "VALOR_FRETE",     "VALOR_OUTROS",  "SALDO_DIA",
                "SALDO_FINAL",    "P_EMPRESA_LOCAL", "P_EMPRESA",     "P_DATA_INICIAL",
                "P_DATA_FINAL",   "P_SALDO_INICIAL", "P_USERNAME"};
    }
    QVariant value(int row, int field) const override {
        if (!dono_.resultado_ || row < 0 || row >= rowCount()) return {};
        const ResultadoRealizado& r = *dono_.resultado_;
        const DiaRealizado& d = r.dias[row];
        const CriteriosFluxo& c = r.criterios;
        auto valor = [](const Decimal& v) { return QVariant::fromValue(v); };
        switch (field) {
            case 0:
                return d.data;
            case 1:
                return valor(d.receita);
            case 2:
                return valor(d.despesa);
            case 3:
                return valor(d.pecuarista);
            case 4:
                return valor(d.comissao);
            case 5:
                return valor(d.frete);
            case 6:
                return valor(d.outros);
            case 7:
                return valor(d.saldoDia);
            case 8:
                // Rounded on the way out; the result keeps the exact balance.
                return valor(d.saldoFinal.rounded(2));
            case 9:
                return textoEmpresaLocal(c);
            case 10:
                return textoEmpresas(c);
            case 11:
                return c.dataInicial;
            case 12:
                return c.dataFinal;
            case 13:
                return valor(r.saldoInicial.rounded(2));
            case 14:
                return dono_.usuario_;
            default:
                return {};
        }
    }

  private:
    RelatorioRealizado& dono_;
};

// linhas_ is declared before the layout member, so the rows exist when montaLayout runs.
RelatorioRealizado::RelatorioRealizado(const QDate& hoje)
    : hoje_(hoje), linhas_(std::make_unique<Linhas>(*this)), ppReportRealizado(kLayoutRealizado) {
    montaLayout();
}

// Members are destroyed in reverse order of declaration: the layout goes first, then the rows.
RelatorioRealizado::~RelatorioRealizado() = default;

report::Report& RelatorioRealizado::preparaExecucao(const CriteriosFluxo& c) {
    QString aviso;
    // A refused period throws here, before any member has changed, so the previous run and its
    // notice stay whole.
    criterios_ = FluxoRealizado(hoje_).validaPeriodo(c, &aviso);
    pedidos_ = c;
    aviso_ = aviso;
    resultado_.reset();
    usuario_.clear();
    const data::FrescorDados frescor = data::LeFrescorDados();
    const QString atraso = frescor.aviso(data::atrasoMaximoMinutos());
    if (!atraso.isEmpty() && avisa) avisa(atraso);
    dadosAte_ = frescor.linha();
    if (auto* rotulo = ppReportRealizado.findAs<report::Label>(layouts::kDadosAte)) {
        rotulo->setText(dadosAte_);
        rotulo->setVisible(!dadosAte_.isEmpty());
        // The layout is reused from run to run, so the height is set both ways: with the label at
        // 10 and 4 high, the footer is 14 with the text and 10 without.
        ppReportRealizado.pageFooter()->setHeight(
            rotulo->geometry().top() + (dadosAte_.isEmpty() ? 0 : rotulo->geometry().height()));
    }
    ppReportRealizado.setFileTitle(
        QStringLiteral("Fluxo de Caixa Realizado %1 a %2")
            .arg(criterios_.dataInicial.toString(QStringLiteral("dd-MM-yyyy")),
                 criterios_.dataFinal.toString(QStringLiteral("dd-MM-yyyy"))));
    return ppReportRealizado;
}

const ResultadoRealizado& RelatorioRealizado::executa() {
    if (resultado_) return *resultado_;
    // The result goes to a local and is stored last. If a statement throws, resultado_ stays empty
    // and the next call runs again.
    ResultadoRealizado r = FluxoRealizado(hoje_).executa(pedidos_);
    usuario_ = data::UsuarioSessao();
    resultado_ = std::move(r);
    return *resultado_;
}

PlanilhaFluxo RelatorioRealizado::planilha(const QDateTime& emissao) {
    using Tipo = PlanilhaFluxo::Tipo;
    const ResultadoRealizado& r = executa();
    PlanilhaFluxo p;
    p.folha = QStringLiteral("Fluxo de Caixa Realizado");
    for (const ColunaLayout& c : colunasRealizado())
        p.colunas << PlanilhaFluxo::Coluna{
            c.titulo, c.campo == QLatin1String("DATA") ? Tipo::Data : Tipo::Valor};
    auto valor = [](const Decimal& v) { return QVariant::fromValue(v); };
    // The cells follow the order of colunasRealizado() by position alone; a column added there
    // needs its cell here at the same place.
    for (const DiaRealizado& d : r.dias)
        p.linhas << PlanilhaFluxo::Linha{d.data,
                                         valor(d.receita),
                                         valor(d.despesa),
                                         valor(d.pecuarista),
                                         valor(d.comissao),
                                         valor(d.frete),
                                         valor(d.outros),
                                         valor(d.saldoDia),
                                         valor(d.saldoFinal.rounded(2))};

    auto texto = [&](const QString& nome, const QString& v) {
        p.criterios << PlanilhaFluxo::Criterio{nome, v, Tipo::Texto};
    };
    const CriteriosFluxo& c = r.criterios;
    texto(QStringLiteral("Relatório"), QStringLiteral("Fluxo de Caixa Realizado"));
    texto(QStringLiteral("Empresa Local"), textoEmpresaLocal(c));
    texto(QStringLiteral("Empresas"),
          textoEmpresas(c).replace(QLatin1Char(','), QStringLiteral(", ")));
    p.criterios << PlanilhaFluxo::Criterio{QStringLiteral("Data Inicial"), c.dataInicial,
                                           Tipo::Data};
    p.criterios << PlanilhaFluxo::Criterio{QStringLiteral("Data Final"), c.dataFinal, Tipo::Data};
    if (!r.aviso.isEmpty()) texto(QStringLiteral("Aviso"), r.aviso);
    texto(QStringLiteral("Usuário"), usuario_.trimmed());
    // Rebuilding the time from hour, minute and second drops the milliseconds.
    const QTime hora = emissao.time();
    p.criterios << PlanilhaFluxo::Criterio{
        QStringLiteral("Emissão"),
        QDateTime(emissao.date(), QTime(hora.hour(), hora.minute(), hora.second())),
        Tipo::DataHora};
    const QString dadosAte = QStringLiteral("Dados até");
    // The label becomes the criterion's name, so it is cut from the text, leaving "dd/mm/aaaa
    // hh:mm". On the primary the text is empty and no line is added.
    if (dadosAte_.startsWith(dadosAte)) texto(dadosAte, dadosAte_.mid(dadosAte.size()).trimmed());

    auto resumo = [&](const QString& nome, const Decimal& v) {
        p.resumo << PlanilhaFluxo::Criterio{nome, valor(v), Tipo::Valor};
    };
    resumo(QStringLiteral("Saldo inicial"), r.saldoInicial.rounded(2));
    for (const ClasseRealizado& k : r.classes) resumo(k.descricao, k.valor);
    resumo(QStringLiteral("Total realizado"), r.totalRealizado);
    resumo(QStringLiteral("Movimento das contas"), r.movimentoContas);
    resumo(QStringLiteral("Cheques emitidos a compensar"), r.chequesACompensar);
    resumo(QStringLiteral("Diferença não conciliada"), r.diferencaConciliacao);
    resumo(QStringLiteral("Saldo final"), r.totais.saldoFinal.rounded(2));
    return p;
}

SerieSaldo RelatorioRealizado::serie() {
    return SerieSaldo::dasLinhas(executa().linhas);
}

// Uses the criteria taken by preparaExecucao, with the end already capped, so the title needs no
// run.
QString RelatorioRealizado::tituloGrafico() const {
    return QStringLiteral("Saldo Realizado de %1 a %2")
        .arg(textoData(criterios_.dataInicial), textoData(criterios_.dataFinal));
}

}  // namespace fluxo::cashflow
