// The installation: `cmake --install` into a staging prefix and the Debian package of cpack hold
// the programs, the plug-in, the desktop entry and the README; the installed host writes the
// same report as the one of the build folder and loads the installed plug-in.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

struct Outcome {
    int status = -1;
    QString out, err;
};

Outcome run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files an installation holds, relative to its prefix.
const QStringList kInstalled = {
    FLUXO_INSTALL_BINDIR "/fluxo",
    FLUXO_INSTALL_PLUGINDIR "/libfluxo.so",
    FLUXO_INSTALL_DATADIR "/applications/fluxo.desktop",
    FLUXO_INSTALL_DOCDIR "/README.md",
};

}  // namespace

TEST(Package, TheDebianPackageHoldsTheInstallationAndNamesWhatItNeeds) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const Outcome cpack =
        run(FLUXO_CPACK, {"--config", FLUXO_BUILD_DIR "/CPackConfig.cmake", "-B", out.path()});
    ASSERT_EQ(cpack.status, 0) << cpack.out.toStdString() << cpack.err.toStdString();
    const QStringList debs = QDir(out.path()).entryList({"fluxo_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << cpack.out.toStdString();
    const QString deb = out.filePath(debs.first());
    EXPECT_TRUE(debs.first().startsWith("fluxo_" FLUXO_VERSION "_")) << debs.first().toStdString();

    const Outcome contents = run("dpkg-deb", {"--contents", deb});
    ASSERT_EQ(contents.status, 0) << contents.err.toStdString();
    for (const QString& file : kInstalled)
        EXPECT_TRUE(contents.out.contains(
            QRegularExpression(" \\./usr/" + QRegularExpression::escape(file) + "$",
                               QRegularExpression::MultilineOption)))
            << file.toStdString() << "\n"
            << contents.out.toStdString();
    EXPECT_TRUE(contents.out.contains(QRegularExpression(
        "^-rwxr-xr-x .* \\./usr/" + QRegularExpression::escape(kInstalled[0]) + "$",
        QRegularExpression::MultilineOption)));

    const Outcome fields = run("dpkg-deb", {"--field", deb, "Package", "Version", "Depends"});
    ASSERT_EQ(fields.status, 0) << fields.err.toStdString();
    EXPECT_TRUE(fields.out.contains("Package: fluxo\n")) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains("Version: " FLUXO_VERSION "\n")) << fields.out.toStdString();
    // what the programs link (found by dpkg-shlibdeps) and what they load at run time
    for (const char* package : {"libqt6core6", "libqt6widgets6", "libqt6sql6 ", "libqt6charts6",
                                "libpq5", "libxlsxwriter", "libhpdf", "libfontconfig1",
                                "libqt6sql6-psql", "qt6-translations-l10n", "fonts-liberation2"})
        EXPECT_TRUE(fields.out.contains(package)) << package << "\n" << fields.out.toStdString();
}

TEST(Package, TheInstalledProgramWritesTheReportAndLoadsTheInstalledPlugin) {
    FLUXO_REQUIRE_DB();
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const Outcome install =
        run(FLUXO_CMAKE, {"--install", FLUXO_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out.toStdString() << install.err.toStdString();
    for (const QString& file : kInstalled)
        EXPECT_TRUE(QFileInfo(prefix.filePath(file)).isFile()) << file.toStdString();
    EXPECT_TRUE(read(prefix.filePath(kInstalled[2])).contains("\nExec=fluxo gui\n"));
    const QString fluxo = prefix.filePath(kInstalled[0]);

    TestDb db;
    Outcome r = run(fluxo, {"--db", db.uri(), "db", "demo"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    // the same report from the installed program and from the build folder's (the dates fixed
    // once, for both)
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    const QString until = QDate::currentDate().addDays(30).toString("dd/MM/yyyy");
    QStringList criteria = {"relatorio", "--empresa-local", "1", "--saldo-automatico",
                            "--vencidos"};
    criteria << "--formato"
             << "sintetico"
             << "--data-base" << today << "--de" << today << "--ate" << until;
    const QString installed = prefix.filePath("instalado.csv");
    const QString built = prefix.filePath("compilado.csv");
    r = run(fluxo, QStringList{"--db", db.uri()} + criteria + QStringList{"--csv", installed});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = run(FLUXO_HOST_EXE, QStringList{"--db", db.uri()} + criteria + QStringList{"--csv", built});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_GT(read(installed).count('\n'), 5);
    EXPECT_EQ(read(installed), read(built));

    // fluxo gui loads the installed plug-in and attaches it: the plug-in takes the hand-off
    // rows and deletes them, which this database refuses with a text of its own, so that the
    // window does not open and the program ends with the plug-in's error.
    db.exec(R"(
        create function public.recusa_entrega() returns trigger language plpgsql as $$
        begin
            raise exception 'hand-off rows reached the plug-in';
        end $$;
        create trigger recusa_entrega before delete on kelvo.kelvo_session_dados
            for each row execute function public.recusa_entrega();
    )");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_DEBUG", "files");  // the loader names each library it loads
    r = run(fluxo, {"--db", db.uri(), "gui"}, env);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("hand-off rows reached the plug-in")) << r.err.toStdString();
    const QString loaded =
        QRegularExpression::escape(QDir::cleanPath(prefix.filePath(FLUXO_INSTALL_BINDIR)));
    EXPECT_TRUE(r.err.contains(QRegularExpression("file=" + loaded + "/[^ ]*libfluxo\\.so ")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(FLUXO_BUILD_DIR "/src/libfluxo.so"));
}
