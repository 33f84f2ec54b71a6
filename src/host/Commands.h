#pragma once

#include <QString>
#include <QStringList>

// Subcommands of the host program. Each gets the database URI (from --db, else FLUXO_DB, else
// empty for libpq's defaults) and the arguments after its own name; returns the exit status.
// Errors are reported as one clear line on stderr and a non-zero status.
namespace fluxo::host {

int runDbCommand(const QString& uri, const QStringList& args);         // fluxo db init|demo
int runGuiCommand(const QString& uri, const QStringList& args);        // fluxo gui
int runRelatorioCommand(const QString& uri, const QStringList& args);  // fluxo relatorio
int runSqlCommand(const QString& uri, const QStringList& args);        // fluxo sql NAME

}  // namespace fluxo::host
