/*
 * Extends the single-form window with search, details, print and chart buttons, and re-orders a
 * grid's query when a column title is clicked. bindTitleClick connects a grid's header to
 * CliqueTitulo, which has ordenarPorCampo rewrite the tail of the SQL text and then opens the
 * query again. The ordering is therefore done by the database and lives in the query's text
 * between clicks. Only the search button is bound here; the details, print and chart buttons do
 * nothing until a descendant binds them.
 */
#include "forms/Consult_Form5.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPrintDialog>
#include <QTableView>
#include <QToolButton>

#include "access/QueryModel.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"

namespace fluxo::forms {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    B_Sair->setProperty("hint", QStringLiteral("Fechar a janela"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    divisorBarra = addToolDivider(QStringLiteral("ToolButton1"));
    // The last argument keeps the hint out of the tooltip; it is stored only in the "hint"
    // property. That is why the translations below have no "toolTip" entry for this button, unlike
    // the others.
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"),
                               QStringLiteral("localizar.png"), -1, false);
    b_detalhe = addToolButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"),
                              QStringLiteral("detalhes.png"));
    b_imprime = addToolButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"),
                              QStringLiteral("imprime.png"));
    b_grafico = addToolButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"),
                              QStringLiteral("grafico.png"));
    // The button keeps its place in the toolbar, so a descendant that has a chart only needs to
    // show and bind it.
    b_grafico->setVisible(false);
    bindClick(B_Localiza, [this] { B_LocalizaClick(B_Localiza); });

    auto& t = traducao();
    // Each list holds the same text in Portuguese, Spanish and English, in that order. The entries
    // find their widget by object name, so renaming a button means changing its entries too.
    const QStringList sairHint = {"Fechar a janela", "Cerrar la ventana", "Close the window"};
    t.add(QStringLiteral("B_Sair"), "hint", sairHint);
    t.add(QStringLiteral("B_Sair"), "toolTip", sairHint);
    t.add(QStringLiteral("B_Localiza"), "text", {"&Localizar", "&Localizar", "&Find"});
    t.add(QStringLiteral("B_Localiza"), "hint",
          {"Localiza um registro", "Localiza un registro", "Find a record"});
    const QStringList detalheHint = {"Exibir detalhes do item selecionado",
                                     "Mostrar detalles del ítem seleccionado",
                                     "Show details of the selected item"};
    t.add(QStringLiteral("b_detalhe"), "text", {"&Detalhes", "&Detalles", "&Details"});
    t.add(QStringLiteral("b_detalhe"), "hint", detalheHint);
    t.add(QStringLiteral("b_detalhe"), "toolTip", detalheHint);
    const QStringList imprimeHint = {"Imprimir os dados da consulta",
                                     "Imprimir los datos de la consulta", "Print the query data"};
    t.add(QStringLiteral("b_imprime"), "text", {"&Imprime", "&Imprime", "&Print"});
    t.add(QStringLiteral("b_imprime"), "hint", imprimeHint);
    t.add(QStringLiteral("b_imprime"), "toolTip", imprimeHint);
    const QStringList graficoHint = {"Exibir o gráfico da consulta",
                                     "Mostrar el gráfico de la consulta", "Show the query chart"};
    t.add(QStringLiteral("b_grafico"), "text", {"&Gráfico", "&Gráfico", "&Chart"});
    t.add(QStringLiteral("b_grafico"), "hint", graficoHint);
    t.add(QStringLiteral("b_grafico"), "toolTip", graficoHint);
    // Comes last, when the buttons and entries added above are all in place.
    anexaTraducao();
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    if (!printDialog_) {
        // Owned by the window and reused, so later calls return the same dialog.
        printDialog_ = new QPrintDialog(this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) {
    // Toolbar buttons do not take the focus when clicked, so without this the field being edited
    // would not run its exit processing before the search.
    if (QWidget* f = focusWidget()) f->clearFocus();
}

// Cuts the text at the last line holding the ORDER BY marker and writes a new tail, so repeated
// clicks replace the ordering and do not pile up. For the lines SELECT, WHERE marker, ORDER BY
// marker, ORDER BY "DATA" and the field CHAVE, marker is 2: the first two lines stay, followed by
// the marker and ORDER BY "CHAVE". Text without the marker is kept whole and gains both markers,
// so the next click finds them.
QStringList TF_Consult_Form5::ordenarPorCampo(const QStringList& sql, const QString& field) {
    const QString orderBy = QString::fromLatin1(kClausulaOrderBy);
    qsizetype marker = -1;
    for (qsizetype i = 0; i < sql.size(); ++i)
        if (sql[i].contains(orderBy)) marker = i;
    QStringList lines = marker >= 0 ? sql.mid(0, marker) : sql;
    if (marker < 0) lines << QString::fromLatin1(kClausulaWhere);
    QString quoted = field;
    // A quote inside a quoted SQL identifier is written twice: A"B becomes "A""B".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    lines << orderBy << QStringLiteral("ORDER BY \"%1\"").arg(quoted);
    return lines;
}

void TF_Consult_Form5::CliqueTitulo(QTableView* grid, int column) {
    platform::guard(this, [&] {
        // Declared inside the guarded lambda, so it is destroyed on every way out, early return
        // and exception included.
        platform::BusyCursor busy;
        // qobject_cast gives null for another kind of model, and the title click then changes
        // nothing.
        auto* model = grid ? qobject_cast<access::QueryModel*>(grid->model()) : nullptr;
        if (!model || !model->query()) return;
        const QString field = model->fieldName(column);
        model->setSql(ordenarPorCampo(model->query()->sql(), field));
        model->open();
        grid->scrollToTop();
        // An empty result has no row to select. Otherwise the selection goes to the first row, in
        // the column just clicked.
        if (model->rowCount() > 0) grid->setCurrentIndex(model->index(0, std::max(column, 0)));
    });
}

// Call it once for each grid: a second call adds a second connection, and each click would then
// run the query twice.
void TF_Consult_Form5::bindTitleClick(QTableView* grid) {
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int column) { CliqueTitulo(grid, column); });
}

}  // namespace fluxo::forms
