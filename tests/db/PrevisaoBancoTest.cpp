// Stored forecasts in the database: nothing stored changes, whoever asks (an ordinary login,
// the owner of the tables, a superuser), and no line is added to a forecast after its own
// transaction; two users storing the same name at once both keep theirs; the demo stores one of
// a week before the day of loading, and removing the demo removes it.
#include <gtest/gtest.h>

#include "db/DemoDoisUsuarios.h"
#include "support/Conexao.h"
#include "support/Hospedeiro.h"
#include "support/TestDb.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace fluxo::test {
namespace {

const char* const kImutavel = "Uma previsão guardada não pode ser alterada nem apagada.";

// A forecast header of companies `empresas` and its lines, in one transaction.
QString guarda(Conexao& c, const QString& nome, const QString& empresas) {
    c.scalar("begin");
    const QString id = c.scalar(
        QStringLiteral("insert into kelvo_fin.previsao_fluxo (nome, empresa_local, "
                       "empresas_informadas, empresas, data_base, data_inicial, data_final, "
                       "saldo_inicial, inclui_vencidos, previsao_compras, previsao_gado, "
                       "previsao_comissao, previsao_frete) values ('%1', 0, '', '%2', "
                       "'2026-12-15', '2026-12-15', '2026-12-31', 0, true, false, false, false, "
                       "false) returning id")
            .arg(nome, empresas));
    c.scalar("insert into kelvo_fin.previsao_fluxo_linha values (" + id +
             ", 2, '2026-12-16', 'RECEBER', 10), (" + id + ", 1, null, 'PAGAR', 5)");
    return id;
}

class PrevisaoBanco : public DemoDoisUsuarios {
  protected:
    PrevisaoBanco() : DemoDoisUsuarios("('%1', 1), ('%1', 2), ('%2', 1), ('%2', 2)") {}
};

TEST_F(PrevisaoBanco, NothingStoredChangesWhoeverAsks) {
    Conexao a(db->uriAs(ana));
    const QString id = guarda(a, "Fixa", "{1,2}");
    EXPECT_FALSE(a.scalar("commit").startsWith("ERRO"));
    const QString dono =
        db->scalar("select nspowner::regrole from pg_namespace where nspname = 'kelvo_fin'");
    Conexao o(db->uriAs(dono));
    struct {
        Conexao* quem;
        const char* como;
        const char* recusa;
    } const quem[] = {{&a, "usuário", "permission denied"},
                      {&o, "dono", kImutavel},
                      {nullptr, "superusuário", kImutavel}};
    for (const auto& k : quem) {
        for (const QString& sql : QStringList{
                 "update kelvo_fin.previsao_fluxo set nome = 'Outra'",
                 "update kelvo_fin.previsao_fluxo_linha set valor = valor + 1",
                 "delete from kelvo_fin.previsao_fluxo_linha",
                 "delete from kelvo_fin.previsao_fluxo", "truncate kelvo_fin.previsao_fluxo_linha",
                 // a line added to the stored forecast, in a later transaction
                 "insert into kelvo_fin.previsao_fluxo_linha values (" + id +
                     ", 2, '2026-12-17', 'RECEBER', 1)"}) {
            QString r;
            if (k.quem) {
                r = k.quem->scalar(sql);
            } else {
                try {
                    db->exec(sql);
                } catch (const std::exception& e) {
                    r = QString::fromUtf8(e.what());
                }
            }
            // the late line is the trigger's to refuse for the user too
            const bool linhaTardia = sql.startsWith("insert");
            EXPECT_TRUE(r.contains(linhaTardia ? kImutavel : k.recusa))
                << k.como << ": " << sql.toStdString() << " -> " << r.toStdString();
        }
    }
    EXPECT_EQ(db->rows("select p.nome || ':' || count(l.*) || ':' || sum(l.valor) from"
                       " kelvo_fin.previsao_fluxo p join kelvo_fin.previsao_fluxo_linha l"
                       " on l.id_previsao = p.id group by p.nome"),
              QStringList{"Fixa:2:15.00"});
    // who and when are the server's, whatever the writer sends
    EXPECT_EQ(db->scalar("select usuario from kelvo_fin.previsao_fluxo"), ana);
}

// Two users store the same name at once, in overlapping transactions: both keep theirs, each
// with its own lines; a user may not store a forecast of a company he is not granted.
TEST_F(PrevisaoBanco, TwoUsersStoringAtOnceBothKeepTheirs) {
    Conexao a(db->uriAs(ana)), b(db->uriAs(beto));
    const QString idA = guarda(a, "Semana", "{1}");
    const QString idB = guarda(b, "Semana", "{1,2}");
    EXPECT_EQ(a.scalar("insert into kelvo_fin.previsao_fluxo_linha values (" + idA +
                       ", 3, null, 'FRETE', 1)"),
              "1");
    EXPECT_FALSE(b.scalar("commit").startsWith("ERRO"));
    EXPECT_FALSE(a.scalar("commit").startsWith("ERRO"));
    EXPECT_EQ(db->rows("select p.usuario || ':' || count(*) from kelvo_fin.previsao_fluxo p"
                       " join kelvo_fin.previsao_fluxo_linha l on l.id_previsao = p.id"
                       " where p.nome = 'Semana' group by p.usuario order by 1"),
              QStringList({ana + ":3", beto + ":2"}));
    EXPECT_NE(idA, idB);
    EXPECT_TRUE(a.scalar("insert into kelvo_fin.previsao_fluxo (nome, empresa_local, "
                         "empresas_informadas, empresas, data_base, data_inicial, data_final, "
                         "saldo_inicial, inclui_vencidos, previsao_compras, previsao_gado, "
                         "previsao_comissao, previsao_frete) values ('x', 0, '', '{1,3}', "
                         "'2026-12-15', '2026-12-15', '2026-12-31', 0, true, false, false, "
                         "false, false)")
                    .startsWith("ERRO"));
}

// fluxo db demo stores the synthetic report of a week before the day of loading up to that day
// (the whole group, as the loading administrator sees it), which the group's manager reads and
// the branch's user may not; loading it again replaces it, and removing the demo removes it.
TEST(PrevisaoDemo, TheDemoStoresAForecastOfAWeekBeforeAndItsRemovalRemovesIt) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    SaidaHospedeiro s = executaHospedeiro(db.uri(), {"db", "demo"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("fluxo: previsão de demonstração guardada (base "))
        << s.texto.toStdString();
    const QString consulta =
        "select p.nome || '|' || (p.data_base = current_date - 7) || '|' || (p.data_inicial ="
        " current_date - 7) || '|' || (p.data_final = current_date) || '|' || p.empresas::text"
        " || '|' || (count(l.*) > 5) from kelvo_fin.previsao_fluxo p join"
        " kelvo_fin.previsao_fluxo_linha l on l.id_previsao = p.id group by p.id";
    const QStringList esperado = {"Previsão de demonstração|true|true|true|{1,2,3,4,5}|true"};
    EXPECT_EQ(db.rows(consulta), esperado);
    {
        Conexao gerente(db.uriAs("demo_gerente")), filial(db.uriAs("demo_filial"));
        EXPECT_NE(gerente.scalar("select count(*) from kelvo_fin.previsao_fluxo_linha"), "0");
        EXPECT_EQ(filial.scalar("select count(*) from kelvo_fin.previsao_fluxo_linha"), "0");
        EXPECT_EQ(filial.scalar("select array_to_string(faltantes, ',') from"
                                " kelvo_fin.previsao_fluxo_empresas_faltantes("
                                "'Previsão de demonstração')"),
                  "1,4,5");
    }
    s = executaHospedeiro(db.uri(), {"db", "demo", "--replace"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_EQ(db.rows(consulta), esperado);
    db.exec("select kelvo_demo.remover()");
    EXPECT_EQ(db.scalar("select count(*) from kelvo_fin.previsao_fluxo"), "0");
    EXPECT_EQ(db.scalar("select count(*) from kelvo_fin.previsao_fluxo_linha"), "0");
}

}  // namespace
}  // namespace fluxo::test
