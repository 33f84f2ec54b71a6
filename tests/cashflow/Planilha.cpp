#include "Planilha.h"

#include <QDate>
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

}  // namespace fluxo::test
