#pragma once

// Stored forecasts ("Guardar previsão"): a synthetic run kept as it was issued, its criteria and
// its lines, in kelvo_fin.previsao_fluxo and previsao_fluxo_linha (db/098_previsao_guardada.sql),
// on the database registered as "Data_Base". Nothing stored changes afterwards; a forecast is
// read in full by a user whose granted companies cover every company it covers, and refused by
// name otherwise. The window, the headless command and the demo store through this class.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "cashflow/FluxoCaixaCriterios.h"
#include "core/Decimal.h"

namespace fluxo::cashflow {

struct LinhasRelatorio;

// One amount of a stored forecast: ordem 1 "VENCIDOS", 2 a day (data), 3 "A VENCER"; coluna
// RECEBER, PAGAR, PECUARISTA, COMISSÕES, FRETE or PENDENTE; the amount to the cent.
struct LinhaPrevisao {
    int ordem = 2;
    QDate data;  // null for ordem 1 and 3
    QString coluna;
    core::Decimal valor;

    bool operator==(const LinhaPrevisao&) const = default;
};

// A forecast in the picker's list.
struct ResumoPrevisao {
    qint64 id = 0;
    QString nome;
    QString usuario;
    QDateTime criadoEm;
    QDate dataInicial, dataFinal;
};

// A stored forecast read back: its header, its criteria as they were (empresas: the memo as
// typed), the companies it covers and its lines in the order ordem, data, column.
struct Previsao {
    ResumoPrevisao resumo;
    CriteriosFluxo criterios;
    QList<int> empresas;
    QList<LinhaPrevisao> linhas;
};

class PrevisaoGuardada {
  public:
    // The longest name the column holds, in characters.
    static constexpr int kTamanhoNome = 100;

    // The lines of a synthetic run to store, from the rows of its statement (Q_Relatorio:
    // ordem, data and the columns valor_receita, valor_despesa, valor_pecuarista,
    // valor_comissao, valor_frete, valor_despesa_pendente), each amount rounded to the cent;
    // zero amounts are left out. ErroCriterio for lines that are no synthetic statement's.
    static QList<LinhaPrevisao> linhasSinteticas(const LinhasRelatorio& linhas);

    // Refuses with ErroCriterio a blank name ("Informe um nome para a previsão.") and one longer
    // than the column.
    static void validaNome(const QString& nome);

    struct Guardada {
        qint64 id = 0;
        int linhas = 0;  // lines stored
    };
    // Stores the forecast of a synthetic run in one transaction (a savepoint when the session is
    // already in one): the header with the run's criteria and the companies it covered (the
    // companies chosen that the user may see, or all he may see when none were chosen), then
    // every line. The name is stored as typed.
    Guardada guarda(const QString& nome, const CriteriosFluxo& criterios,
                    const QList<LinhaPrevisao>& linhas);
    Guardada guarda(const QString& nome, const CriteriosFluxo& criterios,
                    const LinhasRelatorio& linhasDoRelatorio) {
        return guarda(nome, criterios, linhasSinteticas(linhasDoRelatorio));
    }

    // The forecasts the user may read, newest first.
    QList<ResumoPrevisao> lista();

    // The newest readable forecast of the name, the user's own first. A name whose forecasts
    // the user may not read in full is refused naming the companies he is not granted ("A
    // previsão \"X\" abrange empresas que o usuário não pode ver: 3, 7."); a name with none,
    // "Não há previsão guardada com o nome \"X\".". ErroCriterio either way. With `id` (one of
    // lista()'s), that forecast of the name only, with the same refusals.
    Previsao carrega(const QString& nome, qint64 id = 0);
};

}  // namespace fluxo::cashflow
