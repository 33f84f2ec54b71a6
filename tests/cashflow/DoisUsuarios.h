#pragma once
// The window's small company with two ordinary logins: ana granted companies 1 and 2, bia
// company 1 only. The library's database is logged in as one of them at a time (entra), or as
// the fixture's administrator again; the logins go with the fixture.

#include <QSqlDatabase>
#include <QString>

#include "access/ConnectionUri.h"
#include "access/Query.h"
#include "cashflow/FluxoFixture.h"

namespace fluxo::test {

struct DoisUsuarios {
    FluxoFixture f{FluxoFixture::Cadastros::Janela};
    QString ana = "ana_" + f.db().name(), bia = "bia_" + f.db().name();
    QSqlDatabase conexao;

    // `prefixo` names the test's own connections
    explicit DoisUsuarios(QString prefixo) : prefixo_(std::move(prefixo)) {
        f.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE kelvo_user;"
                              "CREATE ROLE %2 LOGIN IN ROLE kelvo_user;"
                              "INSERT INTO kelvo.usuario_empresa VALUES ('%1', 1), ('%1', 2),"
                              " ('%2', 1)")
                   .arg(ana, bia));
    }
    ~DoisUsuarios() {
        entra(QString());
        f.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                              "usename IN ('%1', '%2');"
                              "DELETE FROM kelvo.usuario_empresa; DROP OWNED BY %1, %2;"
                              "DROP ROLE %1; DROP ROLE %2")
                   .arg(ana, bia));
    }
    DoisUsuarios(const DoisUsuarios&) = delete;
    DoisUsuarios& operator=(const DoisUsuarios&) = delete;

    // The library's database as `usuario` (empty: the fixture's administrator again).
    void entra(const QString& usuario) {
        f.usaConexao(f.db().db());
        if (conexao.isValid()) {
            const QString nome = conexao.connectionName();
            conexao.close();
            conexao = QSqlDatabase();
            QSqlDatabase::removeDatabase(nome);
        }
        if (usuario.isEmpty()) return;
        conexao = access::openDatabaseFromUri(f.db().uriAs(usuario), prefixo_ + usuario);
        f.usaConexao(conexao);
        access::Query q;
        q.setSqlText("select kelvo.set_nls_parameters(), pkg_kelvo.set_empresa(1)");
        q.open();
    }

  private:
    QString prefixo_;
};

}  // namespace fluxo::test
