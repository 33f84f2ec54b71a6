/*
 * Gives a report form its tool bar, its preview, its print dialog and its exports to PDF and
 * spreadsheet. A click on the view or print button goes through a run guard to a replaceable
 * handler, and the guard turns a second click away while the first still runs. The spreadsheet
 * exports walk a query record by record and commit the output file only after the workbook is
 * closed. Messages from the exports share one message box routine, whose button texts follow the
 * current language. The form also filters the application's events so that it can see keys before
 * the focused field does.
 */
#include "forms/Print_Form5.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "access/Query.h"
#include "core/FormatSettings.h"
#include "forms/Preview.h"
#include "forms/RegraEnter.h"
#include "forms/RelatorioExportar.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"
#include "platform/OutputFile.h"
#include "platform/SpreadsheetOpener.h"
#include "platform/XlsxWriter.h"
#include "report/Report.h"

namespace fluxo::forms {

using access::FieldType;
using access::Query;
using Format = platform::XlsxWriter::Format;

namespace {

// Shown by both exportar_pdf and exportar_excel once the file is written; exportar_excel2 has its
// own closing question instead.
const QString kExportado = QStringLiteral("Relatório exportado com sucesso");
const QString kJaExiste =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
// exportar_excel2 shows this one text for whatever standard exception it catches, so the real
// cause does not reach the user.
const QString kErroGerar = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
    "OpenOffice.");

// Dialog texts: Portuguese (which holds the English texts), Spanish, English.
const QHash<QString, QStringList>& dialogTexts() {
    // Built once, on the first call. Each entry needs three texts in this order, because
    // textoDialogo turns language 1, 2 or 3 into index 0, 1 or 2 without checking the list's
    // length.
    static const QHash<QString, QStringList> t = {
        {"Warning", {"Warning", "Advertencia", "Warning"}},
        {"Error", {"Error", "Error", "Error"}},
        {"Information", {"Information", "Información", "Information"}},
        {"Confirm", {"Confirm", "Confirmar", "Confirm"}},
        {"Yes", {"&Yes", "&Sí", "&Yes"}},
        {"No", {"&No", "&No", "&No"}},
        {"OK", {"OK", "OK", "OK"}},
        {"Cancel", {"Cancel", "Cancelar", "Cancel"}},
        {"Abort", {"&Abort", "&Abortar", "&Abort"}},
        {"Retry", {"&Retry", "&Reintente", "&Retry"}},
        {"Ignore", {"&Ignore", "&Pasar por alto", "&Ignore"}},
        {"All", {"&All", "&Todo", "&All"}},
        {"NoToAll", {"N&o to All", "N&o a todo", "N&o to All"}},
        {"YesToAll", {"Yes to &All", "Sí &a todo", "Yes to &All"}},
        {"Help", {"&Help", "&Ayudar", "&Help"}},
    };
    return t;
}

// The text a field shows: numbers with the locale's decimal point, dates as dd/mm/yyyy.
QString displayText(const access::Field& f) {
    // A null must leave before the switch: a null boolean would otherwise have to show as one of
    // the two words, and a null date would be formatted.
    if (f.isNull()) return QString();
    switch (f.type()) {
        case FieldType::Numeric:
        case FieldType::Float:
            // The field's text carries a point as decimal separator, so with a decimal comma
            // "1234.50" shows as "1234,50". No thousands separators are added, and exportar_excel
            // reads the text back with the same locale.
            return f.asString().replace('.', core::formatLocale().decimalPoint());
        case FieldType::Date:
            return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
        case FieldType::DateTime:
            return f.asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case FieldType::Boolean:
            return f.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return f.asString();
    }
}

}  // namespace

