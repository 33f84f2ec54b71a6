/*
 * Reads the options of one command through QCommandLineParser and words the outcome in Portuguese.
 * The caller declares options with opcao(), calls le() on the arguments, and hands the reason it
 * returns to encerra(), which yields -1 to continue or an exit status. opcoes_ repeats what the
 * parser was told, because uso() builds its table from it and le() needs it to explain a failed
 * parse.
 */
#include "platform/LinhaDeComando.h"

#include <cstdio>

#include "platform/FileName.h"

namespace fluxo::platform {

LinhaDeComando::LinhaDeComando(QString sinopse, Argumentos modo) : sinopse_(std::move(sinopse)) {
    parser_->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // For "db --porta 5", ArgumentosAPartirDoPrimeiro leaves all three words as arguments, so a
    // subcommand can read --porta itself. The other mode takes --porta as an option of this line.
    parser_->setOptionsAfterPositionalArgumentsMode(
        modo == ArgumentosAPartirDoPrimeiro ? QCommandLineParser::ParseAsPositionalArguments
                                            : QCommandLineParser::ParseAsOptions);
    parser_->addOption(
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
}

void LinhaDeComando::opcao(const QString& nome, const QString& valor, const QString& descricao) {
    parser_->addOption(QCommandLineOption(nome, descricao, valor));
    opcoes_.append({nome, valor, descricao});
}

void LinhaDeComando::nota(const QString& texto) {
    notas_ << texto;
}

// A failed parse is explained by elimination: first an unknown name, then a mark with a value, and
// what remains is an option that ends the line without its value. The order matters, since the
// last answer is given without a test of its own.
QString LinhaDeComando::le(const QStringList& args) {
    if (parser_->parse(QStringList{QStringLiteral("fluxo")} + args)) return {};
    // The parser's own texts are English; its findings are told again in the user's words.
    const QStringList desconhecidas = parser_->unknownOptionNames();
    if (!desconhecidas.isEmpty()) {
        const QString& nome = desconhecidas.first();
        // The dashes follow the length of the name, not what was typed: "z" is shown as -z, and
        // "cor" as --cor even when written -cor.
        return QStringLiteral("Opção desconhecida: %1")
            .arg((nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nome);
    }
    auto nomeDe = [](QString a) {
        while (a.startsWith(QLatin1Char('-'))) a.remove(0, 1);
        return a.section(QLatin1Char('='), 0, 0);
    };
    auto daLista = [this](const QString& nome) -> const Opcao* {
        for (const Opcao& o : opcoes_)
            if (o.nome == nome) return &o;
        return nullptr;
    };
    // a mark given a value
    for (const QString& a : args) {
        // A mark can be given a value just in the "=" form; in "--marca x" the x is a separate
        // argument.
        if (!a.startsWith(QLatin1Char('-')) || !a.contains(QLatin1Char('='))) continue;
        const QString nome = nomeDe(a);
        const Opcao* o = daLista(nome);
        // daLista() returns null for help and h, as they are not in opcoes_. Without the two
        // comparisons, "--help=x" would be reported as lacking a value.
        if ((o && o->valor.isEmpty()) || nome == QLatin1String("help") ||
            nome == QLatin1String("h"))
            return QStringLiteral("A opção --%1 não leva valor.").arg(nome);
    }
    // else the last argument is an option that needs a value
    return QStringLiteral("A opção --%1 precisa de um valor.")
        .arg(args.isEmpty() ? QString() : nomeDe(args.last()));
}

bool LinhaDeComando::ajuda() const {
    return parser_->isSet(QStringLiteral("help"));
}

bool LinhaDeComando::tem(const QString& nome) const {
    return parser_->isSet(nome);
}

QString LinhaDeComando::valor(const QString& nome) const {
    return parser_->value(nome);
}

QStringList LinhaDeComando::valores(const QString& nome) const {
    return parser_->values(nome);
}

QStringList LinhaDeComando::argumentos() const {
    return parser_->positionalArguments();
}

QString LinhaDeComando::uso() const {
    QString texto = sinopse_ + QLatin1Char('\n');
    QStringList esquerda;
    for (const Opcao& o : opcoes_)
        esquerda << QStringLiteral("--") + o.nome +
                        (o.valor.isEmpty() ? QString() : QLatin1Char(' ') + o.valor);
    esquerda << QStringLiteral("-h, --help");
    qsizetype largura = 0;
    for (const QString& e : esquerda) largura = std::max(largura, e.size());
    texto += QStringLiteral("Opções:\n");
    for (qsizetype i = 0; i < esquerda.size(); ++i) {
        // esquerda has one row more than opcoes_, the help row added last, and that row takes the
        // fixed description.
        const QString descricao =
            i < opcoes_.size() ? opcoes_[i].descricao : QStringLiteral("mostra esta ajuda");
        texto += QStringLiteral("  ") + esquerda[i].leftJustified(largura + 2) +
                 QString(descricao).replace(QLatin1Char('\n'),
                                            QLatin1Char('\n') + QString(largura + 4, u' ')) +
                 QLatin1Char('\n');
    }
    for (const QString& n : notas_) texto += n + QLatin1Char('\n');
    return texto;
}

int LinhaDeComando::encerra(QString motivo, const QString& programa,
                            qsizetype maximoArgumentos) const {
    // Needs le() to have run, since ajuda() and argumentos() answer from the parser's last parse.
    if (ajuda()) {
        std::fputs(qPrintable(uso()), stdout);
        return 0;
    }
    const QStringList args = argumentos();
    if (motivo.isEmpty() && args.size() > maximoArgumentos)
        motivo = QStringLiteral("Argumento a mais: %1").arg(args[maximoArgumentos]);
    return motivo.isEmpty() ? -1 : recusa(programa, programa, motivo);
}

// The message may quote an argument with escaped file name bytes, so it goes through
// readableFileName() before printing. The prefix and the command are printed as given.
int LinhaDeComando::recusa(const QString& prefixo, const QString& comando,
                           const QString& mensagem) {
    std::fprintf(stderr, "%s: %s\nUse '%s --help' para ver as opções.\n", qPrintable(prefixo),
                 qPrintable(readableFileName(mensagem)), qPrintable(comando));
    return 2;
}

}  // namespace fluxo::platform
