// The balance chart over a week, a quarter and a year of days: the days written under its axis,
// measured where the chart lays them out, are whole and apart from each other, in the window at
// any size and in the saved drawing; the points stay one per line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "cashflow/GraficoSaldo.h"

using namespace fluxo::cashflow;

namespace {

// The overdue line, `dias` days from 15/12/2026 (or their working days only, as a report
// without weekend movements has them) whose balance sinks below zero, and the line of what
// falls due later.
SerieSaldo serieDe(int dias, bool soDiasUteis = false) {
    SerieSaldo s;
    qint64 saldo = 50000;
    s.pontos << PontoSaldo{"VENCIDOS", 20000, 0, saldo};
    const QDate inicio(2026, 12, 15);
    for (int i = 0; i < dias; ++i) {
        if (soDiasUteis && inicio.addDays(i).dayOfWeek() > 5) continue;
        const qint64 receitas = (i % 3) * 40000, pagamentos = (i % 4) * 35000;
        saldo += receitas - pagamentos;
        s.pontos << PontoSaldo{inicio.addDays(i).toString("dd/MM/yyyy"), receitas, pagamentos,
                               saldo};
    }
    s.pontos << PontoSaldo{"A VENCER", 0, 90000, saldo - 90000};
    return s;
}

struct Rotulo {
    QString texto;
    QRectF area;  // in the scene, as drawn (turned upright)
};

// The days the chart shows under its axis (the labels drawn upright), left to right.
QList<Rotulo> rotulosDosDias(const QChart* grafico) {
    QList<Rotulo> r;
    for (QGraphicsItem* item : grafico->scene()->items()) {
        auto* texto = dynamic_cast<QGraphicsTextItem*>(item);
        if (!texto || !texto->isVisible() || texto->rotation() != -90 ||
            texto->toPlainText().isEmpty())
            continue;
        r << Rotulo{texto->toPlainText(), texto->sceneBoundingRect()};
    }
    std::sort(r.begin(), r.end(),
              [](const Rotulo& a, const Rotulo& b) { return a.area.left() < b.area.left(); });
    return r;
}

QStringList textos(const QList<Rotulo>& rotulos) {
    QStringList t;
    for (const Rotulo& r : rotulos) t << r.texto;
    return t;
}

// Every label is a whole day of the series under its own point, apart from its neighbours;
// both ends keep theirs; and no two labels are more than `maiorIntervalo` lines apart.
void confereRotulos(QChart* grafico, const SerieSaldo& serie, int maiorIntervalo = 31) {
    QStringList dias;
    for (const PontoSaldo& p : serie.pontos) dias << p.dia;
    const QList<Rotulo> rotulos = rotulosDosDias(grafico);
    ASSERT_GE(rotulos.size(), std::min<qsizetype>(dias.size(), 4))
        << textos(rotulos).join(' ').toStdString();
    EXPECT_EQ(rotulos.first().texto, "VENCIDOS");
    EXPECT_EQ(rotulos.last().texto, "A VENCER");
    if (dias.size() <= 9) {
        EXPECT_EQ(textos(rotulos), dias) << "every day fits";
    }
    QAbstractSeries* saldo = nullptr;
    for (QAbstractSeries* s : grafico->series())
        if (s->name() == kSerieSaldo) saldo = s;
    ASSERT_TRUE(saldo);
    int anterior = -1;
    for (int k = 0; k < rotulos.size(); ++k) {
        const Rotulo& r = rotulos[k];
        const int i = dias.indexOf(r.texto);
        ASSERT_GE(i, 0) << "not a whole day: " << r.texto.toStdString();
        EXPECT_NEAR(r.area.center().x(), grafico->mapToPosition(QPointF(i, 0), saldo).x(), 2)
            << r.texto.toStdString();
        EXPECT_TRUE(grafico->rect().contains(r.area)) << r.texto.toStdString();
        if (k > 0) {
            EXPECT_LE(rotulos[k - 1].area.right(), r.area.left())
                << rotulos[k - 1].texto.toStdString() << " over " << r.texto.toStdString();
            EXPECT_LE(i - anterior, maiorIntervalo)
                << "after " << rotulos[k - 1].texto.toStdString();
        }
        anterior = i;
    }
}

// The chart still draws one point and two bars per line, and a red dot on each line below zero.
void conferePontos(const QChart* grafico, const SerieSaldo& serie) {
    QList<QPointF> linha, marcas, esperadas;
    qsizetype barras = 0;
    for (QAbstractSeries* s : grafico->series()) {
        if (s->name() == kSerieSaldo)
            linha = static_cast<QLineSeries*>(s)->points();
        else if (s->name() == kSerieNegativo)
            marcas = static_cast<QScatterSeries*>(s)->points();
        else if (auto* b = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : b->barSets()) barras += set->count();
    }
    ASSERT_EQ(linha.size(), serie.pontos.size());
    EXPECT_EQ(barras, 2 * serie.pontos.size());
    for (int i = 0; i < serie.pontos.size(); ++i) {
        EXPECT_EQ(linha[i], QPointF(i, serie.pontos[i].saldoCents / 100.0));
        if (serie.pontos[i].negativo()) esperadas << linha[i];
    }
    EXPECT_FALSE(esperadas.isEmpty());
    EXPECT_EQ(marcas, esperadas);
}

}  // namespace

