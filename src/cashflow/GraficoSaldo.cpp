#include "cashflow/GraficoSaldo.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QScatterSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#ifdef FLUXO_COM_SVG
#include <QSvgGenerator>
#endif

#include "cashflow/FluxoCaixaCriterios.h"
#include "platform/AppException.h"
#include "platform/OutputFile.h"

namespace fluxo::cashflow {

namespace {

const QColor kCorSaldo(0x1f, 0x4e, 0x9a);
const QColor kCorReceitas(0x4c, 0xa0, 0x5a);
const QColor kCorPagamentos(0xe0, 0x8a, 0x2e);
const QColor kCorOutros(0x8c, 0x8c, 0x8c);
const QColor kCorNegativo(Qt::red);

double reais(qint64 cents) {
    return double(cents) / 100.0;
}

// The chart laid out at the given size in a scene of its own, drawn by `desenha`.
void desenhaFora(const SerieSaldo& serie, const QString& titulo, QSize tamanho,
                 const std::function<void(QGraphicsScene&, const QRectF&)>& desenha) {
    QGraphicsScene cena;
    QChart* grafico = montaGrafico(serie, titulo);
    cena.addItem(grafico);  // the scene owns it
    const QRectF area(QPointF(0, 0), QSizeF(tamanho));
    grafico->setGeometry(area);
    // the first layout chose the days written under the axis; lay them out before drawing
    grafico->layout()->activate();
    cena.setSceneRect(area);
    desenha(cena, area);
}

// The days under the x axis. Each is written upright (turned a quarter), so it takes the
// height of a line of its font across the axis, and Qt Charts gives every label the axis'
// width divided among them less its padding on both sides: below the label's height it
// elides them all. So the days are thinned to what fits the plot's width: every day, every
// second or third one, the first day of each week, of each half month (the 1st and the 16th),
// of each month, of each quarter; whichever is the finest that fits. The lines that are no
// day ("VENCIDOS", "A VENCER") keep their labels; the first and the last day are written
// too where they leave room.
constexpr double kFolgaRotulo = 5;  // Qt Charts' padding on each side of a label

enum class Ritmo { Diario, DiaSim, TresDias, Semanal, Quinzenal, Mensal, Trimestral };

// The first day of the period of `ritmo` holding `d` (the calendar ones only).
QDate inicioPeriodo(const QDate& d, Ritmo ritmo) {
    switch (ritmo) {
        case Ritmo::Semanal:
            return d.addDays(1 - d.dayOfWeek());
        case Ritmo::Quinzenal:
            return QDate(d.year(), d.month(), d.day() < 16 ? 1 : 16);
        case Ritmo::Mensal:
            return QDate(d.year(), d.month(), 1);
        case Ritmo::Trimestral:
            return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
        default:
            return d;
    }
}

// The lines whose label is written, for lines `porLinha` px apart and labels that need
// `passo` px each; `largura` is the axis' width.
QList<int> linhasRotuladas(const QStringList& dias, double porLinha, double passo, double largura) {
    QList<QDate> datas;
    QList<int> fixas, comData;
    for (int i = 0; i < dias.size(); ++i) {
        datas << QDate::fromString(dias[i], QStringLiteral("dd/MM/yyyy"));
        (datas.last().isValid() ? comData : fixas) << i;
    }
    // at least this many lines between two labels
    const int intervalo = std::max(1, int(std::ceil(passo / porLinha - 1e-9)));
    auto longe = [intervalo](const QList<int>& de, int i) {
        for (int j : de)
            if (std::abs(i - j) < intervalo) return false;
        return true;
    };
    // Qt Charts' share of the axis for each label (the axis counts one more)
    auto cabem = [&](qsizetype rotulos) { return largura / double(rotulos + 1) >= passo; };

    QList<int> escolhidas;
    const QList<Ritmo> ritmos = {Ritmo::Diario,    Ritmo::DiaSim, Ritmo::TresDias,  Ritmo::Semanal,
                                 Ritmo::Quinzenal, Ritmo::Mensal, Ritmo::Trimestral};
    for (Ritmo ritmo : ritmos) {
        // the days that open a period (or every n-th day)
        QList<int> marcos;
        for (int k = 0; k < comData.size(); ++k) {
            const int i = comData[k];
            bool marco;
            if (ritmo <= Ritmo::TresDias)
                marco = k % (int(ritmo) + 1) == 0;
            else if (k == 0)
                marco = inicioPeriodo(datas[i], ritmo) == datas[i];
            else
                marco =
                    inicioPeriodo(datas[i], ritmo) != inicioPeriodo(datas[comData[k - 1]], ritmo);
            if (marco) marcos << i;
        }
        bool espacados = true;
        for (int k = 1; k < marcos.size(); ++k) espacados &= marcos[k] - marcos[k - 1] >= intervalo;
        if (!espacados && ritmo != ritmos.last()) continue;
        // the lines that are no day first, then the days that open a period, then the first
        // and the last day where they leave room
        escolhidas = fixas;
        for (int i : marcos)
            if (longe(escolhidas, i)) escolhidas << i;
        if (!comData.isEmpty())
            for (int i : {comData.first(), comData.last()})
                if (!escolhidas.contains(i) && longe(escolhidas, i)) escolhidas << i;
        std::sort(escolhidas.begin(), escolhidas.end());
        if (cabem(escolhidas.size())) return escolhidas;
    }
    // a plot too narrow even for the quarters: as many as the axis holds, evenly
    while (!escolhidas.isEmpty() && !cabem(escolhidas.size())) {
        QList<int> metade;
        for (int k = 0; k < escolhidas.size(); k += 2) metade << escolhidas[k];
        if (metade.size() == escolhidas.size()) break;
        escolhidas = metade;
    }
    return escolhidas;
}

// Writes under the axis the days that fit the plot's present width, and leaves room at both
// ends for the labels of the first and the last line.
void rotulaDias(const QChart* grafico, QCategoryAxis* eixo, const QStringList& dias) {
    const double largura = grafico->plotArea().width();
    if (dias.isEmpty() || largura <= 0) return;
    const double altura = QFontMetricsF(eixo->labelsFont()).height() + 2;
    const double passo = altura + 2 * kFolgaRotulo;
    // half a line on each side, or half a label where the lines are narrower than one
    const double meio = altura / 2 + 2;
    const double margem =
        std::max(0.5, meio * double(dias.size() - 1) / std::max(1.0, largura - 2 * meio));
    const double porLinha = largura / (double(dias.size() - 1) + 2 * margem);
    QStringList rotulos;
    QList<int> linhas = linhasRotuladas(dias, porLinha, passo, largura);
    for (int i : linhas) rotulos << dias[i];
    if (rotulos == eixo->categoriesLabels() && eixo->min() == -margem) return;
    for (const QString& r : eixo->categoriesLabels()) eixo->remove(r);
    eixo->setStartValue(-margem);
    eixo->setRange(-margem, double(dias.size() - 1) + margem);
    for (int i : linhas) eixo->append(dias[i], i);
}

}  // namespace

QString tituloGrafico(const QDate& de, const QDate& ate) {
    return QStringLiteral("Saldo Atual de %1 a %2")
        .arg(de.toString(QStringLiteral("dd/MM/yyyy")), ate.toString(QStringLiteral("dd/MM/yyyy")));
}

QChart* montaGrafico(const SerieSaldo& serie, const QString& titulo) {
    auto* grafico = new QChart;
    grafico->setTitle(titulo);
    QFont fonteTitulo = grafico->titleFont();
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSize(11);
    grafico->setTitleFont(fonteTitulo);
    grafico->setLocalizeNumbers(true);
    grafico->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    grafico->setBackgroundBrush(Qt::white);
    grafico->legend()->setAlignment(Qt::AlignBottom);

    auto* receitas = new QBarSet(kSerieReceitas);
    auto* pagamentos = new QBarSet(kSeriePagamentos);
    receitas->setColor(kCorReceitas);
    receitas->setBorderColor(kCorReceitas);
    pagamentos->setColor(kCorPagamentos);
    pagamentos->setBorderColor(kCorPagamentos);
    // The other bank movements, where the lines have them (the realized cash flow), net: a
    // day that paid out more than it took in has its bar below zero.
    const bool comOutros = !serie.pontos.isEmpty() && serie.pontos[0].outrosCents;
    QBarSet* outros = nullptr;
    if (comOutros) {
        outros = new QBarSet(kSerieOutros);
        outros->setColor(kCorOutros);
        outros->setBorderColor(kCorOutros);
    }
    auto* saldo = new QLineSeries;
    saldo->setName(kSerieSaldo);
    QPen caneta(kCorSaldo);
    caneta.setWidthF(2.0);
    saldo->setPen(caneta);
    auto* negativos = new QScatterSeries;
    negativos->setName(kSerieNegativo);
    negativos->setColor(kCorNegativo);
    negativos->setBorderColor(kCorNegativo);
    negativos->setMarkerSize(9);

    // A forecast against what was realized: its two balances as lines, nothing else.
    const bool comparacao = !serie.pontos.isEmpty() && serie.pontos[0].saldoRealizadoCents;
    QLineSeries* realizado = nullptr;
    if (comparacao) {
        saldo->setName(kSerieSaldoPrevisto);
        realizado = new QLineSeries;
        realizado->setName(kSerieSaldoRealizado);
        QPen p(kCorReceitas);
        p.setWidthF(2.0);
        realizado->setPen(p);
    }
    QStringList dias;
    double menor = 0, maior = 0;
    for (int i = 0; i < serie.pontos.size(); ++i) {
        const PontoSaldo& p = serie.pontos[i];
        dias << p.dia;
        receitas->append(reais(p.receitasCents));
        pagamentos->append(reais(p.pagamentosCents));
        const qint64 o = p.outrosCents.value_or(0);
        if (outros) outros->append(reais(o));
        saldo->append(i, reais(p.saldoCents));
        if (p.negativo()) negativos->append(i, reais(p.saldoCents));
        const qint64 r = p.saldoRealizadoCents.value_or(0);
        if (realizado) realizado->append(i, reais(r));
        for (qint64 v : {p.receitasCents, p.pagamentosCents, o, p.saldoCents, r}) {
            menor = std::min(menor, reais(v));
            maior = std::max(maior, reais(v));
        }
    }
    if (comparacao) {
        delete receitas;
        delete pagamentos;
        delete outros;
        delete negativos;
        negativos = nullptr;
        grafico->addSeries(saldo);
        grafico->addSeries(realizado);
    } else {
        auto* barras = new QBarSeries;
        barras->append(receitas);
        barras->append(pagamentos);
        if (outros) barras->append(outros);
        grafico->addSeries(barras);
        grafico->addSeries(saldo);
        grafico->addSeries(negativos);
    }

    // One line every unit, at its index; the days written under it are thinned to the plot's
    // width each time the plot changes size.
    auto* eixoX = new QCategoryAxis;
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixoX->setLabelsAngle(-90);
    QFont fonteDias = eixoX->labelsFont();
    fonteDias.setPointSize(7);
    eixoX->setLabelsFont(fonteDias);
    eixoX->setRange(-0.5, std::max(0.5, double(dias.size()) - 0.5));
    QObject::connect(grafico, &QChart::plotAreaChanged, eixoX,
                     [grafico, eixoX, dias] { rotulaDias(grafico, eixoX, dias); });
    auto* eixoY = new QValueAxis;
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    eixoY->setRange(menor, maior > menor ? maior : menor + 1);
    eixoY->applyNiceNumbers();
    grafico->addAxis(eixoX, Qt::AlignBottom);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    for (QAbstractSeries* s : grafico->series()) {
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    }
    // No day below zero: nothing red, not even in the legend.
    if (negativos && negativos->count() == 0)
        for (QLegendMarker* m : grafico->legend()->markers(negativos)) m->setVisible(false);
    return grafico;
}

bool graficoSalvaSvg() {
#ifdef FLUXO_COM_SVG
    return true;
#else
    return false;
#endif
}

QString formatoGrafico(const QString& arquivo) {
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("png") || (ext == QLatin1String("svg") && graficoSalvaSvg()))
        return ext;
    throw ErroCriterio(
        graficoSalvaSvg()
            ? QStringLiteral("O gráfico é gravado como .png ou .svg (não \"%1\").").arg(arquivo)
            : QStringLiteral("O gráfico é gravado como .png (não \"%1\").").arg(arquivo));
}

