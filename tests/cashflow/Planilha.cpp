/*
 * Reads a workbook back by running a Python script with openpyxl and rebuilding the cells from the
 * JSON it prints, then checks a sheet for layout faults. lePlanilhaOpenpyxl starts the script,
 * waits for it and fills one FolhaLida per worksheet; when the script or the parsing fails it
 * returns early with the reason in erro. defeitosDaTabela works on such a sheet alone, through
 * cabecalho and celula, and runs no process.
 */
#include "Planilha.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace fluxo::test {

// An empty title becomes an empty string instead of being left out, so a position in this list is
// the column number, which coluna() relies on.
QStringList FolhaLida::cabecalho() const {
    QStringList t;
    if (!linhas.isEmpty())
        for (const auto& c : linhas.first()) t << (c ? c->valor.toString() : QString());
    return t;
}

// Null stands both for a position outside the sheet and for an empty cell. The pointer leads into
// linhas, so it lasts only while the sheet is neither changed nor destroyed.
const CelulaLida* FolhaLida::celula(int linha, int coluna) const {
    if (linha < 0 || linha >= linhas.size() || coluna < 0 || coluna >= linhas[linha].size())
        return nullptr;
    const auto& c = linhas[linha][coluna];
    return c ? &*c : nullptr;
}

PlanilhaLida lePlanilhaOpenpyxl(const QString& arquivo) {
    // Empty cells are sent as null so that the later ones keep their column. One width entry may
    // cover several columns, so min to max is spread out and shifted from 1-based to 0-based.
    const QString script = R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {'abas': wb.sheetnames, 'folhas': {}}
for ws in wb.worksheets:
    linhas = []
    for row in ws.iter_rows():
        cs = []
        for c in row:
            v = c.value
            if v is None:
                cs.append(None)
                continue
            f = c.number_format
            if isinstance(v, datetime.datetime):
                m = v.strftime('%d/%m/%Y' if f == 'dd/mm/yyyy' else '%d/%m/%Y %H:%M:%S')
                v = v.isoformat()
            elif isinstance(v, (int, float)) and f == '#,##0.00':
                m = '{:,.2f}'.format(v)
            else:
                m = str(v)
            cs.append({'t': type(c.value).__name__, 'v': v, 'f': f, 'm': m})
        linhas.append(cs)
    larguras = {}
    for d in ws.column_dimensions.values():
        if d.width and d.customWidth:
            for i in range(d.min, d.max + 1):
                larguras[i - 1] = d.width
    out['folhas'][ws.title] = {'linhas': linhas, 'larguras': larguras,
                               'congelado': ws.freeze_panes, 'filtro': ws.auto_filter.ref}
print(json.dumps(out))
)";
    PlanilhaLida out;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, arquivo});
    p.waitForFinished(60000);
    const QByteArray json = p.readAllStandardOutput();
    QJsonParseError e;
    const QJsonObject o = QJsonDocument::fromJson(json, &e).object();
    // A script that printed nothing leaves empty text, which does not parse, so it ends in this
    // branch too.
    if (p.exitCode() != 0 || e.error != QJsonParseError::NoError) {
        out.erro = QString::fromUtf8(p.readAllStandardError()) + e.errorString();
        return out;
    }
    for (const QJsonValue& a : o.value("abas").toArray()) out.abas << a.toString();
    const QJsonObject folhas = o.value("folhas").toObject();
    for (auto it = folhas.begin(); it != folhas.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        FolhaLida folha;
        folha.congelado = f.value("congelado").toString();
        folha.filtro = f.value("filtro").toString();
        const QJsonObject larguras = f.value("larguras").toObject();
        for (auto l = larguras.begin(); l != larguras.end(); ++l)
            folha.larguras[l.key().toInt()] = l.value().toDouble();
        for (const QJsonValue& linha : f.value("linhas").toArray()) {
            QList<std::optional<CelulaLida>> cs;
            for (const QJsonValue& c : linha.toArray()) {
                if (c.isNull()) {
                    cs << std::nullopt;
                    continue;
                }
                const QJsonObject co = c.toObject();
                CelulaLida cel;
                cel.tipo = co.value("t").toString();
                cel.formato = co.value("f").toString();
                cel.mostrado = co.value("m").toString();
                const QJsonValue v = co.value("v");
                // JSON has one kind of number, so the Python type name decides: 200 sent as int
                // becomes a qlonglong, 200.0 sent as float a double.
                if (cel.tipo == "int")
                    cel.valor = qlonglong(v.toDouble());
                else if (cel.tipo == "float")
                    cel.valor = v.toDouble();
                else if (cel.tipo == "datetime")
                    cel.valor = QDateTime::fromString(v.toString(), Qt::ISODate);
                else
                    cel.valor = v.toString();
                cs << cel;
            }
            folha.linhas << cs;
        }
        out.folhas.insert(it.key(), folha);
    }
    return out;
}

QStringList defeitosDaTabela(const FolhaLida& f) {
    QStringList d;
    const QStringList cab = f.cabecalho();
    if (cab.isEmpty()) return {"sem cabeçalho"};
    if (f.congelado != "A2") d << "painel congelado em " + f.congelado;
    // With 11 titles 'A' + 11 - 1 is K, and with 7 lines, the header included, the range is A1:K7.
    // One letter is enough for up to 26 columns.
    const QString filtro =
        QStringLiteral("A1:%1%2").arg(QChar(char16_t('A' + cab.size() - 1))).arg(f.linhas.size());
    if (f.filtro != filtro) d << "filtro " + f.filtro + " em vez de " + filtro;
    for (int c = 0; c < cab.size(); ++c) {
        QStringList tipos;
        qsizetype maior = cab[c].size() + 2;
        for (int r = 1; r < f.linhas.size(); ++r) {
            const CelulaLida* cel = f.celula(r, c);
            if (!cel) continue;
            // Openpyxl reads a whole amount such as 200 as int and 200.5 as float, so numbers are
            // told apart by format alone and such a column is not a mixture.
            const QString tipo =
                cel->numero() ? "número " + cel->formato : cel->tipo + " " + cel->formato;
            if (!tipos.contains(tipo)) tipos << tipo;
            maior = std::max(maior, cel->mostrado.size());
        }
        if (tipos.size() > 1) d << cab[c] + " mistura " + tipos.join(", ");
        // A column without a width of its own gives 0 here and is reported, since maior is at
        // least 2.
        if (f.larguras.value(c) < double(maior))
            d << QStringLiteral("%1 com largura %2 para %3 caracteres")
                     .arg(cab[c])
                     .arg(f.larguras.value(c))
                     .arg(maior);
    }
    return d;
}

}  // namespace fluxo::test
