/*
 * Exercises the data module's two jobs: giving the toolkit's texts the session's language, and
 * preparing a database session with a current company. The first two tests build a module, change
 * the language through the shared dispatcher and read texts back from Qt, then check that the
 * effect ends with the module. The others reach the database through the module's baseDados,
 * either with connection parameters, so that it logs in by itself, or with a handle lent by the
 * test. The translation folder, the dispatcher's language, the default locale and the environment
 * are process-wide, so they are set before a module is built and put back afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include "access/Query.h"
#include "data/Rotinas.h"
#include "data/U_Datamodule_Library.h"
#include "platform/LanguageDispatcher.h"
#include "support/Ambiente.h"
#include "support/TestDb.h"

using namespace fluxo;
using data::TDataModule_Library;
using platform::LanguageDispatcher;

using fluxo::test::EnvGuard;
using fluxo::test::writeFile;

namespace {}  // namespace

TEST(DataModule, TheToolkitTranslationFileChangesTheToolkitsTextsWhenPresent) {
    QTemporaryDir dir;
    TDataModule_Library::setTranslationFolderForTesting(dir.path());
    const QString file = dir.filePath(TDataModule_Library::translationFileName());
    // Asks Qt anew at each call, so the answer reflects the translators installed at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    {
        TDataModule_Library dm;  // no file: Qt's own Portuguese texts, no message
        EXPECT_EQ(cancel(), "Cancelar");
    }
    struct Case {
        QByteArray text;
        QString expected;
    };
    // In the first file English is index 0 and Portugues index 1, so Cancel gives "Cancelar" and
    // not "Abort". The second file has index 0 alone, so index 1 falls back to it and gives
    // "Desistir".
    const std::vector<Case> cases = {
        // the language at index 1 of the file's languages
        {"; toolkit\n[English]\nQPlatformTheme|Cancel=Abort\n"
         "[Portugues]\nQPlatformTheme|Cancel=Cancelar\nQPlatformTheme|OK=Confirmar\n",
         "Cancelar"},
        // clamped to the languages the file has
        {"[Portugues]\nQPlatformTheme|Cancel=Desistir\n", "Desistir"},
    };
    for (const Case& c : cases) {
        writeFile(file, c.text, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        {
            // The inner scope destroys the module before the check after it, which expects Qt's
            // untranslated source text again.
            TDataModule_Library dm;
            EXPECT_EQ(cancel(), c.expected);
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), c.expected);
        }
        EXPECT_EQ(cancel(), "Cancel");  // gone with the module
    }
    TDataModule_Library::setTranslationFolderForTesting(QString());
}

// The toolkit's own dialogs (print, file, message boxes) speak the language of the session; a
// translation file in the host's folder still has the last word.
TEST(DataModule, TheLanguageLoadsQtsOwnTranslations) {
    QTemporaryDir dir;
    TDataModule_Library::setTranslationFolderForTesting(dir.path());
    auto& dispatcher = LanguageDispatcher::instance();
    // The dispatcher is a singleton that outlives the modules built here, so its language has to
    // be restored by hand.
    const int before = dispatcher.language();
    const auto qt = [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text);
    };
    {
        TDataModule_Library dm;
        // "Imprimir" is the same in languages 1 and 2, so the Save text tells them apart. The last
        // row goes back to 1 to show that nothing of language 3 stays behind.
        const struct {
            int language;
            const char *save, *print;
        } cases[] = {{1, "Salvar", "Imprimir"},
                     {2, "Guardar", "Imprimir"},
                     {3, "Save", "Print"},
                     {1, "Salvar", "Imprimir"}};
        for (const auto& c : cases) {
            // The module already exists at this point, so it has to follow a change of language
            // and not just read the language when built.
            dispatcher.setLanguage(c.language);
            EXPECT_EQ(qt("QPlatformTheme", "Save"), c.save) << c.language;
            EXPECT_EQ(qt("QPrintDialog", "Print"), c.print) << c.language;
        }
    }
    EXPECT_EQ(qt("QPlatformTheme", "Save"), "Save");  // gone with the module
    dispatcher.setLanguage(before);

    // whatever the process's locale (LANG unset or C), the file dialog's dates and file types
    // are the session's language's
    const QLocale processo = QLocale();
    // Under the C locale December is "Dec", so the "dez." expected below has to come from the
    // module.
    QLocale::setDefault(QLocale::c());
    {
        TDataModule_Library dm;
        const struct {
            int language;
            const char *pasta, *mes;
        } locais[] = {{1, "Pasta", "dez."}, {3, "Folder", "Dec"}, {1, "Pasta", "dez."}};
        for (const auto& c : locais) {
            dispatcher.setLanguage(c.language);
            EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(dir.path())), c.pasta)
                << c.language;
            // A default-constructed QLocale is the process default, which the module therefore has
            // to replace while it lives.
            EXPECT_EQ(QLocale().toString(QDate(2026, 12, 17), "MMM"), c.mes) << c.language;
            QFileDialog dialogo(nullptr, QString(), dir.path());
            // A native dialog would have no Qt button box for findChild to return.
            dialogo.setOption(QFileDialog::DontUseNativeDialog);
            auto* botoes = dialogo.findChild<QDialogButtonBox*>();
            ASSERT_NE(botoes, nullptr);
            EXPECT_EQ(botoes->button(QDialogButtonBox::Cancel)->text(),
                      c.language == 1 ? "Cancelar" : "Cancel");
        }
    }
    EXPECT_EQ(QLocale(), QLocale::c());  // the process's again once the module is gone
    QLocale::setDefault(processo);

    writeFile(dir.filePath(TDataModule_Library::translationFileName()),
              "[Portugues]\nQPlatformTheme|Save=Gravar\n", QFile::ReadOwner | QFile::WriteOwner);
    {
        TDataModule_Library dm;
        // The file has one language and one entry. "Gravar" therefore wins even under language 2,
        // where Qt's own text is "Guardar", while Cancel, absent from the file, still comes from
        // Qt's translations.
        for (int language : {2, 1}) {
            dispatcher.setLanguage(language);
            EXPECT_EQ(qt("QPlatformTheme", "Save"), "Gravar") << language;
            EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Cancelar") << language;
        }
    }
    dispatcher.setLanguage(before);
    TDataModule_Library::setTranslationFolderForTesting(QString());
}

TEST(DataModule, AStandAloneLoginPreparesTheSessionWithTheDefaultCompany) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social) values "
        "(1, 'Matriz'), (7, 'Filial')");
    // Points at a path not expected to exist, so that a configuration file on the machine does not
    // influence the login.
    EnvGuard config("FLUXO_CONFIG", "/nonexistent/fluxo.conf");
    const QSqlDatabase& h = tdb.db();
    const QStringList identity = {"SERVER NAME=" + h.hostName(),
                                  "PORT=" + QString::number(h.port()),
                                  "DATABASE NAME=" + h.databaseName(), "USER NAME=" + h.userName()};
    struct Case {
        QString line;
        int company;
    };
    // A numeric company is taken as given (7); a missing line or one that is not a number ("sete")
    // ends at company 1.
    for (const Case& c :
         std::vector<Case>{{"DEFAULT COMPANY=7", 7}, {"", 1}, {"DEFAULT COMPANY=sete", 1}}) {
        TDataModule_Library dm;
        QStringList params = identity;
        if (!c.line.isEmpty()) params << c.line;
        dm.baseDados->setParams(params);
        // Nothing opens the connection explicitly; asking for the current company is enough to get
        // a prepared session.
        EXPECT_EQ(data::EmpresaCorrente(), QVariant(c.company)) << c.line.toStdString();
        access::Query q;
        q.setSqlText("select current_user, current_setting('DateStyle')");
        q.open();
        EXPECT_EQ(q.field(0).asString(), "kelvo_user");
        EXPECT_EQ(q.field(1).asString(), "ISO, DMY");
        // The module made its own connection here; bindHandle was not called to lend it one.
        EXPECT_FALSE(dm.baseDados->isBound());
    }
}

// A user who is not granted company 1: the library's own login (the stored parameter list or
// the host's, without a company) takes the user's first granted company by code; a user
// granted none gets a clear error and no session.
TEST(DataModule, AStandAloneLoginTakesTheUsersFirstGrantedCompany) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    // PostgreSQL roles belong to the whole server, not to one database, so the test database's
    // name is added to keep them from clashing.
    const QString bia = "bia_" + tdb.name(), rui = "rui_" + tdb.name();
    // The grants go in as 12, 9, 5, so getting 5 proves the choice is by code and not by insertion
    // order. Company 1 exists but is granted to neither user.
    tdb.exec(
        QStringLiteral("insert into kelvo_fis.empresa (codigo_empresa, razao_social) values "
                       "(1, 'Matriz'), (5, 'Cinco'), (9, 'Nove'), (12, 'Doze');"
                       "create role %1 login in role kelvo_user;"
                       "create role %2 login in role kelvo_user;"
                       "insert into kelvo.usuario_empresa values ('%1', 12), ('%1', 9), ('%1', 5)")
            .arg(bia, rui));
    const QSqlDatabase& h = tdb.db();
    EnvGuard config("FLUXO_CONFIG", "/nonexistent/fluxo.conf");
    EnvGuard host("FLUXO_DB_HOST", h.hostName().toUtf8());
    EnvGuard port("FLUXO_DB_PORT", QByteArray::number(h.port()));
    EnvGuard name("FLUXO_DB_NAME", h.databaseName().toUtf8());
    struct Case {
        QString user;
        QString company;  // the DEFAULT COMPANY line; "-" for the stored list
        int expected;     // 0: refused
    };
    const std::vector<Case> cases = {
        {bia, "-", 5}, {bia, "", 5}, {bia, "DEFAULT COMPANY=x", 5}, {bia, "DEFAULT COMPANY=9", 9},
        {rui, "-", 0}, {rui, "", 0},
    };
    for (const Case& c : cases) {
        const std::string label = (c.user.left(3) + " " + c.company).toStdString();
        // Has to be set before the module is built, as the "-" cases call no setParams and depend
        // on the environment for the user.
        EnvGuard user("FLUXO_DB_USER", c.user.toUtf8());
        TDataModule_Library dm;
        if (c.company == "-") {
            EXPECT_EQ(dm.baseDados->param("DEFAULT COMPANY"), QString());
        } else {
            QStringList params = {"SERVER NAME=" + h.hostName(),
                                  "PORT=" + QString::number(h.port()),
                                  "DATABASE NAME=" + h.databaseName(), "USER NAME=" + c.user};
            if (!c.company.isEmpty()) params << c.company;
            dm.baseDados->setParams(params);
        }
        // A nonzero expectation means the login succeeds; the refused cases go on to the error
        // check below.
        if (c.expected) {
            EXPECT_EQ(data::EmpresaCorrente(), QVariant(c.expected)) << label;
            continue;
        }
        try {
            data::EmpresaCorrente();
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << label << ": no error";
        } catch (const access::DatabaseError& e) {
            EXPECT_EQ(e.message(),
                      QString::fromUtf8("O usuário %1 não tem permissão para nenhuma empresa.")
                          .arg(c.user))
                << label;
        }
        // A refused login must not leave a connection open without a company.
        EXPECT_FALSE(dm.baseDados->connected()) << label;
    }
}

TEST(DataModule, SetEmpresaChangesTheCurrentCompanyOrCarriesTheRefusal) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    tdb.exec("insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (7, 'Filial')");
    TDataModule_Library dm;
    // Module and test share this one connection, which is why tdb.scalar below can see the company
    // the module sets.
    dm.baseDados->bindHandle(tdb.db());
    dm.SetEmpresa(7);
    EXPECT_EQ(data::EmpresaCorrente(), QVariant(7));
    EXPECT_EQ(tdb.scalar("select pkg_kelvo.get_empresa()"), "7");  // the host's session
    try {
        // No company 99 was inserted, so the change is refused with an error naming the code, and
        // 7 stays current.
        dm.SetEmpresa(99);
        FAIL() << "no error";
    } catch (const access::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("99")) << e.what();
    }
    EXPECT_EQ(data::EmpresaCorrente(), QVariant(7));
}
