#include "cashflow/U_RFluxoCaixaFrigorifico.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

#include "access/StatementWaiter.h"
#include "cashflow/GraficoSaldo.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/RelatorioFluxoCaixa.h"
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

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 85) {
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 17);
    return l;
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

    // The controls sit in the client area under the toolbar strip (37 high).
    QWidget* const area = clientArea();
    rotulo(area, QStringLiteral("Empresa Local"), 20, 13);
    DBLookupComboBox2 = new QComboBox(area);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setGeometry(110, 10, 380, 22);

    rotulo(area, QStringLiteral("Empresa"), 20, 41);
    edtEmpresa = new QPlainTextEdit(area);
    edtEmpresa->setObjectName(QStringLiteral("edtEmpresa"));
    edtEmpresa->setGeometry(110, 38, 73, 59);
    edtEmpresa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtEmpresa->setTabChangesFocus(true);
    btnEmpresa = new QToolButton(area);
    btnEmpresa->setObjectName(QStringLiteral("btnEmpresa"));
    btnEmpresa->setGeometry(186, 38, 24, 22);
    btnEmpresa->setAutoRaise(true);
    btnEmpresa->setText(QStringLiteral("…"));  // shown when the picture is missing
    btnEmpresa->setIcon(QIcon(QStringLiteral(":/forms/localizar.png")));
    btnEmpresa->setToolTip(QStringLiteral("Pesquisar empresas (F5)"));
    btnEmpresa->setFocusPolicy(Qt::NoFocus);
    connect(btnEmpresa, &QToolButton::clicked, this,
            [this] { platform::guard(btnEmpresa, [this] { btnEmpresaClick(); }); });
    lblCaptionEmpresa = new QLabel(QStringLiteral("< Todas >"), area);
    lblCaptionEmpresa->setObjectName(QStringLiteral("lblCaptionEmpresa"));
    lblCaptionEmpresa->setGeometry(216, 41, 200, 17);
    QFont fb = lblCaptionEmpresa->font();
    fb.setBold(true);
    lblCaptionEmpresa->setFont(fb);
    lblCaptionEmpresa->setStyleSheet(QStringLiteral("color: navy"));
    lblNomesEmpresas = new QLabel(area);
    lblNomesEmpresas->setObjectName(QStringLiteral("lblNomesEmpresas"));
    lblNomesEmpresas->setGeometry(216, 60, 370, 37);
    lblNomesEmpresas->setWordWrap(true);
    lblNomesEmpresas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNomesEmpresas->setStyleSheet(QStringLiteral("color: navy"));

    rotulo(area, QStringLiteral("Período"), 20, 108);
    AdrockDateTimeEdit3 = new CampoData(area);
    AdrockDateTimeEdit3->setObjectName(QStringLiteral("AdrockDateTimeEdit3"));
    AdrockDateTimeEdit3->setGeometry(110, 105, 90, 22);
    AdrockDateTimeEdit2 = new CampoData(area);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    AdrockDateTimeEdit2->setGeometry(208, 105, 90, 22);
    rotulo(area, QStringLiteral("Data Base"), 20, 135);
    AdrockDateTimeEdit1 = new CampoData(area);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit1->setGeometry(110, 132, 90, 22);
    connect(AdrockDateTimeEdit1, &CampoData::exited, this, [this] {
        platform::guard(AdrockDateTimeEdit1, [this] { AdrockDateTimeEdit1Exit(); });
    });
    rotulo(area, QStringLiteral("Saldo Inicial"), 20, 162);
    NumEdit1 = new forms::TNumEdit(area);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(110, 159, 120, 22);
    NumEdit1->setDecimals(2);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setAlignment(Qt::AlignRight);
    NumEdit1->setValue(core::Decimal());
    lblSaldoDesatualizado =
        new QLabel(QStringLiteral("desatualizado: será buscado de novo ao emitir"), area);
    lblSaldoDesatualizado->setObjectName(QStringLiteral("lblSaldoDesatualizado"));
    lblSaldoDesatualizado->setGeometry(238, 162, 300, 17);
    lblSaldoDesatualizado->setStyleSheet(QStringLiteral("color: maroon"));
    lblSaldoDesatualizado->hide();
    lblBuscandoSaldo = new QLabel(QStringLiteral("buscando saldo das contas…"), area);
    lblBuscandoSaldo->setObjectName(QStringLiteral("lblBuscandoSaldo"));
    lblBuscandoSaldo->setGeometry(238, 162, 300, 17);
    lblBuscandoSaldo->setStyleSheet(QStringLiteral("color: navy"));
    lblBuscandoSaldo->hide();
    // A change of the criteria the fetched balance depends on shows it stale at once.
    connect(DBLookupComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { mostraSaldoDesatualizado(); });
    for (CampoData* c : {AdrockDateTimeEdit1, AdrockDateTimeEdit2, AdrockDateTimeEdit3})
        connect(c, &QLineEdit::textChanged, this, [this] { mostraSaldoDesatualizado(); });
    connect(NumEdit1, &forms::TNumEdit::exited, this, [this] { mostraSaldoDesatualizado(); });

    gbOpcaoDeImpressao = new QGroupBox(QStringLiteral("Opções de Impressão"), area);
    gbOpcaoDeImpressao->setObjectName(QStringLiteral("gbOpcaoDeImpressao"));
    gbOpcaoDeImpressao->setGeometry(20, 191, 482, 225);
    gbOpcaoDeImpressao->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold }"));
    const QFont normal = font();
    auto painel = [&](const char* nome, int y, int h) {
        auto* p = new QWidget(gbOpcaoDeImpressao);
        p->setObjectName(QString::fromLatin1(nome));
        p->setGeometry(2, y, 478, h);
        p->setFont(normal);
        return p;
    };
    Panel1 = painel("Panel1", 18, 31);
    rotulo(Panel1, QStringLiteral("Formato"), 8, 7, 70);
    rgFormato =
        new GrupoOpcoes({QStringLiteral("Sintético"), QStringLiteral("Analítico")}, 2, Panel1);
    rgFormato->setObjectName(QStringLiteral("rgFormato"));
    rgFormato->setGeometry(88, 3, 260, 25);
    rgFormato->setItemIndex(0);
    connect(rgFormato, &GrupoOpcoes::clicked, this,
            [this] { platform::guard(rgFormato, [this] { rgFormatoClick(); }); });
    Panel2 = painel("Panel2", 49, 25);
    rotulo(Panel2, QStringLiteral("Ordenação"), 8, 4, 70);
    rgOrdenacao = new GrupoOpcoes(
        {QStringLiteral("Documento"), QStringLiteral("Entidade"), QStringLiteral("Data, Entidade")},
        3, Panel2);
    rgOrdenacao->setObjectName(QStringLiteral("rgOrdenacao"));
    rgOrdenacao->setGeometry(88, 0, 380, 25);
    rgOrdenacao->setItemIndex(0);
    Panel3 = painel("Panel3", 74, 152);
    auto caixa = [&](QWidget* pai, const char* nome, const QString& texto, int x, int y) {
        auto* c = new QCheckBox(texto, pai);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(x, y, 300, 20);
        return c;
    };
    CheckGrupoFinanceiro = caixa(Panel3, "CheckGrupoFinanceiro",
                                 QStringLiteral("Imprimir Resumo por Grupo Financeiro"), 8, 4);
    cbIncluirValoresVencidos =
        caixa(Panel3, "cbIncluirValoresVencidos",
              QStringLiteral("Incluir valores vencidos no saldo atual"), 8, 26);
    bvPrevisoes = new QGroupBox(QStringLiteral("Previsões"), Panel3);
    bvPrevisoes->setObjectName(QStringLiteral("bvPrevisoes"));
    bvPrevisoes->setGeometry(8, 50, 300, 96);
    cbComprasSuprimentos =
        caixa(bvPrevisoes, "cbComprasSuprimentos", QStringLiteral("Compras Suprimentos"), 10, 18);
    cbComprasGado = caixa(bvPrevisoes, "cbComprasGado", QStringLiteral("Compras Gado"), 10, 37);
    cbPrevisoesComissao =
        caixa(bvPrevisoes, "cbPrevisoesComissao", QStringLiteral("Comissões"), 10, 56);
    cbPrevisoesFrete = caixa(bvPrevisoes, "cbPrevisoesFrete", QStringLiteral("Fretes"), 10, 75);

    // Tab order: the criteria top to bottom, then the options.
    QWidget* ordem[] = {DBLookupComboBox2,
                        edtEmpresa,
                        AdrockDateTimeEdit3,
                        AdrockDateTimeEdit2,
                        AdrockDateTimeEdit1,
                        NumEdit1,
                        rgFormato->botao(0),
                        rgFormato->botao(1),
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

    relatorio_->avisa = [this](const QString& aviso) {
        mensagem(this, QMessageBox::Warning, windowTitle(), aviso, QMessageBox::Ok);
    };
    visualizaLayout = [this](QObject*, report::Report& r) {
        forms::TF_Preview preview;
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

    // FormCreate
    relatorio_->instrucao(QStringLiteral("Q_Relatorio")).close();
}

TF_RFluxoCaixaFrigorifico::~TF_RFluxoCaixaFrigorifico() {
    // The memo may lose the focus while the widgets are torn down: its exit must not run then.
    delete filtroMemo_;
}

void TF_RFluxoCaixaFrigorifico::FormShow(QObject* sender) {
    TF_Print_Form5::FormShow(sender);
    const QDate hoje = QDate::currentDate();
    AdrockDateTimeEdit3->setDate(hoje);
    AdrockDateTimeEdit2->setDate(hoje.addDays(30));
    AdrockDateTimeEdit1->setDate(hoje);

    access::Query& q = relatorio_->instrucao(QStringLiteral("Q_EmpresaLocal"));
    q.close();
    q.open();
    DBLookupComboBox2->clear();
    for (int r = 0; r < q.recordCount(); ++r)
        DBLookupComboBox2->addItem(q.cell(r, q.fieldIndex("razao_social")).asString(),
                                   int(q.cell(r, q.fieldIndex("codigo_empresa")).asInteger()));
    const int atual = data::EmpresaCorrente().toInt();
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findData(atual));

    CheckGrupoFinanceiro->setEnabled(false);
    rgFormatoClick();
}

