#include "cashflow/U_RFluxoCaixaFrigorifico.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalBlocker>

#include "access/StatementWaiter.h"
#include "cashflow/GraficoSaldo.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/RelatorioPrevistoRealizado.h"
#include "cashflow/RelatorioRealizado.h"
#include "data/Rotinas.h"
#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"
#include "platform/Resource.h"
#include "report/PageModel.h"
#include "report/Report.h"
#include "search/TF_PesquisaMultiplaSelecao.h"

namespace fluxo::cashflow {

namespace {
// An event filter given as a function (true: the event is consumed).
class FiltroEventos : public QObject {
  public:
    FiltroEventos(QObject* parent, std::function<bool(QEvent*)> fn)
        : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override { return fn_(e); }

  private:
    std::function<bool(QEvent*)> fn_;
};

// A caption left of its control: 17 high, 85 wide unless told.
QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 85) {
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 17);
    return l;
}

// A control named as the design names it, at its place in its parent.
template <typename T, typename... Args>
T* controle(QWidget* pai, const char* nome, const QRect& lugar, Args&&... args) {
    auto* c = new T(std::forward<Args>(args)..., pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(lugar);
    return c;
}

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto, int x, int y) {
    return controle<QCheckBox>(pai, nome, QRect(x, y, 300, 20), texto);
}
}  // namespace

// ---------------------------------------------------------------------------------------------

CampoData::CampoData(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate CampoData::date() const {
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void CampoData::setDate(const QDate& d) {
    setText(d.toString(QStringLiteral("dd/MM/yyyy")));
}

QDate CampoData::lerDate(const QString& campo) const {
    return lerData(text(), campo);
}

void CampoData::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    emit exited();
}

GrupoOpcoes::GrupoOpcoes(const QStringList& itens, int colunas, QWidget* parent)
    : QWidget(parent), grupo_(new QButtonGroup(this)) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], this);
        grupo_->addButton(b, i);
        g->addWidget(b, i / colunas, i % colunas);
    }
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int) { emit clicked(); });
}

int GrupoOpcoes::itemIndex() const {
    return grupo_->checkedId();
}
void GrupoOpcoes::setItemIndex(int i) {
    if (auto* b = grupo_->button(i)) b->setChecked(true);
}
QRadioButton* GrupoOpcoes::botao(int i) const {
    return qobject_cast<QRadioButton*>(grupo_->button(i));
}

// ---------------------------------------------------------------------------------------------

TF_RFluxoCaixaFrigorifico::TF_RFluxoCaixaFrigorifico(QWidget* parent)
    : TF_Print_Form5(parent), relatorio_(std::make_unique<RelatorioFluxoCaixa>()) {
    setObjectName(QStringLiteral("F_RFluxoCaixaFrigorifico"));
    setWindowTitle(QStringLiteral("Relatório Fluxo de Caixa"));
    setClientSize(598, 475);
    // The window's own captions are Portuguese only; a switch of language changes the
    // toolbar's texts and leaves the caption as it is (not the base's "Relatorio").
    traducao().add(QString(), "windowTitle", {windowTitle()});
    anexaTraducao();

    // The controls sit in the client area under the toolbar strip (37 high), at the places
    // the design gives them.
    QWidget* const area = clientArea();
    montaEmpresaLocal(area);
    montaEmpresas(area);
    montaPeriodo(area);
    montaSaldoInicial(area);
    montaOpcoesDeImpressao(area);
    montaEscolhaRelatorio();
    defineOrdemTab();
    instalaFiltroMemo();
    defineSaidas();
    montaGuardarPrevisao();

    // FormCreate
    relatorio_->instrucao(QStringLiteral("Q_Relatorio")).close();
}

void TF_RFluxoCaixaFrigorifico::montaGuardarPrevisao() {
    // After the toolbar's last item, so that every button keeps its place; wider than the
    // others for its caption.
    B_GuardarPrevisao =
        addToolButton(QStringLiteral("B_GuardarPrevisao"), QStringLiteral("&Guardar previsão"),
                      QStringLiteral("Guardar o último relatório sintético como "
                                     "previsão"),
                      QStringLiteral("detalhes.png"));
    B_GuardarPrevisao->setFixedSize(110, 26);
    traducao().add(QStringLiteral("B_GuardarPrevisao"), "text",
                   {QStringLiteral("&Guardar previsão"), QStringLiteral("&Guardar previsión"),
                    QStringLiteral("Save &forecast")});
    anexaTraducao();
    bindClick(B_GuardarPrevisao, [this] { GuardarPrevisaoClick(); });
    pedeNomePrevisao = [this](QString& nome) {
        bool ok = false;
        const QString texto =
            QInputDialog::getText(this, QStringLiteral("Guardar previsão"),
                                  QStringLiteral("Nome da previsão (até %1 caracteres):")
                                      .arg(PrevisaoGuardada::kTamanhoNome),
                                  QLineEdit::Normal, nome, &ok);
        if (ok) nome = texto;
        return ok;
    };
}

