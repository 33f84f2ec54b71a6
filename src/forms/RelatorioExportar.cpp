/*
 * Lets the user choose a format and a destination, then hands the export itself to a privately
 * owned TF_Print_Form5. The search window it derives from supplies the buttons: the search button
 * becomes Salvar and three others are hidden. The caller sets Q_Registro or ppRelatorio
 * beforehand, and B_LocalizaClick picks between them by the selected format. The path can be typed
 * or filled in from the file dialog, and only the text box is read when saving.
 */
#include "forms/RelatorioExportar.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include "forms/Print_Form5.h"
#include "platform/AppException.h"

namespace fluxo::forms {

// The exporter is created without a parent, so the unique_ptr is its sole owner and Qt's
// parent-child cleanup can't delete it a second time.
TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent), exportador_(std::make_unique<TF_Print_Form5>()) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    setResizable(false);
    setClientSize(489, 168);
    exportador_->setObjectName(QStringLiteral("F_Print_Form5"));

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setProperty("hint", QStringLiteral("Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);
    b_grafico->setVisible(false);

    QWidget* area = clientArea();
    lblFormato = new QLabel(QStringLiteral("Formato"), area);
    lblFormato->setObjectName(QStringLiteral("Label1"));
    lblFormato->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblFormato->setGeometry(10, 30, 60, 21);
    cxComboFormaExportar = new QComboBox(area);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(76, 30, 219, 21);
    lblCaminho = new QLabel(QStringLiteral("Caminho"), area);
    lblCaminho->setObjectName(QStringLiteral("Label2"));
    lblCaminho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCaminho->setGeometry(10, 62, 60, 21);
    caminho = new QLineEdit(area);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(76, 62, 331, 21);
    b_arquivo = new QToolButton(area);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setGeometry(409, 61, 20, 22);
    // The guard encloses the whole handler because Qt doesn't support exceptions leaving a slot.
    connect(b_arquivo, &QToolButton::clicked, this,
            [this] { platform::guard(b_arquivo, [this] { b_arquivoClick(b_arquivo); }); });
    setTabOrder(cxComboFormaExportar, caminho);
}

// Defined here, where TF_Print_Form5 is a complete type; the header only forward-declares it, and
// unique_ptr can't delete an incomplete type.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

QFileDialog* TF_RelatorioExportar::SaveDialog1() {
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(this);
        saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setDefaultSuffix(QStringLiteral("xlsx"));
        // Picking an existing file in the dialog raises no overwrite question.
        saveDialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    return saveDialog_;
}

// Each showing starts again at Excel, the first item, while the path keeps its earlier text.
void TF_RelatorioExportar::FormShow(QObject* sender) {
    TF_Consult_Form5::FormShow(sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    QFileDialog* d = SaveDialog1();
    // Cancelling leaves whatever path was already typed.
    if (d->exec() == QDialog::Accepted && !d->selectedFiles().isEmpty())
        caminho->setText(d->selectedFiles().first());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* sender) {
    TF_Consult_Form5::B_LocalizaClick(sender);
    const QString path = caminho->text();
    if (path.isEmpty()) {
        TF_Print_Form5::mensagem(
            this, QMessageBox::Information, TF_Print_Form5::textoDialogo("Information"),
            QStringLiteral(
                "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
            QMessageBox::Ok);
        caminho->setFocus();
        return;
    }
    // Compared with the item text added in the constructor, so both must change together. For PDF,
    // "saldo" becomes "saldo.pdf"; the spreadsheet export receives the path exactly as entered.
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF"))
        exportador_->exportar_pdf(ppRelatorio, path + QStringLiteral(".pdf"));
    else
        exportador_->exportar_excel2(Q_Registro, path);
}

}  // namespace fluxo::forms
