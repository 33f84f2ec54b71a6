#include "cashflow/InstrucoesFluxo.h"

#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

#include "access/Query.h"
#include "platform/Resource.h"

namespace fluxo::cashflow {

namespace {

using platform::readResource;

const QString kPrefix = QStringLiteral(":/cashflow/");

// The marker word of a line ("--#if", "--#else", ...) and its argument, or an empty word.
bool parseMarker(const QString& line, QString& word, QString& arg) {
    const QString t = line.trimmed();
    if (!t.startsWith(QStringLiteral("--#"))) return false;
    const qsizetype sp = t.indexOf(QLatin1Char(' '));
    word = t.mid(3, sp < 0 ? -1 : sp - 3);
    arg = sp < 0 ? QString() : t.mid(sp + 1).trimmed();
    return true;
}

bool conditionHolds(const QString& arg, const QSet<QString>& words) {
    const QStringList alternatives = arg.split(QRegularExpression("[\\s|,]+"), Qt::SkipEmptyParts);
    if (alternatives.isEmpty()) throw std::runtime_error("--#if without a condition");
    for (const QString& a : alternatives) {
        if (a.startsWith(QLatin1Char('!'))) {
            if (!words.contains(a.mid(1))) return true;
        } else if (words.contains(a)) {
            return true;
        }
    }
    return false;
}

// The values an included text takes: "{{name}}" and what stands for it.
using NamedValues = QList<std::pair<QString, QString>>;

QString compose(const QString& text, const QSet<QString>& words, const NamedValues& values,
                int depth);

// The line with every {{name}} replaced by its value; throws for a name without a value.
QString withValues(QString line, const NamedValues& values) {
    for (const auto& [name, value] : values) line.replace(name, value);
    static const QRegularExpression unnamed(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
    if (const auto m = unnamed.match(line); m.hasMatch())
        throw std::runtime_error(("no value for " + m.captured(1)).toStdString());
    return line;
}

// The union of every movement source, each in parentheses, in the order of their names.
QString movements(const QSet<QString>& words, int depth) {
    const QStringList files = QDir(kPrefix + QStringLiteral("fontes"))
                                  .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) throw std::runtime_error("no movement sources under :/cashflow/fontes");
    QStringList parts;
    for (const QString& f : files) {
        QString body =
            compose(readResource(kPrefix + "fontes/" + f), words, {}, depth + 1).trimmed();
        parts << QStringLiteral("(\n%1\n)").arg(body);
    }
    return parts.join(QStringLiteral("\nUNION ALL\n"));
}

QString compose(const QString& text, const QSet<QString>& words, const NamedValues& values,
                int depth) {
    if (depth > 8) throw std::runtime_error("statement texts include each other too deeply");
    struct Level {
        bool parentKeeps;
        bool holds;
        bool inElse;
    };
    QList<Level> stack;
    auto keeping = [&] {
        if (stack.isEmpty()) return true;
        const Level& l = stack.last();
        return l.parentKeeps && (l.inElse ? !l.holds : l.holds);
    };
    QStringList out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        QString word, arg;
        if (!parseMarker(line, word, arg)) {
            if (keeping()) out << withValues(line, values);
            continue;
        }
        if (word == QLatin1String("if")) {
            const bool parent = keeping();
            stack.append({parent, conditionHolds(arg, words), false});
        } else if (word == QLatin1String("else")) {
            if (stack.isEmpty() || stack.last().inElse)
                throw std::runtime_error("--#else without --#if");
            stack.last().inElse = true;
        } else if (word == QLatin1String("endif")) {
            if (stack.isEmpty()) throw std::runtime_error("--#endif without --#if");
            stack.removeLast();
        } else if (word == QLatin1String("include")) {
            if (keeping()) {
                // "--#include NAME +word -word name=value": the included text is composed with
                // those words added or taken away (e.g. a filter of another statement's form),
                // and every {{name}} in it stands for its value (a column, an alias, a code); a
                // value may itself be a {{name}} of the including text
                const QString args = withValues(arg, values);
                QStringList parts = args.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
                if (parts.isEmpty()) throw std::runtime_error("--#include without a name");
                QSet<QString> included = words;
                NamedValues own;
                for (qsizetype i = 1; i < parts.size(); ++i) {
                    const QString& w = parts[i];
                    const qsizetype eq = w.indexOf(QLatin1Char('='));
                    if (eq > 0) {
                        own.append({"{{" + w.left(eq) + "}}", w.mid(eq + 1)});
                        continue;
                    }
                    if (w.size() < 2 || (w[0] != QLatin1Char('+') && w[0] != QLatin1Char('-')))
                        throw std::runtime_error(
                            ("--#include " + args +
                             ": a word must begin with + or -, a value be name=value")
                                .toStdString());
                    if (w[0] == QLatin1Char('+'))
                        included.insert(w.mid(1));
                    else
                        included.remove(w.mid(1));
                }
                try {
                    out << compose(readResource(kPrefix + parts[0] + ".sql"), included, own,
                                   depth + 1);
                } catch (const std::runtime_error& e) {
                    throw std::runtime_error(("--#include " + args + ": ").toStdString() +
                                             e.what());
                }
            }
        } else if (word == QLatin1String("movimentos")) {
            if (keeping()) out << movements(words, depth);
        } else {
            throw std::runtime_error(("unknown marker --#" + word).toStdString());
        }
    }
    if (!stack.isEmpty()) throw std::runtime_error("--#if without --#endif");
    return out.join(QLatin1Char('\n'));
}

QSet<QString> wordsOf(const QString& statement) {
    if (statement == QLatin1String("Q_Relatorio")) return {"sintetico", statement};
    if (statement == QLatin1String("Q_RelatorioAnalitico")) return {"analitico", statement};
    if (statement.startsWith(QLatin1String("Q_Realizado"))) return {"realizado", statement};
    return {"resumo", statement};
}

// The composed text of a statement with more words in force.
QString composta(const QString& name, const QSet<QString>& extra) {
    if (!nomesInstrucoes().contains(name))
        throw std::invalid_argument(("unknown cash-flow statement " + name).toStdString());
    return compose(readResource(kPrefix + name + ".sql"), wordsOf(name) | extra, {}, 0).trimmed() +
           "\n";
}

}  // namespace

QStringList nomesInstrucoes() {
    return {"Q_Relatorio",   "Q_RelatorioAnalitico", "Q_Resumo",
            "Q_ResumoFinal", "Q_Saldo_Inicial",      "Q_EmpresaLocal",
            "Q_ResumoDias",  "Q_Realizado",          "Q_RealizadoClasses"};
}

QString compoeTexto(const QString& text, const QSet<QString>& words) {
    return compose(text, words, {}, 0);
}

QString textoInstrucao(const QString& name, const QSet<QString>& palavras) {
    return composta(name, palavras);
}

void aplicaAjustesInstrucao(access::Query& q) {
    q.setRunSettings({{QStringLiteral("jit"), QStringLiteral("off")},
                      {QStringLiteral("random_page_cost"), QStringLiteral("1.1")}});
}

}  // namespace fluxo::cashflow
