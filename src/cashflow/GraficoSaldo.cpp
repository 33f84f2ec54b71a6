#include "cashflow/GraficoSaldo.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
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
    cena.setSceneRect(area);
    desenha(cena, area);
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

    QStringList dias;
    double menor = 0, maior = 0;
    for (int i = 0; i < serie.pontos.size(); ++i) {
        const PontoSaldo& p = serie.pontos[i];
        dias << p.dia;
        receitas->append(reais(p.receitasCents));
        pagamentos->append(reais(p.pagamentosCents));
        saldo->append(i, reais(p.saldoCents));
        if (p.negativo()) negativos->append(i, reais(p.saldoCents));
        for (qint64 v : {p.receitasCents, p.pagamentosCents, p.saldoCents}) {
            menor = std::min(menor, reais(v));
            maior = std::max(maior, reais(v));
        }
    }
    auto* barras = new QBarSeries;
    barras->append(receitas);
    barras->append(pagamentos);
    grafico->addSeries(barras);
    grafico->addSeries(saldo);
    grafico->addSeries(negativos);

    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(dias);
    eixoX->setLabelsAngle(-90);
    QFont fonteDias = eixoX->labelsFont();
    fonteDias.setPointSize(7);
    eixoX->setLabelsFont(fonteDias);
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
    if (negativos->count() == 0)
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
