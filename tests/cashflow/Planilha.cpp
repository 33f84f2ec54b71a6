#include "Planilha.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

namespace fluxo::test {

namespace {

QByteArray parte(const QString& arquivo, const QString& nome, QString& erro) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        erro = QStringLiteral("unzip -p %1 %2: %3")
                   .arg(arquivo, nome, QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    return p.readAllStandardOutput();
}

// "BC12" -> (11, 54)
QPair<int, int> posicao(const QString& ref) {
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, col - 1};
}

// The shared texts of the workbook, in order (the runs of one entry joined).
QStringList textosCompartilhados(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    QString atual;
    bool dentro = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            dentro = true;
            atual.clear();
        } else if (dentro && r.isStartElement() && r.name() == QLatin1String("t")) {
            atual += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            dentro = false;
            out << atual;
        }
    }
    return out;
}

}  // namespace

QString Celula::dataIso() const {
    return QDate(1899, 12, 30).addDays(qint64(valor.toDouble())).toString(Qt::ISODate);
}

Planilha lePlanilha(const QString& arquivo, int aba) {
    Planilha out;
    const QByteArray livro = parte(arquivo, QStringLiteral("xl/workbook.xml"), out.erro);
    if (!out.erro.isEmpty()) return out;
    for (QXmlStreamReader r(livro); !r.atEnd();)
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("sheet"))
            out.abas << r.attributes().value(QLatin1String("name")).toString();

    QStringList compartilhados;
    if (QByteArray x = parte(arquivo, QStringLiteral("xl/sharedStrings.xml"), out.erro);
        out.erro.isEmpty())
        compartilhados = textosCompartilhados(x);
    out.erro.clear();  // a workbook without texts has no shared strings

    // Number formats: the custom codes by id and the id of every cell style.
    QHash<int, QString> codigos;
    QList<int> estilos;
    const QByteArray styles = parte(arquivo, QStringLiteral("xl/styles.xml"), out.erro);
    if (!out.erro.isEmpty()) return out;
    bool emCellXfs = false;
    for (QXmlStreamReader r(styles); !r.atEnd();) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("numFmt"))
            codigos[r.attributes().value(QLatin1String("numFmtId")).toInt()] =
                r.attributes().value(QLatin1String("formatCode")).toString();
        else if (r.isStartElement() && r.name() == QLatin1String("cellXfs"))
            emCellXfs = true;
        else if (r.isEndElement() && r.name() == QLatin1String("cellXfs"))
            emCellXfs = false;
        else if (emCellXfs && r.isStartElement() && r.name() == QLatin1String("xf"))
            estilos << r.attributes().value(QLatin1String("numFmtId")).toInt();
    }

    const QByteArray folha =
        parte(arquivo, QStringLiteral("xl/worksheets/sheet%1.xml").arg(aba), out.erro);
    if (!out.erro.isEmpty()) return out;
    QXmlStreamReader r(folha);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("c"))
            continue;
        const auto a = r.attributes();
        const QPair<int, int> pos = posicao(a.value(QLatin1String("r")).toString());
        const QString t = a.value(QLatin1String("t")).toString();
        const int estilo = a.value(QLatin1String("s")).toInt();
        Celula c;
        c.formato = codigos.value(estilos.value(estilo));
        while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("v")) c.valor = r.readElementText();
        }
        if (t == QLatin1String("s")) {
            c.valor = compartilhados.value(c.valor.toInt());
        } else if (t.isEmpty() || t == QLatin1String("n")) {
            c.tipo = Celula::Tipo::Numero;
        }
        out.celulas.insert(pos, c);
    }
    if (r.hasError()) out.erro = r.errorString();
    return out;
}

QStringList FolhaLida::cabecalho() const {
    QStringList t;
    if (!linhas.isEmpty())
        for (const auto& c : linhas.first()) t << (c ? c->valor.toString() : QString());
    return t;
}

const CelulaLida* FolhaLida::celula(int linha, int coluna) const {
    if (linha < 0 || linha >= linhas.size() || coluna < 0 || coluna >= linhas[linha].size())
        return nullptr;
    const auto& c = linhas[linha][coluna];
    return c ? &*c : nullptr;
}

PlanilhaLida lePlanilhaOpenpyxl(const QString& arquivo) {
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
    const QString filtro =
        QStringLiteral("A1:%1%2").arg(QChar(char16_t('A' + cab.size() - 1))).arg(f.linhas.size());
    if (f.filtro != filtro) d << "filtro " + f.filtro + " em vez de " + filtro;
    for (int c = 0; c < cab.size(); ++c) {
        QStringList tipos;
        qsizetype maior = cab[c].size() + 2;
        for (int r = 1; r < f.linhas.size(); ++r) {
            const CelulaLida* cel = f.celula(r, c);
            if (!cel) continue;
            const QString tipo =
                cel->numero() ? "número " + cel->formato : cel->tipo + " " + cel->formato;
            if (!tipos.contains(tipo)) tipos << tipo;
            maior = std::max(maior, cel->mostrado.size());
        }
        if (tipos.size() > 1) d << cab[c] + " mistura " + tipos.join(", ");
        if (f.larguras.value(c) < double(maior))
            d << QStringLiteral("%1 com largura %2 para %3 caracteres")
                     .arg(cab[c])
                     .arg(f.larguras.value(c))
                     .arg(maior);
    }
    return d;
}

}  // namespace fluxo::test
