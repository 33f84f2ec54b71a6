#pragma once

// Consultation window base: search, details, print and chart buttons, and the ordering of a
// grid's query by a clicked column title.
//
// A grid whose model is a access::QueryModel is re-ordered by bindTitleClick(grid); the
// query's SQL text keeps the two tail markers:
//   a line containing "/* Clausula WHERE */"    - where search conditions go;
//   a line containing "/* Clausula ORDER BY */" - from here to the end: the ordering tail.

#include <QStringList>

#include "forms/Single_Form5.h"

class QFrame;
class QPrintDialog;
class QTableView;
class QToolButton;

namespace fluxo::forms {

inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
  public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QFrame* divisorBarra = nullptr;  // ToolButton1
    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;  // bound by descendants
    QToolButton* b_imprime = nullptr;  // bound by descendants
    QToolButton* b_grafico = nullptr;  // hidden; bound by descendants
    QPrintDialog* PrintDialog1();      // created on first use

    // Takes the focus off the focused control so that its exit processing runs (a numeric
    // field's range check, for instance). Descendants extend it after calling it.
    virtual void B_LocalizaClick(QObject* sender);

    // Title click of a grid: orders the grid's query by the clicked column. A grid whose
    // model is not a query model is left alone.
    void CliqueTitulo(QTableView* grid, int column);
    void bindTitleClick(QTableView* grid);

    // The SQL lines with the ordering tail replaced by one "ORDER BY" on the quoted field.
    static QStringList ordenarPorCampo(const QStringList& sql, const QString& field);

  private:
    QPrintDialog* printDialog_ = nullptr;
};

}  // namespace fluxo::forms
