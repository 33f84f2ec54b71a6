#pragma once

// A connection of its own to a test database (libpq), for the tests of what several sessions do
// at once: each statement's first value or its error as text, and statements sent without
// waiting for them (one that waits for another session's lock).

#include <libpq-fe.h>

#include <QString>

namespace fluxo::test {

class Conexao {
  public:
    explicit Conexao(const QString& uri);  // throws std::runtime_error when it cannot connect
    ~Conexao() { fechar(); }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;
    void fechar();

    // First column of the first row ("" when none); for a statement without rows, the count of
    // rows it changed ("UPDATE 0" gives "0"); "ERRO: ..." when the statement fails.
    QString scalar(const QString& sql);

    // Sends a statement without waiting; resultado() waits for it and answers as scalar().
    void envia(const QString& sql);
    QString resultado();
    // True while the statement sent waits for a lock of another session.
    bool esperandoBloqueio(const QString& uriAdministrador) const;

  private:
    static QString texto(PGresult* r);
    PGconn* c_;
};

}  // namespace fluxo::test
