#pragma once

// Opens a spreadsheet file for the user: the desktop's application for the file (xdg-open)
// first, then LibreOffice Calc. The file name travels as one program argument, never through
// a shell.

#include <QString>
#include <QStringList>
#include <vector>

namespace fluxo::platform {

class SpreadsheetOpener {
  public:
    struct Program {
        QString program;
        QStringList arguments;  // the file name is appended
        bool waitForExit;       // true: success is exit code 0; false: success is starting
    };

    // The programs tried, in order. Defaults: xdg-open (waited for), then soffice --calc.
    static std::vector<Program> programs();
    static void setPrograms(std::vector<Program> programs);  // tests and deployments
    static void resetPrograms();

    // True when one of the programs took the file.
    static bool open(const QString& fileName);
};

}  // namespace fluxo::platform