// Builds the buttons first, then their translations, then the handlers, and calls FormCreate last
// because that binds the two guarded buttons.
TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    // CustomizeWindowHint drops the default title bar buttons, leaving just those listed: title,
    // system menu and close, without minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setClientSize(481, 199);

    B_Visualiza =
        addToolButton("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", "localizar.png");
    B_Imprime = addToolButton("B_Imprime", "&Imprime", "Imprimir o relatório", "imprime.png");
    B_Exportar = addToolButton("B_Exportar", "E&xportar", "Exportar", "detalhes.png");
    B_Envia = addToolButton("B_Envia", "&Envia", "Enviar E-mail", "grafico.png");
    B_Sair = addToolButton("B_Sair", "&Sair", "Fechar a janela", "sair.png");
    divisorBarra = addToolDivider("ToolButton1");
    // These two start hidden; a form that offers an export or an e-mail has to show the button
    // itself.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    bindClick(B_Sair, [this] { B_SairClick(B_Sair); });

    // Each list holds Portuguese, Spanish and English, the same order as in dialogTexts.
    auto& t = traducao();
    t.add(QString(), "windowTitle", {"Relatorio", "Reporte", "Report"});
    t.add("B_Visualiza", "text", {"&Visualiza", "&Ver", "&View"});
    t.add("B_Imprime", "text", {"&Imprime", "&Imprime", "&Print"});
    t.add("B_Envia", "text", {"&Envia", "&Envia", "&Send"});
    t.add("B_Sair", "text", {"&Sair", "&Salir", "E&xit"});
    const QStringList visualizaHint = {"Exibir o relatório em vídeo", "Vea el informe en video",
                                       "View the report on video"};
    const QStringList imprimeHint = {"Imprimir o relatório", "Imprimir el informe",
                                     "Print the report"};
    const QStringList enviaHint = {"Enviar E-mail", "Enviar correo", "Send E-mail"};
    const QStringList sairHint = {"Fechar a janela", "Cierre la ventana", "Close the window"};
    // The hint is stored under two property names, so both get the same translations and stay in
    // step.
    for (const char* prop : {"hint", "toolTip"}) {
        t.add("B_Visualiza", prop, visualizaHint);
        t.add("B_Imprime", prop, imprimeHint);
        t.add("B_Envia", prop, enviaHint);
        t.add("B_Sair", prop, sairHint);
    }
    anexaTraducao();

    // Key preview.
    qApp->installEventFilter(this);

    // The handlers the form binds to the two buttons: the base's empty ones.
    EventoVisualizaFilho = [this](QObject* s) { B_VisualizaClick(s); };
    EventoImprimeFilho = [this](QObject* s) { B_ImprimeClick(s); };
    // Called from the constructor, so it is this class's FormCreate that runs here, even for an
    // object of a derived form.
    FormCreate(this);
}

TF_Print_Form5::~TF_Print_Form5() {
    delete printer_;
}

void TF_Print_Form5::FormCreate(QObject*) {
    // Lets pending events such as paints through while the form is still being set up, but holds
    // back clicks and keys.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The run guard: the buttons call the saved handlers through it.
    bindClick(B_Visualiza, [this] { B_VisualizaClickProtegido(B_Visualiza); });
    bindClick(B_Imprime, [this] { B_ImprimeClickProtegido(B_Imprime); });
    BotaoClicado = false;
}

