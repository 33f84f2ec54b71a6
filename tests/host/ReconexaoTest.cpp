// `fluxo gui` through a server that stops and starts again, on a server of its own that these
// tests start and stop (scripts/db.sh on a folder of their own): the window's first run after the
// restart says the connection was lost, the next one runs on the connection the host opened
// again; a server that cannot be reached at start gives the window that offers to try again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "host/Commands.h"
#include "host/HostSession.h"
#include "support/Hospedeiro.h"
#include "support/TestDb.h"

using namespace fluxo;

namespace {

// A PostgreSQL server of its own: a cluster in a temporary folder, its socket there.
class ServidorProprio {
  public:
    ServidorProprio() : pasta_(QStringLiteral("/tmp/fluxo-rx-XXXXXX")) {}
    ~ServidorProprio() {
        if (pasta_.isValid()) db(QStringLiteral("stop"));
    }
    // scripts/db.sh <comando> on this folder; the script's output when it fails.
    QString db(const QString& comando) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FLUXO_PG_DIR"), pasta_.path());
        env.insert(QStringLiteral("FLUXO_DB_NAME"), QStringLiteral("fluxo"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"),
                {QStringLiteral(FLUXO_SOURCE_DIR "/scripts/db.sh"), comando});
        p.waitForFinished(300000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                   ? QString()
                   : QString::fromUtf8(p.readAll()) + QStringLiteral(" (db.sh %1)").arg(comando);
    }
    QString uri(const QString& usuario) const {
        return QStringLiteral("postgresql://%1@/fluxo?host=%2&port=5432")
            .arg(usuario, pasta_.path());
    }
    bool valido() const { return pasta_.isValid(); }

  private:
    QTemporaryDir pasta_;
};

// Steps run from the event loop, each when its condition holds, whatever modal loop is running
// (the report window, the error window, the preview are each shown modally).
class Roteiro : public QObject {
  public:
    void quando(std::function<bool()> condicao, std::function<void()> acao) {
        passos_.push_back({std::move(condicao), std::move(acao)});
    }
    void inicia() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (proximo_ >= passos_.size() || !passos_[proximo_].first()) return;
            // the action may open a modal loop: the next step is due from inside it
            auto acao = passos_[proximo_++].second;
            acao();
        });
        timer_.start(20);
    }
    bool terminou() const { return proximo_ >= passos_.size(); }

  private:
    QTimer timer_;
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> passos_;
    size_t proximo_ = 0;
};

QWidget* janela(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible()) return w;
    return nullptr;
}

// Clicks from the event loop, so that the step that asks for it returns first.
void clica(QWidget* janela, const QString& botao) {
    auto* b = janela->findChild<QAbstractButton*>(botao);
    ASSERT_NE(b, nullptr) << botao.toStdString();
    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
}

QString texto(QWidget* janela, const QString& nome) {
    if (auto* m = janela->findChild<QPlainTextEdit*>(nome)) return m->toPlainText();
    if (auto* l = janela->findChild<QLabel*>(nome)) return l->text();
    return QString();
}

class Reconexao : public ::testing::Test {
  protected:
    // One server for the tests of this file, with the suite's objects and the demo group.
    static void SetUpTestSuite() {
        servidor_ = new ServidorProprio;
        if (!servidor_->valido()) {
            erro_ = "no temporary folder";
            return;
        }
        erro_ = servidor_->db(QStringLiteral("start"));
        for (const char* comando : {"init", "demo"}) {
            if (!erro_.isEmpty()) return;
            const auto r = test::executaHospedeiro(servidor_->uri(QStringLiteral("postgres")),
                                                   {QStringLiteral("db"), comando});
            if (r.status != 0) erro_ = r.texto;
        }
    }
    static void TearDownTestSuite() {
        delete servidor_;
        servidor_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(erro_.isEmpty()) << erro_.toStdString();
        ASSERT_TRUE(servidor_->db(QStringLiteral("start")).isEmpty());
    }
    static QString uri() { return servidor_->uri(QStringLiteral("demo_gerente")); }

    static ServidorProprio* servidor_;
    static QString erro_;
};

ServidorProprio* Reconexao::servidor_ = nullptr;
QString Reconexao::erro_;

QString valor(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) return QStringLiteral("ERRO");
    return q.value(0).toString();
}

}  // namespace

