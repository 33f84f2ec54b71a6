/*
 * Composes the text of the cash-flow statements from template texts kept as resources. A request
 * by name is checked against the known names, gets the words that go with that name plus the
 * caller's, and its template is then read line by line. Marker lines starting with "--#" choose
 * between branches by those words or pull in further texts through the same composer, one level
 * deeper, while the other kept lines go out with their {{name}} values filled in. A malformed
 * template ends in a std::runtime_error instead of a partial statement.
 */
#include "cashflow/InstrucoesFluxo.h"

#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

#include "access/Query.h"
#include "platform/Resource.h"

namespace fluxo::cashflow {

namespace {

using platform::readResource;

const QString kPrefixo = QStringLiteral(":/cashflow/");

// The marker word of a line ("--#if", "--#else", ...) and its argument, or an empty word.
bool leMarcador(const QString& linha, QString& palavra, QString& argumento) {
    const QString t = linha.trimmed();
    if (!t.startsWith(QStringLiteral("--#"))) return false;
    const qsizetype espaco = t.indexOf(QLatin1Char(' '));
    // A length of -1 takes the rest of the line. For "--#if a" the space is at 5, so 2 characters
    // after the prefix give "if".
    palavra = t.mid(3, espaco < 0 ? -1 : espaco - 3);
    argumento = espaco < 0 ? QString() : t.mid(espaco + 1).trimmed();
    return true;
}

// The alternatives are joined by "or", and "!" asks for a word's absence: with only "analitico" in
// force, "sintetico|!resumo" holds through its second part. An "and" needs nested --#if lines.
bool condicaoVale(const QString& argumento, const QSet<QString>& palavras) {
    const QStringList alternativas =
        argumento.split(QRegularExpression("[\\s|,]+"), Qt::SkipEmptyParts);
    if (alternativas.isEmpty()) throw std::runtime_error("--#if without a condition");
    for (const QString& a : alternativas) {
        if (a.startsWith(QLatin1Char('!'))) {
            if (!palavras.contains(a.mid(1))) return true;
        } else if (palavras.contains(a)) {
            return true;
        }
    }
    return false;
}

// The values an included text takes: "{{name}}" and what stands for it.
using ValoresNomeados = QList<std::pair<QString, QString>>;

// Declared ahead because movimentos and compoe call each other.
QString compoe(const QString& texto, const QSet<QString>& palavras, const ValoresNomeados& valores,
               int profundidade);

// The line with every {{name}} replaced by its value; throws for a name without a value.
QString comValores(QString linha, const ValoresNomeados& valores) {
    for (const auto& [nome, valor] : valores) linha.replace(nome, valor);
    static const QRegularExpression semValor(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
    if (const auto m = semValor.match(linha); m.hasMatch())
        throw std::runtime_error(("no value for " + m.captured(1)).toStdString());
    return linha;
}

// The union of every movement source, each in parentheses, in the order of their names.
QString movimentos(const QSet<QString>& palavras, int profundidade) {
    // Sorting by name keeps the composed text the same from run to run. A new .sql file in this
    // folder joins the union without a change here.
    const QStringList arquivos = QDir(kPrefixo + QStringLiteral("fontes"))
                                     .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty()) throw std::runtime_error("no movement sources under :/cashflow/fontes");
    QStringList partes;
    for (const QString& arquivo : arquivos) {
        // The sources see the including text's words but none of its values, so a {{name}} on a
        // kept line of a source throws.
        QString corpo =
            compoe(readResource(kPrefixo + "fontes/" + arquivo), palavras, {}, profundidade + 1)
                .trimmed();
        partes << QStringLiteral("(\n%1\n)").arg(corpo);
    }
    return partes.join(QStringLiteral("\nUNION ALL\n"));
}

QString compoe(const QString& texto, const QSet<QString>& palavras, const ValoresNomeados& valores,
               int profundidade) {
    // The outermost text is level 0, so eight nested levels pass and the ninth throws. This also
    // stops a text that includes itself.
    if (profundidade > 8) throw std::runtime_error("statement texts include each other too deeply");
    // One open --#if: whether the text around it was kept, whether its condition held, and whether
    // its --#else has been passed.
    struct Nivel {
        bool paiMantem;
        bool vale;
        bool noElse;
    };
    QList<Nivel> pilha;
    // Only the innermost level is looked at, because each one recorded its surroundings when it
    // opened. An --#else inside a dropped branch therefore stays dropped.
    auto mantendo = [&] {
        if (pilha.isEmpty()) return true;
        const Nivel& nivel = pilha.last();
        return nivel.paiMantem && (nivel.noElse ? !nivel.vale : nivel.vale);
    };
    QStringList saida;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (const QString& linhaLida : linhas) {
        QString linha = linhaLida;
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        QString palavra, argumento;
        if (!leMarcador(linha, palavra, argumento)) {
            // Values are filled in on kept lines only, so a dropped branch may hold a {{name}}
            // that has no value.
            if (mantendo()) saida << comValores(linha, valores);
            continue;
        }
        if (palavra == QLatin1String("if")) {
            const bool pai = mantendo();
            // The condition is evaluated even inside a dropped branch, so an empty one throws
            // there too.
            pilha.append({pai, condicaoVale(argumento, palavras), false});
        } else if (palavra == QLatin1String("else")) {
            if (pilha.isEmpty() || pilha.last().noElse)
                throw std::runtime_error("--#else without --#if");
            pilha.last().noElse = true;
        } else if (palavra == QLatin1String("endif")) {
            if (pilha.isEmpty()) throw std::runtime_error("--#endif without --#if");
            pilha.removeLast();
        } else if (palavra == QLatin1String("include")) {
            if (mantendo()) {
                // "--#include NAME +word -word name=value": the included text is composed with
                // those words added or taken away (e.g. a filter of another statement's form),
                // and every {{name}} in it stands for its value (a column, an alias, a code); a
                // value may itself be a {{name}} of the including text
                const QString argumentos = comValores(argumento, valores);
                // The split comes after the values are filled in, so a value holding a space would
                // break into separate arguments.
                QStringList partes =
                    argumentos.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
                if (partes.isEmpty()) throw std::runtime_error("--#include without a name");
                // A copy, so the added and removed words end with the included text. The including
                // text's values are not handed down; they must be passed again as name=value.
                QSet<QString> incluidas = palavras;
                ValoresNomeados proprios;
                for (qsizetype i = 1; i < partes.size(); ++i) {
                    const QString& p = partes[i];
                    const qsizetype igual = p.indexOf(QLatin1Char('='));
                    // Only the first "=" separates, so "cond=a=b" makes {{cond}} stand for "a=b",
                    // and "cond=" makes it stand for nothing.
                    if (igual > 0) {
                        proprios.append({"{{" + p.left(igual) + "}}", p.mid(igual + 1)});
                        continue;
                    }
                    if (p.size() < 2 || (p[0] != QLatin1Char('+') && p[0] != QLatin1Char('-')))
                        throw std::runtime_error(
                            ("--#include " + argumentos +
                             ": a word must begin with + or -, a value be name=value")
                                .toStdString());
                    if (p[0] == QLatin1Char('+'))
                        incluidas.insert(p.mid(1));
                    else
                        incluidas.remove(p.mid(1));
                }
                try {
                    saida << compoe(readResource(kPrefixo + partes[0] + ".sql"), incluidas,
                                    proprios, profundidade + 1);
                } catch (const std::runtime_error& e) {
                    // Each level puts its own include in front, so the message reads as the path
                    // down to the failing text.
                    throw std::runtime_error(("--#include " + argumentos + ": ").toStdString() +
                                             e.what());
                }
            }
        } else if (palavra == QLatin1String("movimentos")) {
            if (mantendo()) saida << movimentos(palavras, profundidade);
        } else {
            throw std::runtime_error(("unknown marker --#" + palavra).toStdString());
        }
    }
    if (!pilha.isEmpty()) throw std::runtime_error("--#if without --#endif");
    return saida.join(QLatin1Char('\n'));
}

// The statement's own name is a word too, so a shared text can test for one statement or for its
// whole group. The first two names are compared whole because one is the beginning of the other.
QSet<QString> palavrasDe(const QString& instrucao) {
    if (instrucao == QLatin1String("Q_Relatorio")) return {"sintetico", instrucao};
    if (instrucao == QLatin1String("Q_RelatorioAnalitico")) return {"analitico", instrucao};
    if (instrucao.startsWith(QLatin1String("Q_Realizado"))) return {"realizado", instrucao};
    return {"resumo", instrucao};
}

// The composed text of a statement with more words in force.
QString composta(const QString& nome, const QSet<QString>& extra) {
    if (!nomesInstrucoes().contains(nome))
        throw std::invalid_argument(("unknown cash-flow statement " + nome).toStdString());
    return compoe(readResource(kPrefixo + nome + ".sql"), palavrasDe(nome) | extra, {}, 0)
               .trimmed() +
           "\n";
}

}  // namespace

// A new statement needs its name here and a .sql resource of the same name; unless palavrasDe
// knows it, it is composed with "resumo".
QStringList nomesInstrucoes() {
    return {"Q_Relatorio",   "Q_RelatorioAnalitico", "Q_Resumo",
            "Q_ResumoFinal", "Q_Saldo_Inicial",      "Q_EmpresaLocal",
            "Q_ResumoDias",  "Q_Realizado",          "Q_RealizadoClasses"};
}

// Uses the given words alone, with no statement's own words added and no trimming of the result.
QString compoeTexto(const QString& texto, const QSet<QString>& palavras) {
    return compoe(texto, palavras, {}, 0);
}

QString textoInstrucao(const QString& nome, const QSet<QString>& palavras) {
    return composta(nome, palavras);
}

// PostgreSQL settings for the query's run: no just-in-time compilation, and random page reads
// priced near sequential ones, which favours index scans.
void aplicaAjustesInstrucao(access::Query& q) {
    q.setRunSettings({{QStringLiteral("jit"), QStringLiteral("off")},
                      {QStringLiteral("random_page_cost"), QStringLiteral("1.1")}});
}

}  // namespace fluxo::cashflow
