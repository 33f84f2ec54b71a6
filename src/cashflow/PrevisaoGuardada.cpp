/*
 * Turns the rows of a synthetic run into amount lines, stores them under a header with the run's
 * criteria, and lists or reads back what is stored. Storing passes through the name and criteria
 * checks before a transaction opens; inside it the companies covered are worked out first, then
 * the header is inserted, and its new id ties the lines to it. Reading joins header and lines in
 * one statement, and a second query runs just when that finds nothing, to choose which refusal to
 * give. The column labels are shared state in effect: the text written with each line is the text
 * the read sorts by.
 */
#include "cashflow/PrevisaoGuardada.h"

#include <array>

#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/LinhasRelatorio.h"

namespace fluxo::cashflow {

namespace {

using core::Decimal;

// The statement's amount columns and the column each one is stored under.
constexpr std::array<std::pair<const char*, const char*>, 6> kColunas = {{
    {"valor_receita", "RECEBER"},
    {"valor_despesa", "PAGAR"},
    {"valor_pecuarista", "PECUARISTA"},
    {"valor_comissao", "COMISSÕES"},
    {"valor_frete", "FRETE"},
    {"valor_despesa_pendente", "PENDENTE"},
}};

// One transaction around the writes, or a savepoint inside the caller's: committed by
// confirma(), rolled back when left without it.
class Transacao {
  public:
    // Whether to nest is decided once and kept in aninhada_, because after BEGIN the session is in
    // a transaction and asking again would give the other answer. A database that is not
    // registered counts as not being in a transaction. If the opening statement throws, the
    // destructor does not run, so nothing is rolled back that was not begun.
    Transacao() {
        const access::Database* db = access::Database::find(QStringLiteral("Data_Base"));
        aninhada_ = db && db->inTransaction();
        executa(aninhada_ ? "SAVEPOINT previsao_guardada" : "BEGIN");
    }
    // Runs on every way out of the scope, and acts when confirma() has not completed. The
    // rollback's own exception is swallowed because a destructor that lets one escape ends the
    // program, and here it would also hide the error that caused the unwinding.
    ~Transacao() {
        if (aberta_) {
            try {
                executa(aninhada_ ? "ROLLBACK TO SAVEPOINT previsao_guardada" : "ROLLBACK");
            } catch (...) {
            }
        }
    }
    // A copy would end the same transaction a second time.
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    // aberta_ is cleared after the statement succeeds, so a COMMIT or RELEASE that throws still
    // leads to the rollback in the destructor.
    void confirma() {
        executa(aninhada_ ? "RELEASE SAVEPOINT previsao_guardada" : "COMMIT");
        aberta_ = false;
    }

