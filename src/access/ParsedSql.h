#pragma once

// The parameter syntax of the access layer's statements: ":name" (letters, digits, '_'; names
// matched without regard to case; one value per name wherever it occurs); "::" is a literal colon
// (so "x::int" reaches the server as "x:int"; write "x::::int" for a cast); nothing inside '...'
// literals, "..." identifiers, -- and /* */ comments or $tag$ bodies is taken for a parameter.

#include <QList>
#include <QString>
#include <QStringList>

namespace fluxo::access {

// The text as the server receives it ($1..$n for the names, "::" made ":") and the parameter
// names (as first written; one entry per name without regard to case) in the order of their
// numbers.
struct ParsedSql {
    QString text;
    QStringList names;
    // text == pieces[0] + "$" + (occurrences[0] + 1) + pieces[1] + ... (occurrences index names)
    QStringList pieces;
    QList<int> occurrences;
};
ParsedSql parseSqlParams(const QString& sql);

}  // namespace fluxo::access
