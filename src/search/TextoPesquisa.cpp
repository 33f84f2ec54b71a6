/*
 * Builds the SQL text and the parameter values of the search windows. A statement is kept as a
 * list of lines: the wrappers put the caller's SQL in a subquery and end with a WHERE marker and
 * an ORDER BY marker, which lets aplicaClausulaWhere and ordenaPorColuna replace the condition or
 * the order without parsing that SQL. Typed values stay out of the text and travel as a parameter.
 * ordenaAlternando works on one joined text instead and looks for the SQL words themselves.
 */
#include "search/TextoPesquisa.h"

#include <stdexcept>

namespace fluxo::search {

namespace {

// Searches from the end because the caller's SQL comes before the wrapper's own markers and could
// hold the same text. Gives -1 when no line has it.
int ultimaLinhaCom(const QStringList& linhas, const QString& marca) {
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(marca)) return i;
    return -1;
}

// Characters 1-based from..to of s (Delphi's Copy); empty when the range is empty.
QString trecho(const QString& s, int de, int ate) {
    // The bounds are clamped, so offsets computed past either end give a shorter or empty piece.
    // From 3 to 4 of "abcdef" is "cd".
    if (de < 1) de = 1;
    if (ate > s.size()) ate = s.size();
    if (ate < de) return QString();
    return s.mid(de - 1, ate - de + 1);
}

// A LIKE pattern built from a literal value: PostgreSQL's LIKE takes the backslash as its
// escape character, so a typed backslash is doubled to stand for itself. "%" and "_" typed
// by the user keep their meaning as wildcards.
QString literalDePadrao(const QString& v) {
    QString r = v;
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return r;
}

}  // namespace

// The order is a contract: callers pass the operator as a 1-based position, so 3 means "Contendo"
// here.
QStringList operadoresPesquisa() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// The same operators with "Contendo" first, so a position taken from the other list selects a
// different operator among the first three.
QStringList operadoresPesquisa2() {
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

bool operadorDePadrao(const QString& operador) {
    return operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado") ||
           operador == QLatin1String("Contendo");
}

// Embedded quotes are doubled, so a"b becomes "a""b". The name keeps its letter case, which
// PostgreSQL respects in quoted names.
QString identificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Only the unaccented letters a to z change, 32 being the distance between the two cases. In
// capitals, "ação" becomes "AçãO".
QString valorPorCaixa(const QString& digitado, Caixa caixa) {
    QString v = digitado;
    for (QChar& c : v) {
        const ushort u = c.unicode();
        if (caixa == Caixa::Maiusculas && u >= 'a' && u <= 'z') c = QChar(u - 32);
        if (caixa == Caixa::Minusculas && u >= 'A' && u <= 'Z') c = QChar(u + 32);
    }
    return v;
}

QString expressaoColuna(const QString& campo, Caixa caixa, bool colunaTexto,
                        const QString& operador) {
    QString coluna = identificador(campo);
    // LIKE, Upper and Lower need text, so other types are cast: a numeric cd in capitals gives
    // Upper(CAST("cd" AS text)). With Caixa::Identico and "=", the bare column is compared in its
    // own type.
    const bool precisaTexto = caixa != Caixa::Identico || operadorDePadrao(operador);
    if (precisaTexto && !colunaTexto) coluna = QStringLiteral("CAST(%1 AS text)").arg(coluna);
    switch (caixa) {
        case Caixa::Maiusculas:
            return QStringLiteral("Upper(%1)").arg(coluna);
        case Caixa::Minusculas:
            return QStringLiteral("Lower(%1)").arg(coluna);
        case Caixa::Identico:
            break;
    }
    return coluna;
}

// The value is trimmed, and only LIKE patterns get the backslash escape. "Contendo" with " 50 "
// gives the value "%50%"; an empty value gives "%%", which matches any text that is not null.
Condicao Predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString param = QLatin1Char(':') + kParametroValor + QLatin1Char(' ');
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + param, QLatin1Char('%') + literalDePadrao(v) + '%'};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + param, literalDePadrao(v) + '%'};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + param, QLatin1Char('%') + literalDePadrao(v)};
    // The operator becomes part of the SQL text, so only these six are let through and anything
    // else throws std::invalid_argument.
    static const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),
                                            QStringLiteral("<="), QStringLiteral(">"),
                                            QStringLiteral(">="), QStringLiteral("<>")};
    if (!comparacoes.contains(operador))
        throw std::invalid_argument("unknown search operator: " + operador.toStdString());
    return {operador + QLatin1Char(' ') + param, v};
}

// The same caixa is applied to the typed value and to the column, because the two sides must be in
// the same case to match.
Pesquisa montaPesquisa(const QString& campo, bool colunaTexto, const QString& operador,
                       const QString& digitado, Caixa caixa) {
    const Condicao c = Predicado(operador, valorPorCaixa(digitado, caixa));
    return {QStringLiteral("WHERE ") + expressaoColuna(campo, caixa, colunaTexto, operador) +
                QLatin1Char(' ') + c.texto,
            c.valor};
}

