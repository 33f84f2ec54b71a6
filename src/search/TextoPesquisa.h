#pragma once

// The statement texts of the search dialogs and the building of their search conditions.
//
// The dialogs wrap a caller's statement in an outer query whose tail carries two marker lines,
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */"; a search replaces what lies between the
// markers by one WHERE line, a sort replaces the tail from the ORDER BY marker on.
//
// The value the user types never becomes part of the text: the WHERE line refers to the
// parameter :pesquisa_valor, and the value (or the LIKE pattern built from it) is bound to it.
// Field names are written as quoted identifiers, with any double quote inside doubled.
//
// The caller's statement is taken as a statement of the access layer: ":name" in it is a
// parameter and "::" a literal colon (write casts as CAST(x AS type)).

#include <QString>
#include <QStringList>

namespace fluxo::search {

inline const QString kMarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kMarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Name of the parameter that carries the typed value of a search.
inline const QString kParametroValor = QStringLiteral("pesquisa_valor");

// Dialog styles: list only, or list with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// Case options of a search.
enum class Caixa { Maiusculas, Minusculas, Identico };

// Operators of the operator lists, in the order shown ("Iniciado" first / "Contendo" first).
QStringList operadoresPesquisa();
QStringList operadoresPesquisa2();
bool operadorDePadrao(const QString& operador);  // "Iniciado", "Finalizado", "Contendo"

// A name as one SQL identifier: in double quotes, inner double quotes doubled.
QString identificador(const QString& nome);

// The typed value under a case option: only the letters a-z raised / A-Z lowered.
QString valorPorCaixa(const QString& digitado, Caixa caixa);

// The column side of a search condition. Upper/Lower and LIKE work on text, so a column that
// is not text is read through CAST(... AS text) for them; a plain comparison leaves the column
// as it is and the server reads the value as that column's type.
QString expressaoColuna(const QString& campo, Caixa caixa, bool colunaTexto,
                        const QString& operador);

// A search condition: text referring to :pesquisa_valor, and the value to bind to it.
struct Condicao {
    QString texto;  // e.g. "LIKE :pesquisa_valor " or "<= :pesquisa_valor "
    QString valor;  // e.g. "%ABC%" (value trimmed; backslashes doubled in LIKE patterns)
};

// The condition for an operator of the lists above and a value; throws std::invalid_argument
// for any other operator text.
Condicao Predicado(const QString& operador, const QString& valor);

// The WHERE line of a search and the value of :pesquisa_valor.
struct Pesquisa {
    QString linhaWhere;
    QString valor;
};
Pesquisa montaPesquisa(const QString& campo, bool colunaTexto, const QString& operador,
                       const QString& digitado, Caixa caixa);

// Replaces the lines from the last WHERE marker up to the last ORDER BY marker by the WHERE
// marker and the given line.
QStringList aplicaClausulaWhere(const QStringList& sql, const QString& linhaWhere);

// Replaces the tail from the last ORDER BY marker on by the marker and "ORDER BY" + the
// quoted field (the WHERE marker is added first when the text has no ORDER BY marker).
QStringList ordenaPorColuna(const QStringList& sql, const QString& campo);

// Wrapped texts of the dialogs.
QStringList textoMultiplaSelecao(const QString& sql, const QString& campoOrdem);
QStringList textoPesquisaGlobal5(const QString& sql, const QString& campoOrdem);
QStringList textoPesquisaGlobal2(const QString& sql);
QStringList textoPesquisaReport(const QString& sql);

// Lines joined, each ended by carriage return and line feed.
QString juntaLinhas(const QStringList& linhas);

// The sort of the first-generation dialog: rewrites the whole text T (as joinLines gives it)
// around its first "where" and first "order by", toggling ascending and descending on the
// clicked field.
QString ordenaAlternando(const QString& texto, const QString& campo);

// Modes of the first-generation dialog's search, and the pattern bound to :WordSearch.
enum class ModoPesquisa { Conteudo, IniciadoPor, FinalizadoPor };
QString padraoWordSearch(const QString& digitado, ModoPesquisa modo);

}  // namespace fluxo::search