void TF_RFluxoCaixaFrigorifico::GuardarPrevisaoClick() {
    if (!ultimaSintetica_)
        throw ErroCriterio(QStringLiteral(
            "Visualize ou imprima o relatório sintético antes de guardar a previsão."));
    QString nome = nomePrevisao_;
    if (!pedeNomePrevisao(nome)) return;
    nomePrevisao_ = nome;  // kept until it is stored
    PrevisaoGuardada::Guardada g;
    {
        platform::BusyCursor ocupado;
        g = PrevisaoGuardada().guarda(nome, ultimaSintetica_->criterios, ultimaSintetica_->linhas);
    }
    nomePrevisao_.clear();
    mensagem(this, QMessageBox::Information, windowTitle(),
             QStringLiteral("Previsão \"%1\" guardada: %2 linhas.").arg(nome).arg(g.linhas),
             QMessageBox::Ok);
}

void TF_RFluxoCaixaFrigorifico::montaEmpresaLocal(QWidget* area) {
    rotulo(area, QStringLiteral("Empresa Local"), 20, 13);
    cmbEmpresaLocal = controle<QComboBox>(area, "DBLookupComboBox2", QRect(110, 10, 380, 22));
}

void TF_RFluxoCaixaFrigorifico::montaEmpresas(QWidget* area) {
    rotulo(area, QStringLiteral("Empresa"), 20, 41);
    edtEmpresa = controle<QPlainTextEdit>(area, "edtEmpresa", QRect(110, 38, 73, 59));
    edtEmpresa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtEmpresa->setTabChangesFocus(true);

    btnEmpresa = controle<QToolButton>(area, "btnEmpresa", QRect(186, 38, 24, 22));
    btnEmpresa->setAutoRaise(true);
    btnEmpresa->setText(QStringLiteral("…"));  // shown when the picture is missing
    btnEmpresa->setIcon(QIcon(QStringLiteral(":/forms/localizar.png")));
    btnEmpresa->setToolTip(QStringLiteral("Pesquisar empresas (F5)"));
    btnEmpresa->setFocusPolicy(Qt::NoFocus);
    connect(btnEmpresa, &QToolButton::clicked, this,
            [this] { platform::guard(btnEmpresa, [this] { btnEmpresaClick(); }); });

    lblCaptionEmpresa = controle<QLabel>(area, "lblCaptionEmpresa", QRect(216, 41, 200, 17),
                                         QStringLiteral("< Todas >"));
    QFont negrito = lblCaptionEmpresa->font();
    negrito.setBold(true);
    lblCaptionEmpresa->setFont(negrito);
    lblCaptionEmpresa->setStyleSheet(QStringLiteral("color: navy"));

    lblNomesEmpresas = controle<QLabel>(area, "lblNomesEmpresas", QRect(216, 60, 370, 37));
    lblNomesEmpresas->setWordWrap(true);
    lblNomesEmpresas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNomesEmpresas->setStyleSheet(QStringLiteral("color: navy"));
}

void TF_RFluxoCaixaFrigorifico::montaPeriodo(QWidget* area) {
    rotulo(area, QStringLiteral("Período"), 20, 108);
    edtDataInicial = controle<CampoData>(area, "AdrockDateTimeEdit3", QRect(110, 105, 90, 22));
    edtDataFinal = controle<CampoData>(area, "AdrockDateTimeEdit2", QRect(208, 105, 90, 22));
    rotulo(area, QStringLiteral("Data Base"), 20, 135);
    edtDataBase = controle<CampoData>(area, "AdrockDateTimeEdit1", QRect(110, 132, 90, 22));
    connect(edtDataBase, &CampoData::exited, this,
            [this] { platform::guard(edtDataBase, [this] { edtDataBaseExit(); }); });
}

void TF_RFluxoCaixaFrigorifico::montaSaldoInicial(QWidget* area) {
    rotulo(area, QStringLiteral("Saldo Inicial"), 20, 162);
    edtSaldoInicial = controle<forms::TNumEdit>(area, "NumEdit1", QRect(110, 159, 120, 22));
    edtSaldoInicial->setDecimals(2);
    edtSaldoInicial->setShowSeparator(true);
    edtSaldoInicial->setAlignment(Qt::AlignRight);
    edtSaldoInicial->setValue(core::Decimal());

    // Two notes share the place beside the field; neither shows at first.
    auto nota = [area](const char* nome, const QString& texto, const char* cor) {
        auto* l = controle<QLabel>(area, nome, QRect(238, 162, 300, 17), texto);
        l->setStyleSheet(QStringLiteral("color: ") + QLatin1String(cor));
        l->hide();
        return l;
    };
    lblSaldoDesatualizado =
        nota("lblSaldoDesatualizado",
             QStringLiteral("desatualizado: será buscado de novo ao emitir"), "maroon");
    lblBuscandoSaldo =
        nota("lblBuscandoSaldo", QStringLiteral("buscando saldo das contas…"), "navy");

    // A change of the criteria the fetched balance depends on shows it stale at once.
    connect(cmbEmpresaLocal, &QComboBox::currentIndexChanged, this,
            [this] { mostraSaldoDesatualizado(); });
    for (CampoData* c : {edtDataBase, edtDataFinal, edtDataInicial})
        connect(c, &QLineEdit::textChanged, this, [this] { mostraSaldoDesatualizado(); });
    connect(edtSaldoInicial, &forms::TNumEdit::exited, this,
            [this] { mostraSaldoDesatualizado(); });
}