TEST(GraficoEixo, TheDaysUnderTheAxisFitTheWindowAtAnySize) {
    for (const auto& [dias, soDiasUteis] :
         QList<std::pair<int, bool>>{{7, false}, {90, false}, {365, false}, {365, true}}) {
        SCOPED_TRACE(QString("%1 dias%2").arg(dias).arg(soDiasUteis ? " úteis" : "").toStdString());
        const SerieSaldo serie = serieDe(dias, soDiasUteis);
        JanelaGrafico janela(serie, "t");
        janela.show();
        // a month between labels at the least, a quarter where the window is narrow
        const QList<std::pair<QSize, int>> tamanhos = {
            {QSize(1000, 600), 31}, {QSize(1600, 800), 31}, {QSize(520, 420), 92}};
        for (const auto& [tamanho, maiorIntervalo] : tamanhos) {
            SCOPED_TRACE(QString("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
            janela.resize(tamanho);
            // the new size, then the layout of the days it leaves room for
            QApplication::processEvents();
            QApplication::processEvents();
            confereRotulos(janela.grafico(), serie, maiorIntervalo);
            conferePontos(janela.grafico(), serie);
        }
    }
}

TEST(GraficoEixo, TheSavedDrawingWritesTheSameWholeDays) {
    if (!graficoSalvaSvg()) GTEST_SKIP() << "built without Qt Svg";
    QTemporaryDir dir;
    for (const int dias : {7, 90, 365}) {
        SCOPED_TRACE(dias);
        const SerieSaldo serie = serieDe(dias);
        const QString arquivo = dir.filePath(QString("%1.svg").arg(dias));
        gravaGrafico(serie, "t", arquivo, QSize(1400, 700));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString desenho = QString::fromUtf8(f.readAll());

        // the texts written upright, as the axis holds them
        QStringList escritos;
        static const QRegularExpression texto(R"(<text[^>]*>([^<]*)</text>)");
        for (auto m = texto.globalMatch(desenho); m.hasNext();) {
            const QString t = m.next().captured(1).trimmed();
            if (t.contains(QRegularExpression(R"(^\d\d/\d\d/\d{4}$|VENC|\.\.\.|…)"))) escritos << t;
        }
        QStringList linhas;
        for (const PontoSaldo& p : serie.pontos) linhas << p.dia;
        ASSERT_GE(escritos.size(), std::min<qsizetype>(linhas.size(), 4));
        EXPECT_EQ(escritos.first(), "VENCIDOS");
        EXPECT_EQ(escritos.last(), "A VENCER");
        for (const QString& t : escritos)
            EXPECT_TRUE(linhas.contains(t)) << "not a whole day: " << t.toStdString();
        if (dias == 7) {
            EXPECT_EQ(escritos, linhas);
        }

        // the same chart laid out at the drawing's size, measured: the same days, apart
        QGraphicsScene cena;
        QChart* grafico = montaGrafico(serie, "t");
        cena.addItem(grafico);
        grafico->setGeometry(QRectF(0, 0, 1400, 700));
        QApplication::processEvents();
        EXPECT_EQ(escritos, textos(rotulosDosDias(grafico)));
        confereRotulos(grafico, serie);
    }
}
