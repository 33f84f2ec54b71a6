#pragma once

// The options of one command of a command-line program, read by Qt's QCommandLineParser with
// the refusals and the usage in Portuguese:
//
//   LinhaDeComando linha(QStringLiteral("uso: fluxo sql NOME [--ordem 0|1|2]"));
//   linha.opcao(QStringLiteral("ordem"), QStringLiteral("N"), QStringLiteral("ordenação ..."));
//   const QString recusa = linha.le(args);  // "" when the line is good
//
// Options are written --name VALUE or --name=VALUE (-name too); a repeated option keeps every
// value, the last one counting where one is taken. --help and -h are known to every command.
// Built with ArgumentosAPartirDoPrimeiro, the options end at the first argument that is not one,
// which with everything after it is an argument (a subcommand and its own options).

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <memory>

namespace fluxo::platform {

class LinhaDeComando {
  public:
    enum Argumentos { OpcoesEmQualquerLugar, ArgumentosAPartirDoPrimeiro };

    // `sinopse`: the first lines of the usage ("uso: fluxo ..."), without the options.
    explicit LinhaDeComando(QString sinopse, Argumentos modo = OpcoesEmQualquerLugar);

    // An option with a value (valor: its name in the usage, "N") or, with valor empty, a mark.
    void opcao(const QString& nome, const QString& valor, const QString& descricao);
    // A line of the usage after the options (arguments, notes).
    void nota(const QString& texto);

    // Reads the arguments that follow the command's name. Returns "" or the reason the line is
    // refused, in Portuguese: "Opção desconhecida: --x", "A opção --x precisa de um valor.",
    // "A opção --x não leva valor.".
    QString le(const QStringList& args);

    bool ajuda() const;  // --help or -h was given
    bool tem(const QString& nome) const;
    QString valor(const QString& nome) const;  // the last one given
    QStringList valores(const QString& nome) const;
    QStringList argumentos() const;

    QString uso() const;

    // What a program does once le() has read its line: -1 to go on, else the status to end
    // with, after printing the usage for --help (0) or, for a refused line or more than
    // `maximoArgumentos` arguments ("Argumento a mais: X"), the refusal (2, see recusa()).
    int encerra(QString motivo, const QString& programa, qsizetype maximoArgumentos = 0) const;

    // A refused command line on standard error: "<prefixo>: <mensagem>" (a file name's bytes
    // that are not UTF-8 written as \xE9) and where the options are explained ("Use 'fluxo db
    // --help' para ver as opções."), never the whole usage. Returns 2.
    static int recusa(const QString& prefixo, const QString& comando, const QString& mensagem);

  private:
    struct Opcao {
        QString nome, valor, descricao;
    };
    std::unique_ptr<QCommandLineParser> parser_ = std::make_unique<QCommandLineParser>();
    QString sinopse_;
    QList<Opcao> opcoes_;
    QStringList notas_;
};

}  // namespace fluxo::platform
