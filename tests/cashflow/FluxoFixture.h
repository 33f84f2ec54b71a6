#pragma once

// A small company for the cash-flow window and the headless command: company 1 with its
// registers, titles dated around Tuesday 2026-12-15, the session's current company 1.
//
// exemploTrabalhado(): opening balance 1,000.00 (typed); overdue receivable 200.00 and payable
// 50.00; on 16/12/2026 payables 400.00, a cattle payment of 100.00 and 30.00 pending approval.

#include <QString>
#include <memory>

#include "access/Database.h"
#include "support/TestDb.h"

namespace fluxo::test {

class FluxoFixture {
  public:
    FluxoFixture();
    ~FluxoFixture();
    TestDb& db() { return *tdb_; }
    void exec(const QString& sql) { tdb_->exec(sql); }

    void receber(int seq, const QString& vencimento, const QString& valor);
    void pagar(int seq, const QString& vencimento, const QString& valor,
               const QString& set = QString());
    void custo(int seqTitulo, int empenho, const QString& valor);
    void pendentes(int empresa, int valor) {
        exec(QStringLiteral("UPDATE kelvo_fin.parametros SET incluir_titulo_pendente_fluxo = %2 "
                            "WHERE codigo_empresa = %1")
                 .arg(empresa)
                 .arg(valor));
    }
    void exemploTrabalhado();
    // The library's database ("Data_Base") on another connection to the same data (a standby),
    // or back on the fixture's own with db().db().
    void usaConexao(const QSqlDatabase& conexao) {
        database_->unbind();
        database_->bindHandle(conexao);
    }

  private:
    std::unique_ptr<TestDb> tdb_;
    std::unique_ptr<access::Database> database_;
};

}  // namespace fluxo::test
