/*
 * Wraps a QCommandLineParser so that one command's options, refusals and usage come out in
 * Portuguese. Options are declared first and kept twice: in the parser for reading, and in
 * options_ for the usage and for telling a mark from an option with a value. read() then parses
 * the line, and the query methods answer from that parse. finish() takes the reason read()
 * returned and turns it into an exit status, by way of usage() or refuse().
 */
#include "platform/CommandLine.h"

#include <cstdio>

#include "platform/FileName.h"

namespace fluxo::platform {

CommandLine::CommandLine(QString synopsis, Mode mode) : synopsis_(std::move(synopsis)) {
    parser_->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_->setOptionsAfterPositionalArgumentsMode(
        mode == ArgumentsFromTheFirst ? QCommandLineParser::ParseAsPositionalArguments
                                      : QCommandLineParser::ParseAsOptions);
    // -h and --help are two names of one option, so asking for "help" also finds -h. It is not in
    // options_, which is why read() and usage() deal with it separately.
    parser_->addOption(
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
}

// Must come before read(), which parses against the options declared so far. The usage lists them
// in the order of these calls.
void CommandLine::option(const QString& name, const QString& valueName,
                         const QString& description) {
    parser_->addOption(QCommandLineOption(name, description, valueName));
    options_.append({name, valueName, description});
}

void CommandLine::note(const QString& text) {
    notes_ << text;
}

QString CommandLine::read(const QStringList& args) {
    // The parser skips the first element as the program's name. Without the one put in front here,
    // the first real argument would be lost.
    if (parser_->parse(QStringList{QStringLiteral("fluxo")} + args)) return {};
    // The parser's own texts are English; its findings are told again in the user's words.
    const QStringList unknown = parser_->unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return QStringLiteral("Opção desconhecida: %1")
            .arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // "--ordenacao=data" gives "ordenacao": the leading dashes go first, then everything from the
    // first "=" on.
    auto nameOf = [](QString a) {
        while (a.startsWith(QLatin1Char('-'))) a.remove(0, 1);
        return a.section(QLatin1Char('='), 0, 0);
    };
    auto declared = [this](const QString& name) -> const Option* {
        for (const Option& o : options_)
            if (o.name == name) return &o;
        return nullptr;
    };
    // a mark given a value
    for (const QString& a : args) {
        if (!a.startsWith(QLatin1Char('-')) || !a.contains(QLatin1Char('='))) continue;
        const QString name = nameOf(a);
        const Option* o = declared(name);
        if ((o && o->valueName.isEmpty()) || name == QLatin1String("help") ||
            name == QLatin1String("h"))
            return QStringLiteral("A opção --%1 não leva valor.").arg(name);
    }
    // else the last argument is an option that needs a value
    return QStringLiteral("A opção --%1 precisa de um valor.")
        .arg(args.isEmpty() ? QString() : nameOf(args.last()));
}

bool CommandLine::help() const {
    return parser_->isSet(QStringLiteral("help"));
}

bool CommandLine::has(const QString& name) const {
    return parser_->isSet(name);
}

QString CommandLine::value(const QString& name) const {
    return parser_->value(name);
}

QStringList CommandLine::values(const QString& name) const {
    return parser_->values(name);
}

QStringList CommandLine::arguments() const {
    return parser_->positionalArguments();
}

QString CommandLine::usage() const {
    QString text = synopsis_ + QLatin1Char('\n');
    QStringList left;
    for (const Option& o : options_)
        left << QStringLiteral("--") + o.name +
                    (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName);
    left << QStringLiteral("-h, --help");
    qsizetype width = 0;
    // The widest left column sets the layout. "--ordenacao ORDEM" has 17 characters, so
    // descriptions start after 2 + 17 + 2 = 21 columns, and the later lines of a description are
    // indented by the same width + 4.
    for (const QString& l : left) width = std::max(width, l.size());
    text += QStringLiteral("Opções:\n");
    for (qsizetype i = 0; i < left.size(); ++i) {
        const QString description =
            i < options_.size() ? options_[i].description : QStringLiteral("mostra esta ajuda");
        text += QStringLiteral("  ") + left[i].leftJustified(width + 2) +
                QString(description)
                    .replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(width + 4, u' ')) +
                QLatin1Char('\n');
    }
    for (const QString& n : notes_) text += n + QLatin1Char('\n');
    return text;
}

int CommandLine::finish(QString reason, const QString& program, qsizetype maxArguments) const {
    // Help comes before the reason, so a line that holds --help prints the usage and ends with 0
    // even when read() refused it.
    if (help()) {
        std::fputs(qPrintable(usage()), stdout);
        return 0;
    }
    const QStringList args = arguments();
    // A reason from read() is kept in preference to this one. With maxArguments 1 and the
    // arguments a and b, args[1] names b, the first one too many.
    if (reason.isEmpty() && args.size() > maxArguments)
        reason = QStringLiteral("Argumento a mais: %1").arg(args[maxArguments]);
    return reason.isEmpty() ? -1 : refuse(program, program, reason);
}

int CommandLine::refuse(const QString& prefix, const QString& command, const QString& message) {
    std::fprintf(stderr, "%s: %s\nUse '%s --help' para ver as opções.\n", qPrintable(prefix),
                 qPrintable(readableFileName(message)), qPrintable(command));
    return 2;
}

}  // namespace fluxo::platform
