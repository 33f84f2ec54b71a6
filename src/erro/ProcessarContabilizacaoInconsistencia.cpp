/*
 * Shows the recorded accounting inconsistencies in a grid with a row count below it, and offers to
 * print them. The constructor does all the work in order: button, query and model, grid and
 * footer, then it opens the query and fills the two texts for the report header. The footer
 * follows the model's reset signal. Printing is delegated to one function shared by all windows of
 * the class, which another module registers through setImpressao.
 */
#include "erro/ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "access/Query.h"
#include "access/QueryModel.h"
#include "core/FormatSettings.h"
#include "data/Rotinas.h"
#include "platform/Resource.h"

namespace fluxo::erro {

namespace {

// A function-local static is built on the first call. The registration runs during static
// initialization in another source file, and a namespace-scope variable here might not be
// constructed yet at that moment.
TF_ProcessarContabilizacaoInconsistencia::Impressao& impressao() {
    static TF_ProcessarContabilizacaoInconsistencia::Impressao i;
    return i;
}

// Takes the bare file name: "Q_Inconsistencia.sql" is read from ":/erro/Q_Inconsistencia.sql".
QString sqlResource(const QString& name) {
    return platform::readResource(QStringLiteral(":/erro/") + name).trimmed();
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : forms::TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QString::fromUtf8("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setClientSize(885, 560);

    B_Imprime =
        addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                      QString::fromUtf8("Imprimir o relatório"), QStringLiteral("imprime.png"));
    // The click goes through the base window's guarded dispatch, so B_ImprimeClick may throw.
    bindClick(B_Imprime, [this] { B_ImprimeClick(B_Imprime); });

    Q_Inconsistencia = std::make_unique<access::Query>(QStringLiteral("Data_Base"));
    Q_Inconsistencia->setSqlText(sqlResource(QStringLiteral("Q_Inconsistencia.sql")));
    DS_Inconsistencia = new access::QueryModel(Q_Inconsistencia.get(), this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setColumns({
        {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa")},
        {QStringLiteral("DATA"), QStringLiteral("Data")},
        {QStringLiteral("CHAVE"), QStringLiteral("Chave")},
        {QStringLiteral("ESPECIE"), QString::fromUtf8("Espécie")},
        {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")},
        {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição")},
    });

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cxGrid1 = new QTableView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_Inconsistencia);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->verticalHeader()->hide();
    const int widths[] = {76, 74, 69, 126, 146};
    // Widths can be set only once the model has given the header its columns. They cover the first
    // five; the sixth, the description, takes the remaining width as the stretched last section.
    for (int c = 0; c < 5; ++c) cxGrid1->setColumnWidth(c, widths[c]);
    layout->addWidget(cxGrid1, 1);
    Total = new QLabel(clientArea());
    Total->setObjectName(QStringLiteral("cxGrid1Total"));
    Total->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(Total);
    // Connected before open() below, so that a reset raised by the first load already updates the
    // footer.
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this, [this] { atualizaTotal(); });

    DS_Inconsistencia->open();
    // Called from a constructor, this virtual call reaches the FormCreate of this class, not an
    // override in a class derived from it.
    FormCreate(this);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid's model goes with the window's children; the query outlives it.
    cxGrid1->setModel(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject*) {
    // The base window's creation step ran in its own constructor.
    sEmpresaContabil = data::BuscaNomeEmpresa(data::EmpresaCorrente().toDouble());
    const QString d1 = data::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString d2 = data::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = d1 + QStringLiteral(" a ") + d2;
}

QString TF_ProcessarContabilizacaoInconsistencia::textoTotal(int linhas) {
    // No space follows the colon: where the locale groups with a point, 1234 gives "Total:1.234".
    return QStringLiteral("Total:") + core::formatLocale().toString(linhas);
}

void TF_ProcessarContabilizacaoInconsistencia::atualizaTotal() {
    Total->setText(textoTotal(DS_Inconsistencia->rowCount()));
}

void TF_ProcessarContabilizacaoInconsistencia::setImpressao(Impressao i) {
    // Replaces the previous printing for every window of the class; an empty function makes
    // hasImpressao() false and B_ImprimeClick throw.
    impressao() = std::move(i);
}

bool TF_ProcessarContabilizacaoInconsistencia::hasImpressao() {
    return bool(impressao());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    if (!impressao())
        throw std::runtime_error(
            "O relatório de inconsistências não está disponível nesta instalação.");
    impressao()(*this);
}

}  // namespace fluxo::erro