void TF_RFluxoCaixaFrigorifico::montaOpcoesDeImpressao(QWidget* area) {
    gbOpcaoDeImpressao = controle<QGroupBox>(area, "gbOpcaoDeImpressao", QRect(20, 191, 482, 225),
                                             QStringLiteral("Opções de Impressão"));
    gbOpcaoDeImpressao->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold }"));
    // Three strips one under the other, in the window's own (not bold) font; rgFormatoClick
    // hides the ordering's and moves the third up for the synthetic format.
    const QFont normal = font();
    auto painel = [&](const char* nome, int y, int altura) {
        auto* p = controle<QWidget>(gbOpcaoDeImpressao, nome, QRect(2, y, 478, altura));
        p->setFont(normal);
        return p;
    };

    pnlFormato = painel("Panel1", 18, 31);
    rotulo(pnlFormato, QStringLiteral("Formato"), 8, 7, 70);
    rgFormato = controle<GrupoOpcoes>(
        pnlFormato, "rgFormato", QRect(88, 3, 260, 25),
        QStringList{QStringLiteral("Sintético"), QStringLiteral("Analítico")}, 2);
    rgFormato->setItemIndex(0);
    connect(rgFormato, &GrupoOpcoes::clicked, this,
            [this] { platform::guard(rgFormato, [this] { rgFormatoClick(); }); });

    pnlOrdenacao = painel("Panel2", 49, 25);
    rotulo(pnlOrdenacao, QStringLiteral("Ordenação"), 8, 4, 70);
    rgOrdenacao =
        controle<GrupoOpcoes>(pnlOrdenacao, "rgOrdenacao", QRect(88, 0, 380, 25),
                              QStringList{QStringLiteral("Documento"), QStringLiteral("Entidade"),
                                          QStringLiteral("Data, Entidade")},
                              3);
    rgOrdenacao->setItemIndex(0);

    pnlOpcoes = painel("Panel3", 74, 152);
    CheckGrupoFinanceiro = caixa(pnlOpcoes, "CheckGrupoFinanceiro",
                                 QStringLiteral("Imprimir Resumo por Grupo Financeiro"), 8, 4);
    cbIncluirValoresVencidos =
        caixa(pnlOpcoes, "cbIncluirValoresVencidos",
              QStringLiteral("Incluir valores vencidos no saldo atual"), 8, 26);
    bvPrevisoes = controle<QGroupBox>(pnlOpcoes, "bvPrevisoes", QRect(8, 50, 300, 96),
                                      QStringLiteral("Previsões"));
    cbComprasSuprimentos =
        caixa(bvPrevisoes, "cbComprasSuprimentos", QStringLiteral("Compras Suprimentos"), 10, 18);
    cbComprasGado = caixa(bvPrevisoes, "cbComprasGado", QStringLiteral("Compras Gado"), 10, 37);
    cbPrevisoesComissao =
        caixa(bvPrevisoes, "cbPrevisoesComissao", QStringLiteral("Comissões"), 10, 56);
    cbPrevisoesFrete = caixa(bvPrevisoes, "cbPrevisoesFrete", QStringLiteral("Fretes"), 10, 75);
}