// Runs a handler under the flag BotaoClicado, so that view and print cannot overlap. A handler may
// run an event loop of its own, as the modal preview does, and a click arriving there would
// otherwise start a second report inside the first.
void TF_Print_Form5::guarded(QObject* sender, const Handler& handler) {
    // The focused field runs its exit processing before the report reads the criteria.
    if (QWidget* f = focusWidget()) f->clearFocus();
    // Thrown before the flag is set and outside the try block, so a rejected click leaves the flag
    // of the running report alone.
    if (BotaoClicado) throw platform::SilentAbort();
    BotaoClicado = true;
    try {
        // An empty handler is skipped, as calling an empty std::function would throw.
        if (handler) handler(sender);
    } catch (...) {
        // The flag must fall on an exception too, or both buttons would stay blocked for the rest
        // of the form's life. The exception itself goes on to the caller.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

// The member is read at click time, so a handler assigned after construction is the one that runs.
// The print button works the same way.
void TF_Print_Form5::B_VisualizaClickProtegido(QObject* sender) {
    guarded(sender, EventoVisualizaFilho);
}

void TF_Print_Form5::B_ImprimeClickProtegido(QObject* sender) {
    guarded(sender, EventoImprimeFilho);
}

void TF_Print_Form5::B_SairClick(QObject*) {
    close();
}
void TF_Print_Form5::ToolButton6Click(QObject*) {
    close();
}

// Creates the dialog on first use and returns the same one afterwards, so the printer settings
// last between calls. The dialog is a child of the form; the printer has no parent, so the
// destructor deletes it.
QPrintDialog* TF_Print_Form5::PrintDialog1() {
    if (!printDialog_) {
        printer_ = new QPrinter(QPrinter::HighResolution);
        printDialog_ = new QPrintDialog(printer_, this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
        printDialog_->setOption(QAbstractPrintDialog::PrintToFile, true);
    }
    return printDialog_;
}

void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    PrintDialog1()->exec();
}

// Execute returns when the preview window closes, and the window is destroyed then, also when an
// exception leaves Execute. The report stays the caller's.
void TF_Print_Form5::Preview(QObject*, report::Report* report) {
    auto preview = std::make_unique<TF_Preview>();
    preview->Execute(report);
}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& key) {
    // The key goes by reference, so the rule can change it; the callback is the step to the next
    // field.
    aplicaRegraEnter(key, [this] { focusNextChild(); });
}

// Installed on the application object, so it receives events for objects in other windows too;
// previaTecla gets both this form and the watched object to tell them apart. Returning true stops
// the event from reaching its target.
bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event) {
    return previaTecla(this, watched, event, [this](QChar& key) { FormKeyPress(this, key); });
}

// ---------------------------------------------------------------------------------------
// Messages

QString TF_Print_Form5::textoDialogo(const QString& key) {
    const auto& t = dialogTexts();
    // An unknown key comes back as its own text, so a missing entry shows something readable
    // rather than an empty caption.
    if (!t.contains(key)) return key;
    const int lang = platform::LanguageDispatcher::instance().language();
    const QStringList& texts = t[key];
    // A language outside 1 to 3 falls back to the first text; language 2 takes texts[1], the
    // Spanish one.
    return lang >= 1 && lang <= 3 ? texts[lang - 1] : texts[0];
}

// Shows a modal message box and returns the button pressed. The buttons argument is a bit mask:
// Yes | No gives two buttons, each with its text from textoDialogo. A flag without a row in the
// table below adds no button.
int TF_Print_Form5::mensagem(QWidget* parent, int icon, const QString& caption, const QString& text,
                             int buttons) {
    QMessageBox box(QMessageBox::Icon(icon), caption, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("Mensagem"));
    const struct {
        QMessageBox::StandardButton b;
        const char* key;
    } names[] = {{QMessageBox::Yes, "Yes"},         {QMessageBox::No, "No"},
                 {QMessageBox::Ok, "OK"},           {QMessageBox::Cancel, "Cancel"},
                 {QMessageBox::Abort, "Abort"},     {QMessageBox::Retry, "Retry"},
                 {QMessageBox::Ignore, "Ignore"},   {QMessageBox::YesToAll, "YesToAll"},
                 {QMessageBox::NoToAll, "NoToAll"}, {QMessageBox::Help, "Help"}};
    for (const auto& n : names) {
        if (buttons & n.b) {
            QAbstractButton* b = box.addButton(n.b);
            b->setText(textoDialogo(n.key));
        }
    }
    // With a No button, Escape or closing the window counts as No, so the overwrite questions are
    // never confirmed by dismissing them.
    if (buttons & QMessageBox::No) box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.standardButton(box.clickedButton());
}

// ---------------------------------------------------------------------------------------
// Export

