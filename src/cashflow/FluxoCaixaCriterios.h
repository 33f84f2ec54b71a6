#pragma once

// The criteria of the cash-flow report, without any widget: one value read from the window's
// controls (or the command line) once per run and handed down to the binding of the statements'
// parameters; the defaults of a fresh window, the company list typed one code per line, the
// checks made before any statement runs and the choice of the layout.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "core/Decimal.h"

namespace fluxo::cashflow {

// A criterion the user has to correct; the message is meant for the user as it stands.
class ErroCriterio : public std::runtime_error {
  public:
    explicit ErroCriterio(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    QString mensagem() const { return mensagem_; }

  private:
    QString mensagem_;
};

enum class Formato { Sintetico = 0, Analitico = 1 };
enum class Ordenacao { Documento = 0, Entidade = 1, DataEntidade = 2 };
// The ordering of an index of the ordering choice: 0 document, 1 entity, anything else date and
// entity.
Ordenacao ordenacaoDoIndice(int indice);
// The ordering as the command lines name it (documento, entidade, data); anything else raises
// ErroCriterio "--ordenacao: use documento, entidade ou data (não \"...\").".
Ordenacao ordenacaoDoNome(const QString& nome);
enum class Layout { ppReport1, ppReport2, ppReport3 };

QString nomeLayout(Layout layout);

// The criteria of one run. Named after the statements' parameters they fill (vinculaCriterios).
struct CriteriosFluxo {
    int empresaLocal = 0;  // 0: every local company ("<Todas>")
    QString empresas;      // the memo: one company code per line; blank: every company
    QDate dataInicial;     // period start
    QDate dataFinal;       // period end
    QDate dataBase;        // base date
    core::Decimal saldoInicial;
    Formato formato = Formato::Sintetico;
    Ordenacao ordenacao = Ordenacao::Documento;
    bool resumoGrupoFinanceiro = false;  // only in the analytic format
    bool incluiVencidos = false;
    bool previsaoCompras = false;
    bool previsaoGado = false;
    bool previsaoComissao = false;
    bool previsaoFrete = false;

    // What a freshly shown window holds: period today .. today + 30, base date today, opening
    // balance 0.00, synthetic, ordering by document, nothing ticked.
    static CriteriosFluxo padrao(const QDate& hoje, int empresaCorrente);

    bool filtraEmpresas() const { return !empresas.trimmed().isEmpty(); }
    // The financial-group summary counts only in the analytic format.
    bool resumo() const { return formato == Formato::Analitico && resumoGrupoFinanceiro; }
};

// One company code of a memo line. Blanks around the code are accepted (" 12", "12 ");
// anything else that is not a whole number raises ErroCriterio naming the line (1-based).
int codigoEmpresaDaLinha(const QString& linha, int numeroLinha);

// The codes of the memo in order, blank lines skipped, duplicates kept. Raises ErroCriterio at
// the first line that is not a whole number.
QList<int> lerListaEmpresas(const QString& memo);

// Writes the memo into the IN list under key 2: deletes the key's rows, then inserts, in one
// statement, one row per non-blank line in order. A bad line stops there (the rows of the
// lines before it stay) with ErroCriterio; so does a code of a company that does not exist or
// that the user may not see (the message names every such code), after the list is written.
void GravaListaEmpresas(const QString& memo);

// The companies of the memo for the eye, in its order and each once: "2 - FRIGORIFICO DOIS",
// a code the user cannot see as "99 - não cadastrada ou não permitida"; lines that are no code
// are left out (GravaListaEmpresas names them).
QStringList nomesDasEmpresas(const QString& memo);

// Refuses, with ErroCriterio, a period whose end lies before its start and a date that is
// missing (an invalid QDate: the window and the command read typed dates with lerData first,
// which names the incomplete text).
void validaCriterios(const CriteriosFluxo& c);
// The same for the period alone (a run without a base date): a missing start or end, then an end
// before the start.
void validaPeriodo(const CriteriosFluxo& c);

// A date as the reports write it: "15/12/2026".
QString textoData(const QDate& d);
// The local company as the reports' headers and criteria show it: its code, or "< Todas >".
QString textoEmpresaLocal(const CriteriosFluxo& c);
// The companies the run is filtered by, ascending and each once; none when it is not filtered.
QList<int> empresasDoFiltro(const CriteriosFluxo& c);

// Reads a date typed as DD/MM/AAAA (the form of the date edits and of the command line);
// ErroCriterio naming `campo` when it is incomplete or no real day.
QDate lerData(const QString& texto, const QString& campo);

// Reads an amount typed with a decimal comma or point ("1.234,56", "1234.56", "-10"); exact,
// in cents. ErroCriterio naming `campo` for anything else or more than two decimals.
qint64 lerValorCents(const QString& texto, const QString& campo);

// ppReport3 for the analytic format; otherwise ppReport2 when the company includes payables
// pending approval in the cash flow (setting 1), ppReport1 for any other setting.
Layout escolheLayout(Formato formato, int incluirTituloPendenteFluxo);

// The company's setting incluir_titulo_pendente_fluxo (0 when it has no row or no value):
// of the local company, or of the session's current company when the local company is 0.
int lerIncluirTituloPendenteFluxo(int empresaLocal);

}  // namespace fluxo::cashflow