// Leaves exactly one condition after the WHERE marker, however often it is applied.
QStringList aplicaClausulaWhere(const QStringList& sql, const QString& linhaWhere) {
    QStringList r = sql;
    const int w = ultimaLinhaCom(r, kMarcaWhere);
    const int o = ultimaLinhaCom(r, kMarcaOrderBy);
    int onde;
    if (w >= 0) {
        // the earlier condition lies between the two markers
        const int ate = o > w ? o : w + 1;
        // Removes at w each time because the list shrinks. With the markers at 1 and 3, the lines
        // at 1 and 2 go, the order marker moves to 1, and marker and condition are inserted before
        // it.
        for (int i = w; i < ate; ++i) r.removeAt(w);
        onde = w;
    } else {
        // Without a WHERE marker the condition goes before the order marker, since WHERE must
        // precede ORDER BY, or else at the end.
        onde = o >= 0 ? o : r.size();
    }
    r.insert(onde, kMarcaWhere);
    r.insert(onde + 1, linhaWhere);
    return r;
}

// Drops everything from the order marker to the end, so the order must be the last part of the
// text. A text with no markers gets the WHERE marker too, which keeps the layout the other
// functions expect.
QStringList ordenaPorColuna(const QStringList& sql, const QString& campo) {
    QStringList r = sql;
    const int o = ultimaLinhaCom(r, kMarcaOrderBy);
    if (o >= 0) {
        while (r.size() > o) r.removeLast();
    } else if (ultimaLinhaCom(r, kMarcaWhere) < 0) {
        r << kMarcaWhere;
    }
    r << kMarcaOrderBy << QStringLiteral("ORDER BY ") + identificador(campo);
    return r;
}

// SEL is selected first, so it takes position 0 and the caller's columns start at 1. The order
// line goes after the last marker, where a later condition does not touch it; a blank campoOrdem
// adds none.
QStringList textoMultiplaSelecao(const QString& sql, const QString& campoOrdem) {
    QStringList r = {QStringLiteral("SELECT 0 SEL, V.* FROM ("),
                     QStringLiteral("SELECT * FROM ("),
                     sql,
                     QStringLiteral(") C) V"),
                     kMarcaWhere,
                     kMarcaOrderBy};
    if (!campoOrdem.trimmed().isEmpty())
        r << QStringLiteral("ORDER BY V.") + identificador(campoOrdem.trimmed());
    return r;
}

// The ORDER BY line is added after the order marker that closes the shared wrapper, so
// ordenaPorColuna can later replace it.
QStringList textoPesquisaGlobal5(const QString& sql, const QString& campoOrdem) {
    QStringList r = textoPesquisaGlobal2(sql);
    if (!campoOrdem.trimmed().isEmpty())
        r << QStringLiteral("ORDER BY ") + identificador(campoOrdem.trimmed());
    return r;
}

QStringList textoPesquisaGlobal2(const QString& sql) {
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") V"), kMarcaWhere,
            kMarcaOrderBy};
}

QStringList textoPesquisaReport(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kMarcaWhere,
            kMarcaOrderBy};
}

// The last line gets its line break as well; ordenaAlternando counts on those two characters at
// the end.
QString juntaLinhas(const QStringList& linhas) {
    QString t;
    for (const QString& l : linhas) t += l + QStringLiteral("\r\n");
    return t;
}

// Splits the text at the first "where" and "order by" in any letter case and puts it together
// again with a new order. The positions are 1-based, with 0 for absent.
QString ordenaAlternando(const QString& texto, const QString& campo) {
    const QString minusculo = texto.toLower();
    const int w = minusculo.indexOf(QStringLiteral("where")) + 1;     // 0 when absent
    const int o = minusculo.indexOf(QStringLiteral("order by")) + 1;  // 0 when absent
    const int n = texto.size();
    QString base = texto, condicao, ordem;
    if (w > 0 && o > 0) {
        // 6 and 9 are the lengths of "where " and "order by " with their space, and n - 2 leaves
        // out the closing line break.
        condicao = trecho(texto, w + 6, o - 1);
        ordem = trecho(texto, o + 9, n - 2);
        base = trecho(texto, 1, w - 1);
    } else if (w > 0) {
        condicao = trecho(texto, w + 6, n - 2);
        base = trecho(texto, 1, w - 1);
    } else if (o > 0) {
        ordem = trecho(texto, o + 9, n - 2);
        base = trecho(texto, 1, o - 1);
    }
    QString novo = base;
    if (!condicao.trimmed().isEmpty()) novo += QStringLiteral(" where ") + condicao.trimmed();
    const QString q = identificador(campo);
    const QString direcao =
        texto.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"))
            ? QStringLiteral(" DESC /* ORDER DESC */")
            : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordem != q) novo += QStringLiteral(" order by ") + q + direcao;
    return novo;
}

// The wildcards are added after trimming and escaping, so they keep their meaning. "ab" becomes
// "AB%", "%AB" or "%AB%" according to the mode.
QString padraoWordSearch(const QString& digitado, ModoPesquisa modo) {
    const QString v = literalDePadrao(valorPorCaixa(digitado, Caixa::Maiusculas).trimmed());
    switch (modo) {
        case ModoPesquisa::IniciadoPor:
            return v + QLatin1Char('%');
        case ModoPesquisa::FinalizadoPor:
            return QLatin1Char('%') + v;
        case ModoPesquisa::Conteudo:
            break;
    }
    return QLatin1Char('%') + v + QLatin1Char('%');
}

}  // namespace fluxo::search
