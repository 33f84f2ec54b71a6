#pragma once

// The balance chart of a cash-flow report: the running balance ("Saldo Atual") of each line as
// a line, the line's receipts and payments as bars (and, in the realized cash flow, its other
// bank movements, net, below zero when negative), and the lines whose balance is below zero
// marked in red. Shown in its own window from the preview, saved as PNG or SVG, and written
// headless by `fluxo relatorio --grafico`.

#include <QDate>
#include <QDialog>
#include <QSize>
#include <functional>

#include "cashflow/SerieSaldo.h"

class QChart;
class QChartView;
class QToolButton;

namespace fluxo::platform {
class OutputFile;
}

namespace fluxo::cashflow {

// The chart's series, by name.
inline const QString kSerieSaldo = QStringLiteral("Saldo Atual");
inline const QString kSerieReceitas = QStringLiteral("Receitas");
inline const QString kSeriePagamentos = QStringLiteral("Pagamentos");
// Of the realized cash flow: the other bank movements of the day, net.
inline const QString kSerieOutros = QStringLiteral("Outros");
inline const QString kSerieNegativo = QStringLiteral("Saldo negativo");
// The chart of a forecast against what was realized: its two running balances.
inline const QString kSerieSaldoPrevisto = QStringLiteral("Saldo previsto");
inline const QString kSerieSaldoRealizado = QStringLiteral("Saldo realizado");

// "Saldo Atual de 15/12/2026 a 14/01/2027"
QString tituloGrafico(const QDate& de, const QDate& ate);

// A new chart of the series (the caller owns it).
QChart* montaGrafico(const SerieSaldo& serie, const QString& titulo);

// Whether the chart can be saved as SVG in this build.
bool graficoSalvaSvg();
// "png" or "svg" for a file name the chart can be saved to; otherwise ErroCriterio saying
// which kinds there are.
QString formatoGrafico(const QString& arquivo);

// The chart drawn at `tamanho` into the file, as its name's kind (PNG or SVG). The file is
// written completely or not at all (platform/OutputFile.h). Throws ErroCriterio for a kind
// the chart has not, platform::OutputError for the file.
void gravaGrafico(const SerieSaldo& serie, const QString& titulo, platform::OutputFile& arquivo,
                  QSize tamanho = QSize(1400, 700));
void gravaGrafico(const SerieSaldo& serie, const QString& titulo, const QString& arquivo,
                  QSize tamanho = QSize(1400, 700));

// The window: the chart, "Salvar" (PNG or SVG) and "Fechar".
class JanelaGrafico : public QDialog {
    Q_OBJECT
  public:
    JanelaGrafico(const SerieSaldo& serie, const QString& titulo, QWidget* parent = nullptr);

    const SerieSaldo& serie() const { return serie_; }
    QChart* grafico() const;

    // Asks for the file to save (a save dialog by default); empty when the user gives up.
    std::function<QString()> escolheArquivo;

    QChartView* vista = nullptr;
    QToolButton* B_Salvar = nullptr;
    QToolButton* B_Fechar = nullptr;

    void B_SalvarClick();

  private:
    SerieSaldo serie_;
    QString titulo_;
};

}  // namespace fluxo::cashflow