void TF_RFluxoCaixaFrigorifico::montaEscolhaRelatorio() {
    // In the format's strip, right of its two buttons, so that no control moves; a list, so
    // that more reports can join it.
    cmbRelatorio = controle<QComboBox>(pnlFormato, "cmbRelatorio", QRect(352, 4, 122, 22));
    cmbRelatorio->addItem(QStringLiteral("Previsto"));
    cmbRelatorio->addItem(QStringLiteral("Realizado"));
    cmbRelatorio->addItem(QStringLiteral("Previsto x Realizado"));
    cmbRelatorio->setToolTip(
        QStringLiteral("Relatório: o fluxo previsto, o realizado (o que entrou e saiu de fato) "
                       "ou uma previsão comparada ao realizado"));
    // Closed, it shows its longest item whole: as wide as the style asks for that item in the
    // strip's font (the fonts differ from one platform to the next), never narrower than the
    // design's. When that passes the strip's end, the strip and the group box grow to the right,
    // where the window has room; nothing else moves.
    cmbRelatorio->resize(std::max(cmbRelatorio->width(), cmbRelatorio->sizeHint().width()),
                         cmbRelatorio->height());
    const int margem = 4;
    const int falta = cmbRelatorio->x() + cmbRelatorio->width() + margem - pnlFormato->width();
    if (falta > 0) {
        gbOpcaoDeImpressao->resize(gbOpcaoDeImpressao->width() + falta,
                                   gbOpcaoDeImpressao->height());
        for (QWidget* faixa : {pnlFormato, pnlOrdenacao, pnlOpcoes})
            faixa->resize(faixa->width() + falta, faixa->height());
    }
    connect(cmbRelatorio, &QComboBox::currentIndexChanged, this,
            [this] { platform::guard(cmbRelatorio, [this] { cmbRelatorioChange(); }); });

    // The forecast to compare, on the base date's line right of it, where nothing stands; it
    // shows only while the comparison is chosen.
    QWidget* const area = clientArea();
    lblPrevisao = rotulo(area, QStringLiteral("Previsão"), 216, 135, 58);
    lblPrevisao->setObjectName(QStringLiteral("lblPrevisao"));
    cmbPrevisao = controle<QComboBox>(area, "cmbPrevisao", QRect(276, 132, 312, 22));
    cmbPrevisao->addItem(QStringLiteral("(recalcular na Data Base)"), qlonglong(0));
    cmbPrevisao->setItemData(
        0,
        QStringLiteral(
            "A previsão recalculada na Data Base, sobre o período e os critérios da janela"),
        Qt::ToolTipRole);
    cmbPrevisao->setToolTip(QStringLiteral("A previsão a comparar com o realizado"));
    lblPrevisao->setBuddy(cmbPrevisao);
    lblPrevisao->hide();
    cmbPrevisao->hide();
    connect(cmbPrevisao, &QComboBox::currentIndexChanged, this,
            [this] { platform::guard(cmbPrevisao, [this] { habilitaCriterios(); }); });
}

void TF_RFluxoCaixaFrigorifico::cmbRelatorioChange() {
    // The stored forecasts as they are now (another user may have stored one meanwhile).
    if (previstoRealizadoEscolhido()) listaPrevisoes();
    habilitaCriterios();
}

void TF_RFluxoCaixaFrigorifico::habilitaCriterios() {
    // The realized report reads the period, the local company and the companies only: its
    // opening balance is the accounts', and it has no base date, overdue values nor forecasts.
    // The forecast against it recomputed at "Data Base" reads the forecast's criteria too, but
    // no format; a stored one brings all of its own. The controls keep what they hold for the
    // next run that reads them.
    const int item = cmbRelatorio->currentIndex();
    const bool previsto = item == kPrevisto;
    const bool comparacao = item == kPrevistoRealizado;
    const bool guardada = previsaoGuardadaEscolhida();
    lblPrevisao->setVisible(comparacao);
    cmbPrevisao->setVisible(comparacao);
    for (QWidget* c : std::initializer_list<QWidget*>{rgFormato, pnlOrdenacao})
        c->setEnabled(previsto);
    for (QWidget* c : std::initializer_list<QWidget*>{edtDataBase, edtSaldoInicial,
                                                      cbIncluirValoresVencidos, bvPrevisoes})
        c->setEnabled(previsto || (comparacao && !guardada));
    for (QWidget* c : std::initializer_list<QWidget*>{cmbEmpresaLocal, edtEmpresa, btnEmpresa,
                                                      edtDataInicial, edtDataFinal})
        c->setEnabled(!guardada);
    CheckGrupoFinanceiro->setEnabled(previsto && rgFormato->itemIndex() == 1);
}

void TF_RFluxoCaixaFrigorifico::listaPrevisoes() {
    const qlonglong escolhida = cmbPrevisao->currentData().toLongLong();
    QList<ResumoPrevisao> previsoes;
    {
        platform::BusyCursor ocupado;
        previsoes = PrevisaoGuardada().lista();
    }
    const QSignalBlocker bloqueio(cmbPrevisao);
    while (cmbPrevisao->count() > 1) cmbPrevisao->removeItem(1);
    const QString dia = QStringLiteral("dd/MM/yyyy");
    for (const ResumoPrevisao& p : previsoes) {
        const int i = cmbPrevisao->count();
        cmbPrevisao->addItem(
            QStringLiteral("%1 — %2 — %3")
                .arg(p.nome, p.usuario,
                     p.criadoEm.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))),
            qlonglong(p.id));
        cmbPrevisao->setItemData(i, p.nome, kNomePrevisao);
        cmbPrevisao->setItemData(i,
                                 QStringLiteral("Período da previsão: %1 a %2")
                                     .arg(p.dataInicial.toString(dia), p.dataFinal.toString(dia)),
                                 Qt::ToolTipRole);
    }
    cmbPrevisao->setCurrentIndex(std::max(0, cmbPrevisao->findData(escolhida)));
}

