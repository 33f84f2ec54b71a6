#pragma once

// The cash-flow report without a screen: the criteria of the window as command-line options
// (the window's defaults when absent) and the outputs PDF, CSV and xlsx.
//
//   --formato sintetico|analitico     --ordenacao documento|entidade|data
//   --empresa-local N (0 all)         --empresas 1,5,12
//   --de DD/MM/AAAA  --ate DD/MM/AAAA --data-base DD/MM/AAAA
//   --saldo-inicial VALOR | --saldo-automatico
//   --vencidos   --previsoes compras,gado,comissao,frete   --resumo   --idioma 1|2|3
//   --pdf FILE   --csv FILE   --xlsx FILE

#include <QDate>
#include <QString>
#include <QStringList>

#include "cashflow/FluxoCaixaCriterios.h"

namespace fluxo::cashflow {

struct OpcoesRelatorio {
    CriteriosFluxo criterios;
    bool empresaLocalInformada = false;
    bool saldoAutomatico = false;
    int idioma = 1;
    QString pdf, csv, xlsx;
};

// Reads the options over the defaults of a window opened on `hoje` (the local company is
// filled in later from the session when --empresa-local is absent). Raises ErroCriterio with
// a message naming the option.
OpcoesRelatorio lerOpcoesRelatorio(const QStringList& args, const QDate& hoje);

// Runs the report on the database registered as "Data_Base" and writes the requested files.
// Returns the name of the layout used. Raises ErroCriterio, database and file errors.
QString executaRelatorio(OpcoesRelatorio& opcoes);

QString usoRelatorio();

}  // namespace fluxo::cashflow
