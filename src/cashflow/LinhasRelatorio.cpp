#include "cashflow/LinhasRelatorio.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "cashflow/SaldoAnalitico.h"
#include "platform/OutputFile.h"
#include "platform/Query.h"
#include "platform/XlsxWriter.h"
#include "platform/report/Decimal.h"

namespace fluxo::cashflow {

namespace {

using platform::FieldType;
using platform::report::Decimal;

// Exact numbers without the zeros a numeric computation leaves after the second decimal
// ("19742485.054000" -> "19742485.054", "1000.00" stays).
QString numeroCanonico(QString t) {
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    if (ponto < 0) return t;
    qsizetype fim = t.size();
    while (fim > ponto + 3 && t[fim - 1] == QLatin1Char('0')) --fim;
    t.truncate(fim);
    return t;
}

QString textoCanonico(const platform::Field& f, LinhasRelatorio::Tipo& tipo) {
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
        case FieldType::DateTime:
            return f.asDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        default: {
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

LinhasRelatorio linhasDaConsulta(const platform::Query& q) {
    LinhasRelatorio l;
    const int n = q.fieldCount();
    for (int c = 0; c < n; ++c) {
        l.colunas << q.fieldName(c).toLower();
        const FieldType t = q.fieldType(c);
        l.tipos << (t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Float
                        ? LinhasRelatorio::Tipo::Numero
                    : t == FieldType::Date ? LinhasRelatorio::Tipo::Data
                                           : LinhasRelatorio::Tipo::Texto);
    }
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList linha;
        for (int c = 0; c < n; ++c) {
            LinhasRelatorio::Tipo tipo = l.tipos[c];
            linha << textoCanonico(q.cell(r, c), tipo);
        }
        l.linhas << linha;
    }
    return l;
}

LinhasRelatorio linhasAnaliticas(const platform::Query& q, int primeira, int quantas) {
    LinhasRelatorio l = linhasDaConsulta(q);
    primeira = std::clamp(primeira, 0, int(l.linhas.size()));
    const int rows = quantas < 0 ? q.recordCount() : std::min(q.recordCount(), primeira + quantas);
    l.linhas = l.linhas.mid(primeira, rows - primeira);
    const int cData = q.fieldIndex(QStringLiteral("descricao_data"));
    if (cData < 0) throw std::runtime_error("the analytic statement has no column descricao_data");
    // Summed exactly and rounded once, as the layout's group sums are.
    auto valor = [&](int r, const char* nome) {
        const int c = q.fieldIndex(QString::fromLatin1(nome));
        if (c < 0 || q.cell(r, c).isNull()) return Decimal();
        return Decimal::fromText(q.cell(r, c).asString()).value_or(Decimal());
    };
    SaldoAnalitico saldo;
    saldo.iniciaExecucao();
    const int cSaldo = q.fieldIndex(QStringLiteral("p_saldo_inicial"));
    saldo.iniciaGeracao();
    if (rows > primeira && cSaldo >= 0) saldo.primeiraLinha(q.cell(primeira, cSaldo).asDecimal());

    l.colunas << QStringLiteral("saldo_anterior") << QStringLiteral("saldo_dia")
              << QStringLiteral("saldo_atual");
    l.tipos << LinhasRelatorio::Tipo::Numero << LinhasRelatorio::Tipo::Numero
            << LinhasRelatorio::Tipo::Numero;
    int inicio = primeira;
    while (inicio < rows) {
        const QString rotulo = q.cell(inicio, cData).asString();
        int fim = inicio;
        Decimal receita, despesa, pecuarista, comissao, frete;
        while (fim < rows && q.cell(fim, cData).asString() == rotulo) {
            receita += valor(fim, "valor_receita");
            despesa += valor(fim, "valor_despesa");
            pecuarista += valor(fim, "valor_pecuarista");
            comissao += valor(fim, "valor_comissao");
            frete += valor(fim, "valor_frete");
            ++fim;
        }
        SomasGrupo somas;
        somas.receita = receita.rounded(2);
        somas.despesa = despesa.rounded(2);
        somas.pecuarista = pecuarista.rounded(2);
        somas.comissao = comissao.rounded(2);
        somas.frete = frete.rounded(2);
        const SaldosGrupo s = saldo.fechaGrupo(rotulo, somas);
        for (int r = inicio; r < fim; ++r)
            l.linhas[r - primeira] << s.anterior.toString(2) << s.dia.toString(2)
                                   << s.atual.toString(2);
        inicio = fim;
    }
    return l;
}

QByteArray textoCsv(const LinhasRelatorio& l) {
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
    f.commit();
}

void escreveXlsx(const LinhasRelatorio& l, platform::OutputFile& arquivo) {
    using Format = platform::XlsxWriter::Format;
    platform::XlsxWriter xlsx(arquivo);
    platform::XlsxWriter::Sheet ws = xlsx.addSheet(QStringLiteral("Fluxo de Caixa"));
    for (int c = 0; c < l.colunas.size(); ++c) ws.writeText(0, c, l.colunas[c], Format::Bold);
    for (int r = 0; r < l.linhas.size(); ++r) {
        const QStringList& linha = l.linhas[r];
        for (int c = 0; c < linha.size() && c < l.tipos.size(); ++c) {
            const QString& v = linha[c];
            if (v.isEmpty()) continue;
            bool ok = false;
            if (l.tipos[c] == LinhasRelatorio::Tipo::Numero) {
                const double d = v.toDouble(&ok);
                if (ok) {
                    ws.writeNumber(r + 1, c, d, v.contains('.') ? Format::Money : Format::None);
                    continue;
                }
            }
            const QDate dt = QDate::fromString(v, Qt::ISODate);
            if (dt.isValid() && v.size() == 10) {
                ws.writeDateTime(r + 1, c, QDateTime(dt, QTime(0, 0)), Format::Date);
                continue;
            }
            ws.writeText(r + 1, c, v);
        }
    }
    xlsx.close();
}

void escreveXlsx(const LinhasRelatorio& l, const QString& arquivo) {
    platform::OutputFile f(arquivo);
    escreveXlsx(l, f);
    f.commit();
}

}  // namespace fluxo::cashflow