void TF_RFluxoCaixaFrigorifico::defineOrdemTab() {
    // The criteria top to bottom, then the options.
    QWidget* ordem[] = {cmbEmpresaLocal,
                        edtEmpresa,
                        edtDataInicial,
                        edtDataFinal,
                        edtDataBase,
                        cmbPrevisao,
                        edtSaldoInicial,
                        rgFormato->botao(0),
                        rgFormato->botao(1),
                        cmbRelatorio,
                        rgOrdenacao->botao(0),
                        rgOrdenacao->botao(1),
                        rgOrdenacao->botao(2),
                        CheckGrupoFinanceiro,
                        cbIncluirValoresVencidos,
                        cbComprasSuprimentos,
                        cbComprasGado,
                        cbPrevisoesComissao,
                        cbPrevisoesFrete};
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
}

void TF_RFluxoCaixaFrigorifico::instalaFiltroMemo() {
    // The memo: F5 searches, leaving it writes the company list.
    filtroMemo_ = new FiltroEventos(edtEmpresa, [this](QEvent* e) {
        if (e->type() == QEvent::KeyPress) {
            bool consumido = false;
            platform::guard(edtEmpresa, [&] {
                const int tecla = static_cast<QKeyEvent*>(e)->key();
                consumido = tecla == Qt::Key_F5;
                edtEmpresaKeyDown(tecla);
            });
            return consumido;
        }
        if (e->type() == QEvent::FocusOut)
            platform::guard(edtEmpresa, [this] { edtEmpresaExit(); });
        return false;
    });
    edtEmpresa->installEventFilter(filtroMemo_);
}

void TF_RFluxoCaixaFrigorifico::defineSaidas() {
    relatorio_->avisa = [this](const QString& aviso) {
        mensagem(this, QMessageBox::Warning, windowTitle(), aviso, QMessageBox::Ok);
    };
    visualizaLayout = [this](QObject*, report::Report& r) {
        forms::TF_Preview preview;
        if (previstoRealizado_ && &r == &previstoRealizado_->report()) {
            // the comparison's workbook and its two balances, from the run its layout made
            RelatorioPrevistoRealizado& pr = *previstoRealizado_;
            preview.exportaPlanilha = [&pr](const QString& arquivo) {
                if (!pr.executado()) pr.executa();
                escrevePlanilha(pr.planilha(), arquivo);
            };
            preview.mostraGrafico = [&pr](QWidget* sobre) {
                if (!pr.executado()) pr.executa();
                auto* janela = new JanelaGrafico(pr.serie(), pr.tituloGrafico(), sobre);
                janela->setAttribute(Qt::WA_DeleteOnClose);
                janela->show();
            };
            preview.Execute(&r);
            return;
        }
        if (realizado_ && &r == &realizado_->report()) {
            // the realized run's own workbook and chart, from the result its layout read
            RelatorioRealizado& rr = *realizado_;
            preview.exportaPlanilha = [&rr](const QString& arquivo) {
                escrevePlanilha(rr.planilha(), arquivo);
            };
            preview.mostraGrafico = [&rr](QWidget* sobre) {
                auto* janela = new JanelaGrafico(rr.serie(), rr.tituloGrafico(), sobre);
                janela->setAttribute(Qt::WA_DeleteOnClose);
                janela->show();
            };
            preview.Execute(&r);
            return;
        }
        preview.exportaPlanilha = [this](const QString& arquivo) { exportaPlanilha(arquivo); };
        preview.mostraGrafico = [this](QWidget* sobre) { abreGrafico(sobre); };
        if (relatorio_->layoutEscolhido() != Layout::ppReport3)
            preview.detalhaPonto = [this](QWidget* sobre, const report::Page& pagina,
                                          QPointF ponto) { detalhaPonto(sobre, pagina, ponto); };
        preview.Execute(&r);
    };
    imprimeLayout = [](report::Report& r) { r.print(); };
    // Both toolbar buttons run the report through the base's run guard.
    EventoVisualizaFilho = [this](QObject* sender) { Impressao(sender); };
    EventoImprimeFilho = [this](QObject* sender) { Impressao(sender); };
    pesquisaEmpresas = [this](const QString& sql, QStringList& escolhidos) {
        search::TF_PesquisaMultiplaSelecao dialogo(this);
        std::unique_ptr<QStringList> lista(dialogo.Open(sql, 1, 2, 3, QString()));
        if (!lista) return false;
        escolhidos = *lista;
        return true;
    };
}

TF_RFluxoCaixaFrigorifico::~TF_RFluxoCaixaFrigorifico() {
    // The memo may lose the focus while the widgets are torn down: its exit must not run then.
    delete filtroMemo_;
}