void TF_Print_Form5::exportar_excel2(Query* Q_Registro, const QString& caminho) {
    // A null query is thrown inside the try block and so ends in the same message as other
    // failures, whereas exportar_excel throws it to its caller. This export also replaces an
    // existing file without asking.
    try {
        if (!Q_Registro) throw std::runtime_error("Nenhuma consulta para exportar");
        // Every export of this instance adds one more empty worksheet after the data sheet.
        ++planilhasVazias_;
        // The workbook is written completely or not at all (platform/OutputFile.h): a failure
        // never leaves a half-written file where a good one stood.
        platform::OutputFile file(caminho);
        platform::XlsxWriter xlsx(file);
        platform::XlsxWriter::Sheet ws = xlsx.addSheet(QStringLiteral("Relatório"));
        // The counter belongs to the form, not to the file: on the third export it is 3, and
        // Sheet2, Sheet3 and Sheet4 follow the data sheet. It was raised before writing began, so
        // a failed export counts too.
        for (int i = 0; i < planilhasVazias_; ++i)
            xlsx.addSheet(QStringLiteral("Sheet%1").arg(i + 2));

        if (!Q_Registro->isActive()) Q_Registro->open();
        Q_Registro->first();
        const int cols = Q_Registro->fieldCount();
        // Row 0 takes the field names ahead of the record loop, so a query without records still
        // gives a sheet with headings.
        for (int c = 0; c < cols; ++c) ws.writeText(0, c, Q_Registro->fieldName(c));
        const int rows = Q_Registro->recordCount();
        for (int r = 0; r < rows; ++r) {
            Q_Registro->moveTo(r);
            for (int c = 0; c < cols; ++c) {
                const access::Field f = Q_Registro->field(c);
                const int row = r + 1;
                // The cell type follows the field's type here, while exportar_excel judges by the
                // displayed text.
                switch (f.type()) {
                    case FieldType::Float:
                        ws.writeNumber(row, c, f.asFloat());
                        break;
                    case FieldType::Integer:
                        ws.writeNumber(row, c, double(f.asInteger()));
                        break;
                    case FieldType::Numeric: {
                        // Amounts (fixed-point numbers) as numbers in the money format, so that
                        // they sum.
                        bool ok = true;
                        const double v = f.isNull() ? 0.0 : f.asString().toDouble(&ok);
                        if (ok)
                            ws.writeNumber(row, c, v, Format::Money);
                        else
                            ws.writeText(row, c, displayText(f));
                        break;
                    }
                    case FieldType::Date:
                    case FieldType::DateTime: {
                        const Format fmt =
                            f.type() == FieldType::Date ? Format::Date : Format::DateTime;
                        // A null date becomes the number 0 in the date format. A plain date gets
                        // midnight as its time, because the writer is handed a QDateTime.
                        if (f.isNull())
                            ws.writeNumber(row, c, 0, fmt);
                        else
                            ws.writeDateTime(row, c,
                                             f.type() == FieldType::Date
                                                 ? QDateTime(f.asDate(), QTime(0, 0))
                                                 : f.asDateTime(),
                                             fmt);
                        break;
                    }
                    default:
                        ws.writeText(row, c, displayText(f));
                        break;
                }
            }
        }
        // Puts the query back on its first record, as the loop left it on the last one.
        Q_Registro->first();
        xlsx.close();
        file.commit();
        // Asked after the commit, so the program that opens the spreadsheet finds the finished
        // file under its final name.
        if (mensagem(this, QMessageBox::Question, QStringLiteral(".:: Processo Concluído ::."),
                     QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            abrir_planilha(caminho);
    } catch (const platform::SilentAbort&) {
        // This clause stands ahead of the general one so that a silent abort passes to the caller
        // without the error message.
        throw;
    } catch (const std::exception&) {
        mensagem(this, QMessageBox::Information, textoDialogo("Information"), kErroGerar,
                 QMessageBox::Ok);
    }
}

// Prints the report to a PDF file through its own device settings, which stay changed on the
// report afterwards. Failures are not caught here and reach the caller.
void TF_Print_Form5::exportar_pdf(report::Report* report, const QString& caminho) {
    if (!report) throw std::runtime_error("Nenhum relatório para exportar");
    // The question comes up just when the file exists; any answer but Yes leaves the report and
    // the file untouched.
    if (QFileInfo::exists(caminho) &&
        mensagem(this, QMessageBox::Warning, textoDialogo("Warning"), kJaExiste,
                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    report->setDeviceType(QStringLiteral("PDFFile"));
    report->setOutputFileName(caminho);
    report->setShowPrintDialog(false);
    {
        // The inner block ends the busy cursor before the closing message appears.
        platform::BusyCursor busy;
        report->print();
    }
    mensagem(this, QMessageBox::Information, textoDialogo("Information"), kExportado,
             QMessageBox::Ok);
}

// Writes the first NumeroTotalColunas fields of the query, choosing each cell's type from its
// displayed text. Exceptions go to the caller; the question about an existing file comes before
// the query is opened.
void TF_Print_Form5::exportar_excel(Query* Q_Registro, const QString& caminho,
                                    int NumeroTotalColunas) {
    if (!Q_Registro) throw std::runtime_error("Nenhuma consulta para exportar");
    if (QFileInfo::exists(caminho) &&
        mensagem(this, QMessageBox::Warning, textoDialogo("Warning"), kJaExiste,
                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!Q_Registro->isActive()) Q_Registro->open();
    const int fields = Q_Registro->fieldCount();
    // Zero or less means all fields, and a larger number is cut to what exists: with 8 fields, 0
    // gives 8, 3 gives 3 and 20 gives 8.
    const int n = NumeroTotalColunas <= 0 ? fields : std::min(NumeroTotalColunas, fields);
    platform::OutputFile file(caminho);
    platform::XlsxWriter xlsx(file);
    platform::XlsxWriter::Sheet ws = xlsx.addSheet();
    std::vector<double> widths(n, 8.43);  // the spreadsheet's standard column width
    {
        platform::BusyCursor busy;
        Q_Registro->first();
        // displayText writes decimals with this same locale, so the numbers it formats can be read
        // back below.
        const QLocale locale = core::formatLocale();
        const int rows = Q_Registro->recordCount();
        for (int r = 0; r < rows; ++r) {
            Q_Registro->moveTo(r);
            for (int c = 0; c < n; ++c) {
                const access::Field f = Q_Registro->field(c);
                // The headings are written along with the first record, so a query without records
                // gives a sheet without them.
                if (r == 0) {
                    const QString label = Q_Registro->fieldName(c);
                    // A name of 9 characters exceeds 8.43 and sets the width to 12; one of 8
                    // characters leaves it as it is.
                    if (widths[c] < label.size()) widths[c] = label.size() + 3;
                    ws.writeText(0, c, label);
                }
                const QString text = displayText(f);
                // The margin of 10 saves repeated widening: a text of 9 characters sets 19, and
                // the next change needs 20 or more, which sets 30.
                if (!f.isNull() && widths[c] < text.size()) widths[c] = text.size() + 10;
                bool isNumber = false;
                const double number = locale.toDouble(text, &isNumber);
                // A displayed date has 10 characters and a date with time 19, so the length picks
                // the pattern to parse with.
                const QDateTime date = QDateTime::fromString(
                    text, text.size() > 10 ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                           : QStringLiteral("dd/MM/yyyy"));
                // A number is tried first, then a date; the rest is text. Text fields are judged
                // the same way, so one holding "123" becomes a number, while a null gives an empty
                // text cell.
                if (isNumber)
                    ws.writeNumber(r + 1, c, number);
                else if (date.isValid())
                    ws.writeDateTime(r + 1, c, date, Format::Date);
                else
                    ws.writeText(r + 1, c, text);
            }
        }
        // Widths are set after the loop because any record, even the last, may still widen a
        // column.
        for (int c = 0; c < n; ++c) ws.setColumnWidth(c, widths[c]);
        Q_Registro->first();
    }
    // The workbook is closed before the commit, so that what the writer completes on closing is
    // part of the file put in place.
    xlsx.close();
    file.commit();
    mensagem(this, QMessageBox::Information, textoDialogo("Information"), kExportado,
             QMessageBox::Ok);
}

// A failed start is reported with a warning and nothing more; the exported file stays where it is.
void TF_Print_Form5::abrir_planilha(const QString& fileName) {
    if (!platform::SpreadsheetOpener::open(fileName))
        mensagem(this, QMessageBox::Warning, QStringLiteral(".:: Advertência ::."),
                 QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                "Verifique se algum destes softwares estão instalado!"),
                 QMessageBox::Ok);
}

}  // namespace fluxo::forms
