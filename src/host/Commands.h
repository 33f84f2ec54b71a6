#pragma once

#include <QString>
#include <QStringList>

// Subcommands of the host program. Each gets the database URI (from --db, else FLUXO_DB, else
// empty for libpq's defaults) and the arguments after its own name; returns the exit status.
// Errors are reported as one clear line on stderr and a non-zero status: 2 for a command line
// refused before anything runs, 1 otherwise. --help prints the command's usage on stdout without
// reaching the database.
namespace fluxo::host {

int runDbCommand(const QString& uri, const QStringList& args);   // fluxo db init|demo
int runGuiCommand(const QString& uri, const QStringList& args);  // fluxo gui
// The window's command line alone, read before the application object exists (a --help or a
// refusal needs no display): -1 when it is good, else the exit status after the usage or refusal.
int checkGuiCommandLine(const QStringList& args);
int runRelatorioCommand(const QString& uri, const QStringList& args);  // fluxo relatorio
int runSqlCommand(const QString& uri, const QStringList& args);        // fluxo sql NAME

}  // namespace fluxo::host
