#pragma once

// The options of one command of a command-line program, read by Qt's QCommandLineParser with
// the refusals and the usage in Portuguese:
//
//   CommandLine line(QStringLiteral("uso: fluxo sql NOME [--ordenacao documento|entidade|data]"));
//   line.option(QStringLiteral("ordenacao"), QStringLiteral("ORDEM"), QStringLiteral("..."));
//   const QString refusal = line.read(args);  // "" when the line is good
//
// Options are written --name VALUE or --name=VALUE (-name too); a repeated option keeps every
// value, the last one counting where one is taken. --help and -h are known to every command.
// Built with ArgumentsFromTheFirst, the options end at the first argument that is not one,
// which with everything after it is an argument (a subcommand and its own options).

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <memory>

namespace fluxo::platform {

class CommandLine {
  public:
    enum Mode { OptionsAnywhere, ArgumentsFromTheFirst };

    // `synopsis`: the first lines of the usage ("uso: fluxo ..."), without the options.
    explicit CommandLine(QString synopsis, Mode mode = OptionsAnywhere);

    // An option with a value (valueName: its name in the usage, "N") or, with valueName empty, a
    // mark.
    void option(const QString& name, const QString& valueName, const QString& description);
    // A line of the usage after the options (arguments, notes).
    void note(const QString& text);

    // Reads the arguments that follow the command's name. Returns "" or the reason the line is
    // refused, in Portuguese: "Opção desconhecida: --x", "A opção --x precisa de um valor.",
    // "A opção --x não leva valor.".
    QString read(const QStringList& args);

    bool help() const;  // --help or -h was given
    bool has(const QString& name) const;
    QString value(const QString& name) const;  // the last one given
    QStringList values(const QString& name) const;
    QStringList arguments() const;

    QString usage() const;

    // What a program does once read() has read its line: -1 to go on, else the status to end
    // with, after printing the usage for --help (0) or, for a refused line or more than
    // `maxArguments` arguments ("Argumento a mais: X"), the refusal (2, see refuse()).
    int finish(QString reason, const QString& program, qsizetype maxArguments = 0) const;

    // A refused command line on standard error: "<prefix>: <message>" (a file name's bytes
    // that are not UTF-8 written as \xE9) and where the options are explained ("Use 'fluxo db
    // --help' para ver as opções."), never the whole usage. Returns 2.
    static int refuse(const QString& prefix, const QString& command, const QString& message);

  private:
    struct Option {
        QString name, valueName, description;
    };
    std::unique_ptr<QCommandLineParser> parser_ = std::make_unique<QCommandLineParser>();
    QString synopsis_;
    QList<Option> options_;
    QStringList notes_;
};

}  // namespace fluxo::platform