void gravaGrafico(const SerieSaldo& serie, const QString& titulo, platform::OutputFile& arquivo,
                  QSize tamanho) {
    const QString formato = formatoGrafico(arquivo.target());
    if (formato == QLatin1String("png")) {
        QImage imagem(tamanho, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        desenhaFora(serie, titulo, tamanho, [&](QGraphicsScene& cena, const QRectF& area) {
            QPainter pintor(&imagem);
            pintor.setRenderHint(QPainter::Antialiasing);
            cena.render(&pintor, area, area);
        });
        if (!imagem.save(&arquivo, "PNG"))
            throw platform::OutputError(
                QStringLiteral("Não foi possível gravar o gráfico em %1.").arg(arquivo.target()));
    }
#ifdef FLUXO_COM_SVG
    else {
        QSvgGenerator svg;
        svg.setOutputDevice(&arquivo);
        svg.setSize(tamanho);
        svg.setViewBox(QRect(QPoint(0, 0), tamanho));
        svg.setTitle(titulo);
        desenhaFora(serie, titulo, tamanho, [&](QGraphicsScene& cena, const QRectF& area) {
            QPainter pintor(&svg);
            cena.render(&pintor, area, area);
        });
    }
#endif
    arquivo.finish();
}

void gravaGrafico(const SerieSaldo& serie, const QString& titulo, const QString& arquivo,
                  QSize tamanho) {
    formatoGrafico(arquivo);
    platform::OutputFile saida(arquivo);
    gravaGrafico(serie, titulo, saida, tamanho);
    saida.commit();
}

JanelaGrafico::JanelaGrafico(const SerieSaldo& serie, const QString& titulo, QWidget* parent)
    : QDialog(parent), serie_(serie), titulo_(titulo) {
    setObjectName(QStringLiteral("F_Grafico"));
    setWindowTitle(QStringLiteral("Gráfico do Saldo Atual"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto botao = [this, barra](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setProperty("hint", dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
        return b;
    };
    B_Salvar = botao("B_Salvar", QStringLiteral("&Salvar ..."),
                     graficoSalvaSvg() ? QStringLiteral("Salvar o gráfico como PNG ou SVG")
                                       : QStringLiteral("Salvar o gráfico como PNG"));
    B_Fechar = botao("B_Fechar", QStringLiteral("&Fechar"), QStringLiteral("Fechar a janela"));
    barra->addStretch();
    layout->addLayout(barra);
    vista = new QChartView(montaGrafico(serie_, titulo_), this);
    vista->setObjectName(QStringLiteral("vista"));
    vista->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(vista, 1);
    connect(B_Salvar, &QToolButton::clicked, this,
            [this] { platform::guard(B_Salvar, [this] { B_SalvarClick(); }); });
    connect(B_Fechar, &QToolButton::clicked, this, &QDialog::close);
}

QChart* JanelaGrafico::grafico() const {
    return vista->chart();
}

void JanelaGrafico::B_SalvarClick() {
    QString arquivo;
    if (escolheArquivo) {
        arquivo = escolheArquivo();
    } else {
        const QString filtros = graficoSalvaSvg()
                                    ? QStringLiteral("Imagem PNG (*.png);;Desenho SVG (*.svg)")
                                    : QStringLiteral("Imagem PNG (*.png)");
        QString filtro;
        arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar o gráfico"), QString(),
                                               filtros, &filtro);
        if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty())
            arquivo += filtro.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                                                             : QStringLiteral(".png");
    }
    if (arquivo.isEmpty()) return;
    gravaGrafico(serie_, titulo_, arquivo, vista->size().expandedTo(QSize(800, 400)));
}

}  // namespace fluxo::cashflow