void TF_RFluxoCaixaFrigorifico::FormShow(QObject* sender) {
    TF_Print_Form5::FormShow(sender);
    const QDate hoje = QDate::currentDate();
    edtDataInicial->setDate(hoje);
    edtDataFinal->setDate(hoje.addDays(30));
    edtDataBase->setDate(hoje);

    access::Query& q = relatorio_->instrucao(QStringLiteral("Q_EmpresaLocal"));
    q.close();
    q.open();
    cmbEmpresaLocal->clear();
    for (int r = 0; r < q.recordCount(); ++r)
        cmbEmpresaLocal->addItem(q.cell(r, q.fieldIndex("razao_social")).asString(),
                                 int(q.cell(r, q.fieldIndex("codigo_empresa")).asInteger()));
    const int atual = data::EmpresaCorrente().toInt();
    cmbEmpresaLocal->setCurrentIndex(cmbEmpresaLocal->findData(atual));

    CheckGrupoFinanceiro->setEnabled(false);
    rgFormatoClick();
    cmbRelatorioChange();
}

void TF_RFluxoCaixaFrigorifico::rgFormatoClick() {
    const int alturaOrdenacao = pnlOrdenacao->height();
    if (rgFormato->itemIndex() != 0) {
        pnlOrdenacao->show();
        rgOrdenacao->setItemIndex(0);
        gbOpcaoDeImpressao->resize(gbOpcaoDeImpressao->width(), 225);
        pnlOpcoes->move(pnlOpcoes->x(), pnlOrdenacao->y() + alturaOrdenacao);
        setClientSize(width(), 475);
        CheckGrupoFinanceiro->setEnabled(true);
        CheckGrupoFinanceiro->setChecked(false);
    } else {
        pnlOrdenacao->hide();
        gbOpcaoDeImpressao->resize(gbOpcaoDeImpressao->width(), 225 - alturaOrdenacao);
        pnlOpcoes->move(pnlOpcoes->x(), pnlOrdenacao->y());
        setClientSize(width(), 475 - alturaOrdenacao);
        CheckGrupoFinanceiro->setChecked(false);
        CheckGrupoFinanceiro->setEnabled(false);
    }
}

void TF_RFluxoCaixaFrigorifico::GravaListaEmpresas() {
    cashflow::GravaListaEmpresas(edtEmpresa->toPlainText());
}

void TF_RFluxoCaixaFrigorifico::edtEmpresaExit() {
    try {
        GravaListaEmpresas();
    } catch (...) {
        mostraNomesEmpresas();
        throw;
    }
    mostraNomesEmpresas();
    lblCaptionEmpresa->setText(
        edtEmpresa->toPlainText().trimmed().isEmpty() ? QStringLiteral("<Todas>") : QString());
}

void TF_RFluxoCaixaFrigorifico::edtEmpresaKeyDown(int key) {
    // F5, with any modifier, searches; every other key is the memo's.
    if (key == Qt::Key_F5) btnEmpresaClick();
}

void TF_RFluxoCaixaFrigorifico::btnEmpresaClick() {
    GravaListaEmpresas();
    edtEmpresa->setFocus();
    QStringList escolhidos;
    if (!pesquisaEmpresas(platform::readResource(QStringLiteral(":/cashflow/PesquisaEmpresa.sql")),
                          escolhidos))
        return;
    for (const QString& codigo : escolhidos) edtEmpresa->appendPlainText(codigo);
    edtEmpresaExit();
}

void TF_RFluxoCaixaFrigorifico::edtDataBaseExit() {
    BuscaSaldo();
}

void TF_RFluxoCaixaFrigorifico::BuscaSaldo() {
    buscaSaldo(criterios());
}

void TF_RFluxoCaixaFrigorifico::mostraNomesEmpresas() {
    const QStringList nomes = nomesDasEmpresas(edtEmpresa->toPlainText());
    lblNomesEmpresas->setText(nomes.join(QStringLiteral("; ")));
    lblNomesEmpresas->setToolTip(nomes.join(QLatin1Char('\n')));
}

