#pragma once
// The demo group of 15/12/2026 and two ordinary logins, ana and beto, with the company grants a
// test gives them; the logins go with the test's database.

#include <gtest/gtest.h>

#include <memory>

#include "support/TestDb.h"

namespace fluxo::test {

class DemoDoisUsuarios : public ::testing::Test {
  protected:
    // `concessoes`: the rows of kelvo.usuario_empresa, %1 standing for ana and %2 for beto
    // ("('%1', 1), ('%2', 2)").
    explicit DemoDoisUsuarios(QString concessoes) : concessoes_(std::move(concessoes)) {}

    void SetUp() override {
        FLUXO_REQUIRE_DB();
        db = std::make_unique<TestDb>();
        db->exec("select count(*) from kelvo_demo.carregar(1, 1, '2026-12-15')");
        ana = "ana_" + db->name();
        beto = "beto_" + db->name();
        db->exec(QStringLiteral("create role %1 login in role kelvo_user;"
                                "create role %2 login in role kelvo_user;"
                                "insert into kelvo.usuario_empresa values ")
                     .arg(ana, beto) +
                 QString(concessoes_).arg(ana, beto));
    }
    void TearDown() override {
        if (!db) return;
        db->exec(
            "select pg_terminate_backend(pid) from pg_stat_activity"
            " where datname = current_database() and pid <> pg_backend_pid()");
        db->exec(QStringLiteral("delete from kelvo.usuario_empresa where usuario in ('%1', '%2');"
                                " drop owned by %1, %2; drop role %1; drop role %2")
                     .arg(ana, beto));
    }

    std::unique_ptr<TestDb> db;
    QString ana, beto;

  private:
    QString concessoes_;
};

}  // namespace fluxo::test
