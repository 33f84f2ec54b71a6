#pragma once

// The cash-flow report without a screen: the criteria of the window as command-line options
// (the window's defaults when absent) and the outputs PDF, CSV and xlsx.
//
//   --formato sintetico|analitico|realizado   --ordenacao documento|entidade|data
//   --empresa-local N (0 all)         --empresas 1,5,12
//   --de DD/MM/AAAA  --ate DD/MM/AAAA --data-base DD/MM/AAAA
//   --saldo-inicial VALOR | --saldo-automatico
//   --vencidos   --previsoes compras,gado,comissao,frete   --resumo   --idioma 1|2|3
//   --pdf FILE   --csv FILE   --xlsx FILE   --grafico FILE.png|FILE.svg
//   --guardar NOME (the synthetic run stored as a forecast, PrevisaoGuardada.h)
//   --formato previsto-realizado --previsao NOME | --previsto-em DD/MM/AAAA
//       (a forecast against what was realized, RelatorioPrevistoRealizado.h)
//
// --formato realizado writes the realized cash flow (RelatorioRealizado.h) of the period, the
// local company and the companies; the forecast's own options are refused with it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "cashflow/FluxoCaixaCriterios.h"
#include "platform/OutputFile.h"

namespace fluxo::cashflow {

// The report a run writes: the forecast (its synthetic or analytic layout), what was realized, or
// a forecast against what was realized.
enum class TipoRelatorio { Previsto, Realizado, PrevistoRealizado };

struct OpcoesRelatorio {
    TipoRelatorio tipo = TipoRelatorio::Previsto;
    QDate hoje;  // the day the options were read on (the realized period is capped at it)
    CriteriosFluxo criterios;
    bool empresaLocalInformada = false;
    bool saldoAutomatico = false;
    int idioma = 1;
    bool ajuda = false;  // --help: nothing else was read
    QString pdf, csv, xlsx, grafico;
    // --guardar: the name the synthetic run is stored under as a forecast (null: not stored).
    QString guardar;
    // --formato previsto-realizado: a stored forecast (--previsao) or one recomputed at a past
    // base date (--previsto-em, in criterios.dataBase) against what was realized; with
    // --previsao, --de and --ate (deInformado, ateInformado) narrow the stored period.
    QString previsao;
    QDate deInformado, ateInformado;
};

// A refusal of an option that only the database can tell (no stored forecast of that name, one
// beyond the user's grants, a period outside the stored one): told as the command line's
// refusals are.
class OpcaoRecusada : public ErroCriterio {
  public:
    using ErroCriterio::ErroCriterio;
};

// Reads the options (--name VALUE or --name=VALUE) over the defaults of a window opened on `hoje`
// (the local company is filled in later from the session when --empresa-local is absent). Raises
// ErroCriterio with a message naming the option.
OpcoesRelatorio lerOpcoesRelatorio(const QStringList& args, const QDate& hoje);

// The output files of one run, checked and opened before the report runs: a target that cannot
// be written stops the run before any statement, and the new files replace the old ones together
// at the end, or none does (platform/OutputFile.h).
struct SaidasRelatorio {
    platform::OutputSet conjunto;
    platform::OutputFile* pdf = nullptr;
    platform::OutputFile* csv = nullptr;
    platform::OutputFile* xlsx = nullptr;
    platform::OutputFile* grafico = nullptr;
    // Told the warning of a lagging standby before the run.
    std::function<void(const QString&)> avisa;
    // After the run: "Dados até dd/mm/aaaa hh:mm" when it ran on a standby, else "".
    QString dadosAte;
    // Told, once the run is stored as a forecast (--guardar), what was stored: "Previsão \"X\"
    // guardada: 31 linhas.". The forecast stays stored whatever happens to the files after it.
    std::function<void(const QString&)> guardou;
};
// Throws platform::OutputError.
std::unique_ptr<SaidasRelatorio> abreSaidas(const OpcoesRelatorio& opcoes);

// The name executaRelatorio returns for "Previsto x Realizado".
inline const QString kLayoutPrevistoRealizado = QStringLiteral("ppReportPrevistoRealizado");

// Runs the report on the database registered as "Data_Base", stores it as a forecast when asked
// (--guardar; from the lines of the run itself, before the outputs), writes the outputs and puts
// them in place. Returns the name of the layout used. Raises ErroCriterio, database and file
// errors.
QString executaRelatorio(OpcoesRelatorio& opcoes, SaidasRelatorio& saidas);

// The usage printed by --help, in Portuguese.
QString usoRelatorio();

}  // namespace fluxo::cashflow