  private:
    static void executa(const char* sql) {
        access::Query q;
        q.setSqlText(QString::fromLatin1(sql));
        q.execSql();
    }
    bool aninhada_ = false;
    bool aberta_ = true;
};

// An array literal of the texts given (each quoted, quotes and backslashes escaped; NULL for a
// null text), bound as one parameter.
QString literalArray(const QStringList& itens) {
    QStringList partes;
    for (const QString& i : itens) {
        // Null and empty differ here: a null text becomes the bare word NULL, which the database
        // reads as a null element, while an empty text becomes "" in quotes. guarda() relies on
        // this for lines without a date.
        if (i.isNull()) {
            partes << QStringLiteral("NULL");
            continue;
        }
        QString t = i;
        // Backslashes go first. For a"b the result is a\"b; in the other order the backslash added
        // before the quote would itself be doubled, and the quote would then close the element
        // early.
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        partes << QLatin1Char('"') + t + QLatin1Char('"');
    }
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Reads the text form of a one-dimensional integer array: "{3,7}" gives 3 and 7, and "{}" gives an
// empty list because empty parts are skipped. A part that is no number would come out as 0.
QList<int> lerArrayInteiros(const QString& texto) {
    QList<int> r;
    QString t = texto;
    t.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    for (const QString& p : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) r << p.toInt();
    return r;
}

// The header columns every read takes.
const char* const kCabecalho =
    "p.id, p.nome, CAST(p.usuario AS text) AS usuario, p.criado_em, p.data_inicial, p.data_final";

// Finds the fields by name, so the query must select kCabecalho, whose columns expect the table
// under the alias p. lista() and carrega() both do.
ResumoPrevisao resumoDaLinha(const access::Query& q, int row) {
    ResumoPrevisao r;
    r.id = q.cell(row, q.fieldIndex(QStringLiteral("id"))).asInteger();
    r.nome = q.cell(row, q.fieldIndex(QStringLiteral("nome"))).asString();
    r.usuario = q.cell(row, q.fieldIndex(QStringLiteral("usuario"))).asString();
    r.criadoEm = q.cell(row, q.fieldIndex(QStringLiteral("criado_em"))).asDateTime();
    r.dataInicial = q.cell(row, q.fieldIndex(QStringLiteral("data_inicial"))).asDate();
    r.dataFinal = q.cell(row, q.fieldIndex(QStringLiteral("data_final"))).asDate();
    return r;
}

}  // namespace

QList<LinhaPrevisao> PrevisaoGuardada::linhasSinteticas(const LinhasRelatorio& l) {
    const int cOrdem = l.coluna(QStringLiteral("ordem"));
    const int cData = l.coluna(QStringLiteral("data"));
    std::array<int, kColunas.size()> indices{};
    for (size_t k = 0; k < kColunas.size(); ++k) {
        indices[k] = l.coluna(QString::fromLatin1(kColunas[k].first));
        // Checked before a row is read, so a statement of another layout is refused even when it
        // has no rows.
        if (indices[k] < 0 || cOrdem < 0 || cData < 0)
            throw ErroCriterio(
                QStringLiteral("Só as linhas do relatório sintético podem ser guardadas como "
                               "previsão."));
    }
    QList<LinhaPrevisao> linhas;
    for (const QStringList& row : l.linhas) {
        // A missing or non-numeric cell gives 0, which the range check below refuses.
        const int ordem = row.value(cOrdem).toInt();
        if (ordem < 1 || ordem > 3)
            throw ErroCriterio(QStringLiteral("Linha do relatório sintético sem ordem: \"%1\".")
                                   .arg(row.value(cData)));
        // The date is parsed for ordem 2 alone, from the form yyyy-MM-dd; the other two kinds of
        // line keep a null date whatever their cell holds.
        const QDate data = ordem == 2 ? QDate::fromString(row.value(cData), Qt::ISODate) : QDate();
        if (ordem == 2 && !data.isValid())
            throw ErroCriterio(QStringLiteral("Linha do relatório sintético sem data: \"%1\".")
                                   .arg(row.value(cData)));
        for (size_t k = 0; k < kColunas.size(); ++k) {
            const Decimal valor =
                Decimal::fromText(row.value(indices[k])).value_or(Decimal()).rounded(2);
            // Tested after rounding, so 0.004 becomes 0.00 and makes no line. A row can thus give
            // from none to six lines, in the order of kColunas.
            if (valor.isZero()) continue;
            linhas << LinhaPrevisao{ordem, data, QString::fromUtf8(kColunas[k].second), valor};
        }
    }
    return linhas;
}

void PrevisaoGuardada::validaNome(const QString& nome) {
    if (nome.trimmed().isEmpty())
        throw ErroCriterio(QStringLiteral("Informe um nome para a previsão."));
    // the column counts characters, not UTF-16 units
    if (nome.toUcs4().size() > kTamanhoNome)
        throw ErroCriterio(
            QStringLiteral("O nome da previsão pode ter até %1 caracteres (o informado tem %2).")
                .arg(kTamanhoNome)
                .arg(nome.toUcs4().size()));
    // PostgreSQL text cannot hold a zero character.
    if (nome.contains(QChar(0)))
        throw ErroCriterio(QStringLiteral("O nome da previsão tem um caractere inválido."));
}

PrevisaoGuardada::Guardada PrevisaoGuardada::guarda(const QString& nome, const CriteriosFluxo& c,
                                                    const QList<LinhaPrevisao>& linhas) {
    // All the checks that need no query come before the transaction, so a refusal here leaves the
    // session untouched.
    validaNome(nome);
    validaCriterios(c);
    if (c.formato != Formato::Sintetico)
        throw ErroCriterio(
            QStringLiteral("Só o relatório sintético pode ser guardado como previsão."));
    const QList<int> escolhidas = lerListaEmpresas(c.empresas);

    Transacao t;
    access::Query q;
    // The companies the run covered: those chosen that the user may see, or all he may see.
    q.setSqlText(
        QStringLiteral("select /*PRG #8142*/ CAST(coalesce(array_agg(ep.codigo_empresa order by "
                       "ep.codigo_empresa), '{}') AS text) from (select distinct codigo_empresa "
                       "from kelvo.empresas_permitidas) ep "
                       "where cardinality(CAST(:escolhidas AS integer[])) = 0 "
                       "or ep.codigo_empresa = any (CAST(:escolhidas AS integer[]))"));
    // With no company chosen this binds "{}", whose cardinality of 0 lets every permitted company
    // through. With 3, 7 and 9 chosen and 3 and 7 permitted, the query returns "{3,7}". The
    // coalesce is needed because array_agg over no rows gives null.
    QStringList codigos;
    for (int e : escolhidas) codigos << QString::number(e);
    q.paramByName(QStringLiteral("escolhidas")).setText(literalArray(codigos));
    q.open();
    const QString empresas = q.field(0).asString();
    if (lerArrayInteiros(empresas).isEmpty())
        throw ErroCriterio(QStringLiteral(
            "A previsão não abrange nenhuma empresa que o usuário possa ver; nada foi guardado."));

    q.setSqlText(QStringLiteral(
        "insert /*PRG #8142*/ into kelvo_fin.previsao_fluxo (nome, empresa_local, "
        "empresas_informadas, empresas, data_base, data_inicial, data_final, saldo_inicial, "
        "inclui_vencidos, previsao_compras, previsao_gado, previsao_comissao, previsao_frete) "
        "values (:nome, :empresa_local, :empresas_informadas, CAST(:empresas AS integer[]), "
        "CAST(:data_base AS date), CAST(:data_inicial AS date), CAST(:data_final AS date), "
        "CAST(:saldo_inicial AS numeric), CAST(:vencidos AS boolean), CAST(:compras AS boolean), "
        "CAST(:gado AS boolean), CAST(:comissao AS boolean), CAST(:frete AS boolean)) "
        "returning id"));
    q.paramByName(QStringLiteral("nome")).setText(nome);
    q.paramByName(QStringLiteral("empresa_local")).setInteger(c.empresaLocal);
    q.paramByName(QStringLiteral("empresas_informadas")).setText(c.empresas);
    // The array text from the query above goes back unchanged, while empresas_informadas keeps
    // what was typed; the two differ when a chosen company is not permitted.
    q.paramByName(QStringLiteral("empresas")).setText(empresas);
    q.paramByName(QStringLiteral("data_base")).setDate(c.dataBase);
    q.paramByName(QStringLiteral("data_inicial")).setDate(c.dataInicial);
    q.paramByName(QStringLiteral("data_final")).setDate(c.dataFinal);
    // The opening balance is kept to the cent, so carrega() returns it rounded.
    q.paramByName(QStringLiteral("saldo_inicial")).setDecimal(c.saldoInicial.rounded(2));
    // The flags are bound as text and cast to boolean in the SQL.
    auto logico = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    q.paramByName(QStringLiteral("vencidos")).setText(logico(c.incluiVencidos));
    q.paramByName(QStringLiteral("compras")).setText(logico(c.previsaoCompras));
    q.paramByName(QStringLiteral("gado")).setText(logico(c.previsaoGado));
    q.paramByName(QStringLiteral("comissao")).setText(logico(c.previsaoComissao));
    q.paramByName(QStringLiteral("frete")).setText(logico(c.previsaoFrete));
    // Opened rather than executed, since "returning id" makes the insert yield a row.
    q.open();
    Guardada g;
    g.id = q.field(0).asInteger();

    // Four parallel lists, one entry each per line, which unnest pairs by position. A line of
    // ordem 1 for 10.50 and one of ordem 2 for 3.00 on 2026-12-16 give ordens {"1","2"}, datas
    // {NULL,"2026-12-16"} and valores {"10.50","3.00"}. Skipping a line must therefore skip it in
    // all four.
    QStringList ordens, datas, colunas, valores;
    for (const LinhaPrevisao& l : linhas) {
        if (l.valor.rounded(2).isZero()) continue;
        ordens << QString::number(l.ordem);
        datas << (l.data.isValid() ? l.data.toString(Qt::ISODate) : QString());
        colunas << l.coluna;
        valores << l.valor.toString(2);
    }
    // Without amounts the header is stored alone and the count stays 0; carrega() accepts such a
    // forecast.
    if (!ordens.isEmpty()) {
        q.setSqlText(QStringLiteral(
            "insert /*PRG #8142*/ into kelvo_fin.previsao_fluxo_linha (id_previsao, ordem, data, "
            "coluna, valor) select CAST(:id AS bigint), l.ordem, l.data, l.coluna, l.valor "
            "from unnest(CAST(:ordens AS smallint[]), CAST(:datas AS date[]), "
            "CAST(:colunas AS text[]), CAST(:valores AS numeric[])) l(ordem, data, coluna, "
            "valor)"));
        q.paramByName(QStringLiteral("id")).setInteger(g.id);
        q.paramByName(QStringLiteral("ordens")).setText(literalArray(ordens));
        q.paramByName(QStringLiteral("datas")).setText(literalArray(datas));
        q.paramByName(QStringLiteral("colunas")).setText(literalArray(colunas));
        q.paramByName(QStringLiteral("valores")).setText(literalArray(valores));
        q.execSql();
        g.linhas = q.rowsAffected();
    }
    // Must follow the last write: an exception before this point also undoes the header.
    t.confirma();
    return g;
}

// The id breaks ties between forecasts created at the same moment, which keeps the order stable.
QList<ResumoPrevisao> PrevisaoGuardada::lista() {
    access::Query q;
    q.setSqlText(QStringLiteral("select /*PRG #8142*/ %1 from kelvo_fin.previsao_fluxo p "
                                "order by p.criado_em desc, p.id desc")
                     .arg(QLatin1String(kCabecalho)));
    q.open();
    QList<ResumoPrevisao> r;
    for (int row = 0; row < q.recordCount(); ++row) r << resumoDaLinha(q, row);
    return r;
}

Previsao PrevisaoGuardada::carrega(const QString& nome, qint64 id) {
    // The inner select settles on one forecast before the join, so its limit of 1 does not cut
    // lines. The left join keeps the header when there are no lines. The labels in the array must
    // match those of kColunas: one missing there has no position and sorts after the others of its
    // day.
    access::Query q;
    // The header and its lines in one statement (one view of the grants and of the rows).
    q.setSqlText(
        QStringLiteral(
            "select /*PRG #8142*/ %1, p.empresa_local, p.empresas_informadas, CAST(p.empresas AS "
            "text) "
            "AS empresas, p.data_base, p.saldo_inicial, p.inclui_vencidos, p.previsao_compras, "
            "p.previsao_gado, p.previsao_comissao, p.previsao_frete, l.ordem, l.data AS dia, "
            "l.coluna, l.valor "
            "from (select * from kelvo_fin.previsao_fluxo p where p.nome = :nome "
            "      and (CAST(:id AS bigint) = 0 or p.id = CAST(:id AS bigint)) "
            "      order by (p.usuario = session_user) desc, p.criado_em desc, p.id desc limit 1) "
            "p "
            "left join kelvo_fin.previsao_fluxo_linha l on l.id_previsao = p.id "
            "order by l.ordem, l.data, array_position(ARRAY['RECEBER', 'PAGAR', 'PECUARISTA', "
            "'COMISSÕES', 'FRETE', 'PENDENTE'], CAST(l.coluna AS text))")
            .arg(QLatin1String(kCabecalho)));
    q.paramByName(QStringLiteral("nome")).setText(nome);
    q.paramByName(QStringLiteral("id")).setInteger(id);
    q.open();
    if (q.isEmpty()) {
        // none the user may read: one he may not, or none at all
        q.setSqlText(QStringLiteral(
            "select /*PRG #8142*/ array_to_string(faltantes, ', ') "
            "from kelvo_fin.previsao_fluxo_empresas_faltantes(:nome) "
            "where CAST(:id AS bigint) = 0 or id = CAST(:id AS bigint) "
            "order by (usuario = session_user) desc, criado_em desc, id desc limit 1"));
        // The id filter and the ordering repeat those of the first read, so the companies named
        // are those of the forecast that would have been picked.
        q.paramByName(QStringLiteral("nome")).setText(nome);
        q.paramByName(QStringLiteral("id")).setInteger(id);
        q.open();
        if (!q.isEmpty())
            throw ErroCriterio(
                QStringLiteral("A previsão \"%1\" abrange empresas que o usuário não pode ver: %2.")
                    .arg(nome, q.field(0).asString()));
        // Also reached when the name exists but not with the id given.
        throw ErroCriterio(QStringLiteral("Não há previsão guardada com o nome \"%1\".").arg(nome));
    }
    Previsao p;
    p.resumo = resumoDaLinha(q, 0);
    // The join repeats the header in every row, so the criteria are read from row 0; the lines
    // pass their own row.
    auto campo = [&](const char* nomeCampo, int row = 0) {
        return q.cell(row, q.fieldIndex(QString::fromLatin1(nomeCampo)));
    };
    CriteriosFluxo& c = p.criterios;
    // Not a stored column: guarda() accepts no other format.
    c.formato = Formato::Sintetico;
    c.empresaLocal = int(campo("empresa_local").asInteger());
    c.empresas = campo("empresas_informadas").asString();
    c.dataBase = campo("data_base").asDate();
    c.dataInicial = p.resumo.dataInicial;
    c.dataFinal = p.resumo.dataFinal;
    c.saldoInicial = campo("saldo_inicial").asDecimal();
    c.incluiVencidos = campo("inclui_vencidos").asBoolean();
    c.previsaoCompras = campo("previsao_compras").asBoolean();
    c.previsaoGado = campo("previsao_gado").asBoolean();
    c.previsaoComissao = campo("previsao_comissao").asBoolean();
    c.previsaoFrete = campo("previsao_frete").asBoolean();
    p.empresas = lerArrayInteiros(campo("empresas").asString());
    for (int row = 0; row < q.recordCount(); ++row) {
        // The single row the left join yields for a header without lines has a null ordem and must
        // not become a line.
        if (campo("ordem", row).isNull()) continue;  // a forecast without lines
        p.linhas << LinhaPrevisao{int(campo("ordem", row).asInteger()), campo("dia", row).asDate(),
                                  campo("coluna", row).asString(), campo("valor", row).asDecimal()};
    }
    return p;
}

}  // namespace fluxo::cashflow
