/*
 * Hands a file to external programs in list order until one accepts it. The list is shared by the
 * whole process, so setPrograms() and resetPrograms() affect every later open().
 */
#include "platform/SpreadsheetOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace fluxo::platform {

namespace {
std::vector<SpreadsheetOpener::Program> defaults() {
    return {{QStringLiteral("xdg-open"), {}, true},
            {QStringLiteral("soffice"), {QStringLiteral("--calc")}, false}};
}
std::vector<SpreadsheetOpener::Program>& current() {
    static std::vector<SpreadsheetOpener::Program> p = defaults();
    return p;
}
}  // namespace

std::vector<SpreadsheetOpener::Program> SpreadsheetOpener::programs() {
    return current();
}
void SpreadsheetOpener::setPrograms(std::vector<Program> programs) {
    current() = std::move(programs);
}
void SpreadsheetOpener::resetPrograms() {
    current() = defaults();
}

bool SpreadsheetOpener::open(const QString& fileName) {
    // Absolute, so the path holds whatever the program's working directory and a leading '-'
    // cannot pass for an option.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    for (const Program& p : current()) {
        const QString exe = QStandardPaths::findExecutable(p.program);
        // findExecutable() searches PATH for a bare name; the second test also admits an
        // executable relative to the working directory.
        if (exe.isEmpty() && !QFileInfo(p.program).isExecutable()) continue;
        const QString program = exe.isEmpty() ? p.program : exe;
        const QStringList args = QStringList(p.arguments) << path;
        if (p.waitForExit) {
            QProcess proc;
            proc.start(program, args);
            if (!proc.waitForStarted(5000)) continue;
            if (!proc.waitForFinished(30000)) {
                // Still running after 30 s: it has the file.
                return true;
            }
            // A crash or nonzero exit moves on: with the defaults, xdg-open returning 3 leads to
            // soffice --calc.
            if (proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0) return true;
        } else if (QProcess::startDetached(program, args)) {
            return true;
        }
    }
    return false;
}

}  // namespace fluxo::platform
