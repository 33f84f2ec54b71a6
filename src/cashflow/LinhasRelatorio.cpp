/*
 * Turns the rows of an open query into canonical texts and writes them as CSV. linhasDaConsulta
 * converts the whole query cell by cell; linhasAnaliticas starts from its result, cuts it to the
 * wanted rows and appends the balances computed by saldosPorLinha. textoCsv makes the bytes, and
 * the two escreveCsv differ in who commits the file. A null is an empty text throughout.
 */
#include "cashflow/LinhasRelatorio.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "access/Query.h"
#include "cashflow/SaldoAnalitico.h"
#include "core/Decimal.h"
#include "platform/OutputFile.h"

namespace fluxo::cashflow {

namespace {

using access::FieldType;
using core::Decimal;

// Exact numbers without the zeros a numeric computation leaves after the second decimal
// ("19742485.054000" -> "19742485.054", "1000.00" stays).
QString numeroCanonico(QString t) {
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    if (ponto < 0) return t;
    // Cuts zeros back to the second decimal and no further, so ponto + 3 is the shortest end:
    // "1000.000" becomes "1000.00". A shorter text such as "1.5" is not padded.
    qsizetype fim = t.size();
    while (fim > ponto + 3 && t[fim - 1] == QLatin1Char('0')) --fim;
    t.truncate(fim);
    return t;
}

QString textoCanonico(const access::Field& f, LinhasRelatorio::Tipo& tipo) {
    // A null leaves tipo as the caller set it, the column's own type.
    if (f.isNull()) return QString();
    switch (f.type()) {
        case FieldType::Integer:
        case FieldType::Numeric:
        case FieldType::Float:
            tipo = LinhasRelatorio::Tipo::Numero;
            return numeroCanonico(f.asString().trimmed());
        case FieldType::Date:
            tipo = LinhasRelatorio::Tipo::Data;
            return f.asDate().toString(Qt::ISODate);
        // A date with a time keeps its time, to the second, and is not marked as Data, which
        // stands for whole days.
        case FieldType::DateTime:
            return f.asDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        default: {
            // The pattern checks the shape and QDate the calendar: "16/12/2026" becomes
            // "2026-12-16", while "31/02/2026" and class words stay as they are.
            static const QRegularExpression dia(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
            const QString t = f.asString();
            const auto m = dia.match(t);
            if (m.hasMatch()) {
                const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
                if (d.isValid()) return d.toString(Qt::ISODate);
            }
            return t;
        }
    }
}

}  // namespace

LinhasRelatorio linhasDaConsulta(const access::Query& q) {
    LinhasRelatorio l;
    const int n = q.fieldCount();
    for (int c = 0; c < n; ++c) {
        // Lower case is what LinhasRelatorio::coluna looks for; a name kept in capitals would not
        // be found.
        l.colunas << q.fieldName(c).toLower();
        const FieldType t = q.fieldType(c);
        // The type comes from the query's column, not from its cells: a text column with days in
        // it gives ISO dates but stays Texto.
        l.tipos << (t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Float
                        ? LinhasRelatorio::Tipo::Numero
                    : t == FieldType::Date ? LinhasRelatorio::Tipo::Data
                                           : LinhasRelatorio::Tipo::Texto);
    }
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList linha;
        for (int c = 0; c < n; ++c) {
            // A copy for each cell, so that one cell cannot change the type recorded for the
            // column.
            LinhasRelatorio::Tipo tipo = l.tipos[c];
            linha << textoCanonico(q.cell(r, c), tipo);
        }
        l.linhas << linha;
    }
    return l;
}

LinhasRelatorio linhasAnaliticas(const access::Query& q, int primeira, int quantas) {
    LinhasRelatorio l = linhasDaConsulta(q);
    primeira = std::clamp(primeira, 0, int(l.linhas.size()));
    // rows is the end of the window, not its length. Of 10 rows, primeira 4 and quantas 3 give
    // rows 7, that is rows 4 to 6; quantas 20 stops at 10. A primeira past the end was clamped
    // above and leaves an empty window.
    const int rows = quantas < 0 ? q.recordCount() : std::min(q.recordCount(), primeira + quantas);
    l.linhas = l.linhas.mid(primeira, rows - primeira);
    const int cData = q.fieldIndex(QStringLiteral("descricao_data"));
    // The balances are kept per date group, so without this column there is nothing to compute
    // them on.
    if (cData < 0) throw std::runtime_error("the analytic statement has no column descricao_data");
    // Summed exactly and rounded once, as the layout's group sums are.
    auto valor = [&](int r, const QString& nome) {
        // r counts from the start of the window, hence primeira + r in the query. A missing
        // column, a null or a text that is no number counts as zero.
        const int c = q.fieldIndex(nome);
        if (c < 0 || q.cell(primeira + r, c).isNull()) return Decimal();
        return Decimal::fromText(q.cell(primeira + r, c).asString()).value_or(Decimal());
    };
    const int cSaldo = q.fieldIndex(QStringLiteral("p_saldo_inicial"));
    // the rows primeira .. rows - 1, their balances from the first one's opening balance
    const int n = rows - primeira;
    // One entry per row of the window. The opening balance is read from the window's first row; an
    // empty window or a missing column starts from zero.
    const QList<SaldosGrupo> saldos = saldosPorLinha(
        n, [&](int r) { return q.cell(primeira + r, cData).asString(); }, valor,
        n > 0 && cSaldo >= 0 ? q.cell(primeira, cSaldo).asDecimal() : Decimal());

    l.colunas << QStringLiteral("saldo_anterior") << QStringLiteral("saldo_dia")
              << QStringLiteral("saldo_atual");
    l.tipos << LinhasRelatorio::Tipo::Numero << LinhasRelatorio::Tipo::Numero
            << LinhasRelatorio::Tipo::Numero;
    // l.linhas was already cut, so r needs no offset here. The values must go in the order of the
    // three columns just added.
    for (int r = 0; r < n; ++r)
        l.linhas[r] << saldos[r].anterior.toString(2) << saldos[r].dia.toString(2)
                    << saldos[r].atual.toString(2);
    return l;
}

QByteArray textoCsv(const LinhasRelatorio& l) {
    // A quoted field has its own quotes doubled: a "b", c is written as "a ""b"", c". Other values
    // go out as they are.
    auto campo = [](const QString& v) {
        if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) ||
            v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))) {
            QString e = v;
            e.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            return QStringLiteral("\"%1\"").arg(e);
        }
        return v;
    };
    QByteArray out;
    auto linha = [&](const QStringList& vs) {
        QStringList cs;
        for (const QString& v : vs) cs << campo(v);
        out += cs.join(QLatin1Char(',')).toUtf8();
        out += '\n';
    };
    // The header is written even when there are no rows, so a reader finds the columns in an empty
    // report too.
    linha(l.colunas);
    for (const QStringList& r : l.linhas) linha(r);
    return out;
}

void escreveCsv(const LinhasRelatorio& l, platform::OutputFile& arquivo) {
    arquivo.write(textoCsv(l));  // a failed write fails the file's commit
}

void escreveCsv(const LinhasRelatorio& l, const QString& arquivo) {
    platform::OutputFile f(arquivo);
    escreveCsv(l, f);
    // Reached when the write did not throw; without the commit the file is not put in place.
    f.commit();
}

}  // namespace fluxo::cashflow