TEST_F(Reconexao, TheWindowsFirstRunAfterARestartSaysSoAndTheNextRunsOnTheNewConnection) {
    Roteiro roteiro;
    QWidget* relatorio = nullptr;
    QString erroMostrado, detalhes;
    bool visualizou = false;
    roteiro.quando([&] { return (relatorio = janela("F_RFluxoCaixaFrigorifico")) != nullptr; },
                   [&] {
                       ASSERT_TRUE(servidor_->db(QStringLiteral("stop")).isEmpty());
                       ASSERT_TRUE(servidor_->db(QStringLiteral("start")).isEmpty());
                       clica(relatorio, QStringLiteral("B_Visualiza"));
                   });
    roteiro.quando([] { return janela("F_Erro") != nullptr; },
                   [&] {
                       QWidget* erro = janela("F_Erro");
                       erroMostrado = texto(erro, "Memo1");
                       detalhes = texto(erro, "MemoDetalhes");
                       clica(erro, QStringLiteral("SpeedButton1"));
                   });
    roteiro.quando([] { return janela("F_Erro") == nullptr; },
                   [&] { clica(relatorio, QStringLiteral("B_Visualiza")); });
    roteiro.quando([] { return janela("F_Preview") != nullptr || janela("F_Erro") != nullptr; },
                   [&] {
                       if (QWidget* erro = janela("F_Erro")) {
                           erroMostrado += "\n2nd: " + texto(erro, "Memo1");
                           clica(erro, QStringLiteral("SpeedButton1"));
                           return;
                       }
                       visualizou = true;
                       janela("F_Preview")->close();
                   });
    roteiro.quando([] { return janela("F_Preview") == nullptr && janela("F_Erro") == nullptr; },
                   [&] { relatorio->close(); });
    roteiro.inicia();

    const int status = host::runGuiCommand(uri(), {});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(roteiro.terminou());
    EXPECT_TRUE(erroMostrado.startsWith(
        "A conexão com o banco de dados foi perdida. Os critérios informados foram mantidos"))
        << erroMostrado.toStdString();
    EXPECT_FALSE(erroMostrado.contains("2nd:")) << erroMostrado.toStdString();
    EXPECT_TRUE(detalhes.contains("terminating connection") ||
                detalhes.contains("server closed the connection"))
        << detalhes.toStdString();
    EXPECT_TRUE(visualizou);
}

TEST_F(Reconexao, AServerThatCannotBeReachedAtStartGivesAWindowThatTriesAgain) {
    ASSERT_TRUE(servidor_->db(QStringLiteral("stop")).isEmpty());
    // "Sair": status 1
    {
        Roteiro roteiro;
        QString mensagem, detalhes;
        roteiro.quando([] { return janela("JanelaConexao") != nullptr; },
                       [&] {
                           QWidget* j = janela("JanelaConexao");
                           mensagem = texto(j, "lblMensagem");
                           detalhes = texto(j, "memoDetalhes");
                           clica(j, QStringLiteral("btnSair"));
                       });
        roteiro.inicia();
        EXPECT_EQ(host::runGuiCommand(uri(), {}), 1);
        EXPECT_TRUE(roteiro.terminou());
        EXPECT_TRUE(mensagem.startsWith("Não foi possível conectar ao banco de dados."))
            << mensagem.toStdString();
        EXPECT_TRUE(detalhes.contains("connection to server on socket")) << detalhes.toStdString();
    }
    // "Tentar novamente" while it is still down, then after it started: the report window
    {
        Roteiro roteiro;
        int tentativas = 0;
        bool abriu = false;
        roteiro.quando([] { return janela("JanelaConexao") != nullptr; },
                       [&] {
                           ++tentativas;
                           clica(janela("JanelaConexao"), QStringLiteral("btnTentarNovamente"));
                       });
        roteiro.quando([] { return janela("JanelaConexao") != nullptr; },
                       [&] {
                           ASSERT_TRUE(servidor_->db(QStringLiteral("start")).isEmpty());
                           ++tentativas;
                           clica(janela("JanelaConexao"), QStringLiteral("btnTentarNovamente"));
                       });
        roteiro.quando([] { return janela("F_RFluxoCaixaFrigorifico") != nullptr; },
                       [&] {
                           abriu = janela("JanelaConexao") == nullptr;
                           janela("F_RFluxoCaixaFrigorifico")->close();
                       });
        roteiro.inicia();
        EXPECT_EQ(host::runGuiCommand(uri(), {}), 0);
        EXPECT_TRUE(roteiro.terminou());
        EXPECT_EQ(tentativas, 2);
        EXPECT_TRUE(abriu);
    }
}

// The host's session after a restart: the same login, the company chosen at start made current
// again and the hand-off rows written again for the plug-in.
TEST_F(Reconexao, TheHostsSessionOpenedAgainIsPreparedAsAtStart) {
    host::HostSession sessao(uri(), 2, 0, QStringLiteral("reconexao_sessao"));
    sessao.open();
    const QString empresa = QString::number(sessao.company());
    const QString entrega = QStringLiteral(
        "select string_agg(replace(name, '*BDE*', '') || '=' || c_value, ';' order by n_value) "
        "from kelvo.kelvo_session where name like '*BDE*%'");
    const QString linhas = valor(sessao.db(), entrega);
    EXPECT_TRUE(linhas.contains("LANGUAGE=2;DEFAULT COMPANY=" + empresa)) << linhas.toStdString();
    const QString pid = valor(sessao.db(), "select pg_backend_pid()");
    valor(sessao.db(), "delete from kelvo.kelvo_session where name like '*BDE*%'");

    ASSERT_TRUE(servidor_->db(QStringLiteral("stop")).isEmpty());
    EXPECT_THROW(sessao.reopen(), access::ConnectionFailure);
    EXPECT_FALSE(sessao.isOpen());
    ASSERT_TRUE(servidor_->db(QStringLiteral("start")).isEmpty());
    sessao.reopen();
    EXPECT_NE(valor(sessao.db(), "select pg_backend_pid()"), pid);
    EXPECT_EQ(valor(sessao.db(), "select session_user"), "demo_gerente");
    EXPECT_EQ(valor(sessao.db(), "select pkg_kelvo.get_empresa()"), empresa);
    EXPECT_EQ(valor(sessao.db(), entrega), linhas);
}