namespace {

// Swallows the user's input (keys, clicks, wheel) while it lives: the window repaints during a
// fetch, but its criteria do not change under it nor does a second fetch or a run start.
class SemEntrada : public QObject {
  public:
    SemEntrada() { qApp->installEventFilter(this); }
    ~SemEntrada() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

core::Decimal TF_RFluxoCaixaFrigorifico::buscaSaldo(const CriteriosFluxo& c) {
    // The fetch can take a while on a large group: the note says so beside the field, and the
    // window repaints while the server works.
    lblSaldoDesatualizado->hide();
    lblBuscandoSaldo->show();
    struct Limpa {
        TF_RFluxoCaixaFrigorifico* w;
        ~Limpa() {
            w->lblBuscandoSaldo->hide();
            w->lblSaldoDesatualizado->setVisible(w->saldoDesatualizado());
        }
    } limpa{this};
    core::Decimal saldo;
    {
        const SemEntrada semEntrada;
        const access::StatementWaiter espera;
        saldo = relatorio_->BuscaSaldo(c);
    }
    edtSaldoInicial->setValue(saldo);
    saldoBuscado_ = SaldoBuscado{c.empresaLocal, c.dataBase, c.dataInicial, c.dataFinal, saldo};
    mostraSaldoDesatualizado();
    return saldo;
}

bool TF_RFluxoCaixaFrigorifico::saldoDesatualizado() const {
    // For the label, while the user types: an incomplete date reads as none.
    return saldoBuscado_ && saldoBuscado_->desatualizadoPara(
                                cmbEmpresaLocal->currentData().toInt(), edtDataBase->date(),
                                edtDataInicial->date(), edtDataFinal->date(), saldoInicial());
}

void TF_RFluxoCaixaFrigorifico::mostraSaldoDesatualizado() {
    // A value typed over the fetched one is the user's: kept as typed from then on.
    if (saldoBuscado_ && saldoInicial() != saldoBuscado_->valor) saldoBuscado_.reset();
    lblSaldoDesatualizado->setVisible(saldoDesatualizado());
}

void TF_RFluxoCaixaFrigorifico::exportaPlanilha(const QString& arquivo) {
    exportaPlanilha(*relatorio_, arquivo);
}

void TF_RFluxoCaixaFrigorifico::exportaPlanilha(RelatorioFluxoCaixa& execucao,
                                                const QString& arquivo) {
    escrevePlanilha(planilhaDoRelatorio(execucao), arquivo);
}

void TF_RFluxoCaixaFrigorifico::abreGrafico(QWidget* sobre) {
    const CriteriosFluxo& c = relatorio_->criterios();
    abreGrafico(*relatorio_, sobre, tituloGrafico(c.dataInicial, c.dataFinal));
}

void TF_RFluxoCaixaFrigorifico::abreGrafico(RelatorioFluxoCaixa& relatorio, QWidget* sobre,
                                            const QString& titulo) {
    auto* janela = new JanelaGrafico(SerieSaldo::dasLinhas(relatorio.linhas()), titulo, sobre);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
}

void TF_RFluxoCaixaFrigorifico::detalhaPonto(QWidget* sobre, const report::Page& pagina,
                                             QPointF ponto) {
    // The day field of the detail line whose row holds the point (a row is 4.5 mm, the field
    // 0.5 mm below its top).
    for (const report::PageItem* it : pagina.findAll(QStringLiteral("DATA"))) {
        if (!it->band.startsWith(QLatin1String("ppDetailBand"))) continue;
        if (ponto.y() >= it->rect.top() - 0.5 && ponto.y() < it->rect.bottom() + 0.4) {
            abreDetalhe(sobre, it->text);
            return;
        }
    }
}

void TF_RFluxoCaixaFrigorifico::abreDetalhe(QWidget* sobre, const QString& linha) {
    // the criteria of the run on screen
    const std::optional<CriteriosFluxo> c = relatorio_->criteriosDetalhe(linha);
    if (!c) return;
    RelatorioFluxoCaixa detalhe;
    report::Report* layout = nullptr;
    {
        platform::BusyCursor ocupado;
        layout = &detalhe.preparaDetalhe(*c, linha);
    }
    layout->setDeviceType(QStringLiteral("Screen"));
    forms::TF_Preview preview(sobre);
    preview.setWindowTitle(QStringLiteral("Visualização - %1").arg(linha));
    // The same export and chart as the run's preview, over the drill-down's lines.
    preview.exportaPlanilha = [&detalhe](const QString& arquivo) {
        exportaPlanilha(detalhe, arquivo);
    };
    preview.mostraGrafico = [&detalhe, linha](QWidget* janela) {
        abreGrafico(detalhe, janela, QStringLiteral("Saldo Atual - %1").arg(linha));
    };
    preview.Execute(layout);
    detalhe.terminaExecucao();
}

core::Decimal TF_RFluxoCaixaFrigorifico::saldoInicial() const {
    return edtSaldoInicial->Value();
}

CriteriosFluxo TF_RFluxoCaixaFrigorifico::criterios() const {
    CriteriosFluxo c;
    c.empresaLocal = cmbEmpresaLocal->currentData().toInt();
    c.empresas = edtEmpresa->toPlainText();
    c.dataInicial = edtDataInicial->lerDate(QStringLiteral("Data inicial do período"));
    c.dataFinal = edtDataFinal->lerDate(QStringLiteral("Data final do período"));
    c.dataBase = edtDataBase->lerDate(QStringLiteral("Data base"));
    c.saldoInicial = saldoInicial();
    c.formato = rgFormato->itemIndex() == 1 ? Formato::Analitico : Formato::Sintetico;
    c.ordenacao = ordenacaoDoIndice(rgOrdenacao->itemIndex());
    c.resumoGrupoFinanceiro =
        CheckGrupoFinanceiro->isChecked() && CheckGrupoFinanceiro->isEnabled();
    c.incluiVencidos = cbIncluirValoresVencidos->isChecked();
    c.previsaoCompras = cbComprasSuprimentos->isChecked();
    c.previsaoGado = cbComprasGado->isChecked();
    c.previsaoComissao = cbPrevisoesComissao->isChecked();
    c.previsaoFrete = cbPrevisoesFrete->isChecked();
    return c;
}

void TF_RFluxoCaixaFrigorifico::impressaoRealizado(QObject* sender) {
    CriteriosFluxo c;
    c.empresaLocal = cmbEmpresaLocal->currentData().toInt();
    c.empresas = edtEmpresa->toPlainText();
    c.dataInicial = edtDataInicial->lerDate(QStringLiteral("Data inicial do período"));
    c.dataFinal = edtDataFinal->lerDate(QStringLiteral("Data final do período"));
    // A new run for each: its criteria, checked before any statement (the period's refusals
    // come as messages), are the run's from the first statement to the last.
    auto execucao = std::make_unique<RelatorioRealizado>(QDate::currentDate());
    execucao->avisa = relatorio_->avisa;
    report::Report* layout = nullptr;
    {
        platform::BusyCursor ocupado;
        layout = &execucao->preparaExecucao(c);
    }
    realizado_ = std::move(execucao);
    ultimaSintetica_.reset();  // the last run is no synthetic one
    emite(sender, *layout);
}

void TF_RFluxoCaixaFrigorifico::impressaoPrevistoRealizado(QObject* sender) {
    // A new run for each, prepared before any statement of it: the stored forecast's refusals
    // (beyond the user's grants, gone from the list) and the recomputed one's (its base date
    // not before the period's end, after today, the period) come as messages, and the controls
    // keep what was typed.
    auto execucao = std::make_unique<RelatorioPrevistoRealizado>(QDate::currentDate());
    if (previsaoGuardadaEscolhida()) {
        const QString nome = cmbPrevisao->currentData(kNomePrevisao).toString();
        const qint64 id = cmbPrevisao->currentData().toLongLong();
        platform::BusyCursor ocupado;
        execucao->preparaGuardada(nome, QDate(), QDate(), id);
    } else {
        mostraSaldoDesatualizado();
        CriteriosFluxo c = criterios();
        c.formato = Formato::Sintetico;
        c.resumoGrupoFinanceiro = false;
        RelatorioPrevistoRealizado::validaRecalculada(c, QDate::currentDate());
        // a balance fetched for other criteria is fetched again for these, as for the forecast
        if (saldoBuscado_ &&
            saldoBuscado_->desatualizadoPara(c.empresaLocal, c.dataBase, c.dataInicial, c.dataFinal,
                                             c.saldoInicial))
            c.saldoInicial = buscaSaldo(c);
        execucao->preparaRecalculada(c);
    }
    previstoRealizado_ = std::move(execucao);
    ultimaSintetica_.reset();  // the last run is no synthetic one
    emite(sender, previstoRealizado_->report());
}

void TF_RFluxoCaixaFrigorifico::emite(QObject* sender, report::Report& layout) {
    if (sender == B_Visualiza) {
        layout.setDeviceType(QStringLiteral("Screen"));
        visualizaLayout(sender, layout);
    } else {
        layout.setDeviceType(QStringLiteral("Printer"));
        imprimeLayout(layout);
    }
}

void TF_RFluxoCaixaFrigorifico::Impressao(QObject* sender) {
    // The controls hold criteria only while the window shows them (the defaults go in when it
    // is shown): a window that is not showing starts no run, and so no statement of it opens.
    if (!isVisible()) return;
    if (realizadoEscolhido()) {
        impressaoRealizado(sender);
        return;
    }
    if (previstoRealizadoEscolhido()) {
        impressaoPrevistoRealizado(sender);
        return;
    }
    mostraSaldoDesatualizado();
    // The run's criteria: dates typed incompletely and a reversed period are refused before
    // any statement runs.
    CriteriosFluxo c = criterios();
    validaCriterios(c);
    // A balance fetched for other criteria is fetched again for these.
    if (saldoBuscado_ && saldoBuscado_->desatualizadoPara(c.empresaLocal, c.dataBase, c.dataInicial,
                                                          c.dataFinal, c.saldoInicial))
        c.saldoInicial = buscaSaldo(c);
    report::Report* layout = nullptr;
    ultimaSintetica_.reset();
    {
        platform::BusyCursor ocupado;
        layout = &relatorio_->preparaExecucao(c);
    }
    emite(sender, *layout);
    // The synthetic run's lines for "Guardar previsão", from the statement the layout read
    // (not run again: a run cancelled before its statement finished leaves none).
    if (relatorio_->layoutEscolhido() != Layout::ppReport3 &&
        relatorio_->instrucao(QStringLiteral("Q_Relatorio")).isActive())
        ultimaSintetica_ =
            ExecucaoSintetica{c, PrevisaoGuardada::linhasSinteticas(relatorio_->linhas())};
    relatorio_->terminaExecucao();
}

}  // namespace fluxo::cashflow