void TF_RFluxoCaixaFrigorifico::rgFormatoClick() {
    const int alturaPainel2 = Panel2->height();
    if (rgFormato->itemIndex() != 0) {
        Panel2->show();
        rgOrdenacao->setItemIndex(0);
        gbOpcaoDeImpressao->resize(gbOpcaoDeImpressao->width(), 225);
        Panel3->move(Panel3->x(), Panel2->y() + alturaPainel2);
        setClientSize(width(), 475);
        CheckGrupoFinanceiro->setEnabled(true);
        CheckGrupoFinanceiro->setChecked(false);
    } else {
        Panel2->hide();
        gbOpcaoDeImpressao->resize(gbOpcaoDeImpressao->width(), 225 - alturaPainel2);
        Panel3->move(Panel3->x(), Panel2->y());
        setClientSize(width(), 475 - alturaPainel2);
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

void TF_RFluxoCaixaFrigorifico::AdrockDateTimeEdit1Exit() {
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
    NumEdit1->setValue(saldo);
    saldoBuscado_ = SaldoBuscado{c.empresaLocal, c.dataBase, c.dataInicial, c.dataFinal, saldo};
    mostraSaldoDesatualizado();
    return saldo;
}

bool TF_RFluxoCaixaFrigorifico::saldoDesatualizado() const {
    // For the label, while the user types: an incomplete date reads as none.
    return saldoBuscado_ &&
           saldoBuscado_->desatualizadoPara(
               DBLookupComboBox2->currentData().toInt(), AdrockDateTimeEdit1->date(),
               AdrockDateTimeEdit3->date(), AdrockDateTimeEdit2->date(), saldoInicial());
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
    return NumEdit1->Value();
}

CriteriosFluxo TF_RFluxoCaixaFrigorifico::criterios() const {
    CriteriosFluxo c;
    c.empresaLocal = DBLookupComboBox2->currentData().toInt();
    c.empresas = edtEmpresa->toPlainText();
    c.dataInicial = AdrockDateTimeEdit3->lerDate(QStringLiteral("Data inicial do período"));
    c.dataFinal = AdrockDateTimeEdit2->lerDate(QStringLiteral("Data final do período"));
    c.dataBase = AdrockDateTimeEdit1->lerDate(QStringLiteral("Data base"));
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

void TF_RFluxoCaixaFrigorifico::Impressao(QObject* sender) {
    // The controls hold criteria only while the window shows them (the defaults go in when it
    // is shown): a window that is not showing starts no run, and so no statement of it opens.
    if (!isVisible()) return;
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
    {
        platform::BusyCursor ocupado;
        layout = &relatorio_->preparaExecucao(c);
    }
    if (sender == B_Visualiza) {
        layout->setDeviceType(QStringLiteral("Screen"));
        visualizaLayout(sender, *layout);
    } else {
        layout->setDeviceType(QStringLiteral("Printer"));
        imprimeLayout(*layout);
    }
    relatorio_->terminaExecucao();
}

}  // namespace fluxo::cashflow
