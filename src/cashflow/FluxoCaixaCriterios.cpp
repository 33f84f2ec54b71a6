#include "cashflow/FluxoCaixaCriterios.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "access/Query.h"
#include "data/Rotinas.h"

namespace fluxo::cashflow {

QString nomeLayout(Layout layout) {
    switch (layout) {
        case Layout::ppReport1:
            return QStringLiteral("ppReport1");
        case Layout::ppReport2:
            return QStringLiteral("ppReport2");
        case Layout::ppReport3:
            return QStringLiteral("ppReport3");
    }
    return QString();
}

Ordenacao ordenacaoDoIndice(int indice) {
    return indice == 0   ? Ordenacao::Documento
           : indice == 1 ? Ordenacao::Entidade
                         : Ordenacao::DataEntidade;
}

Ordenacao ordenacaoDoNome(const QString& nome) {
    if (nome == QLatin1String("documento")) return Ordenacao::Documento;
    if (nome == QLatin1String("entidade")) return Ordenacao::Entidade;
    if (nome == QLatin1String("data")) return Ordenacao::DataEntidade;
    throw ErroCriterio(
        QStringLiteral("--ordenacao: use documento, entidade ou data (não \"%1\").").arg(nome));
}

CriteriosFluxo CriteriosFluxo::padrao(const QDate& hoje, int empresaCorrente) {
    CriteriosFluxo c;
    c.empresaLocal = empresaCorrente;
    c.dataInicial = hoje;
    c.dataFinal = hoje.addDays(30);
    c.dataBase = hoje;
    return c;
}

int codigoEmpresaDaLinha(const QString& linha, int numeroLinha) {
    static const QRegularExpression inteiro(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = linha.trimmed();
    bool ok = false;
    int codigo = 0;
    if (inteiro.match(t).hasMatch()) codigo = t.toInt(&ok);
    if (!ok)
        throw ErroCriterio(
            QStringLiteral("A linha %1 da lista de empresas não é um código de empresa: \"%2\". "
                           "Informe um código por linha.")
                .arg(numeroLinha)
                .arg(linha));
    return codigo;
}

namespace {
QStringList linhasDoMemo(const QString& memo) {
    QString s = memo;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}
}  // namespace

QList<int> lerListaEmpresas(const QString& memo) {
    QList<int> codigos;
    if (memo.trimmed().isEmpty()) return codigos;
    const QStringList linhas = linhasDoMemo(memo);
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].trimmed().isEmpty()) continue;
        codigos << codigoEmpresaDaLinha(linhas[i], i + 1);
    }
    return codigos;
}

void GravaListaEmpresas(const QString& memo) {
    // The codes are read first and written in one statement; a bad line still leaves the codes
    // of the lines before it in the list, as writing them one by one would.
    QList<qint64> codigos;
    std::optional<ErroCriterio> erro;
    if (!memo.trimmed().isEmpty()) {
        const QStringList linhas = linhasDoMemo(memo);
        for (int i = 0; i < linhas.size() && !erro; ++i) {
            if (linhas[i].trimmed().isEmpty()) continue;
            try {
                codigos << codigoEmpresaDaLinha(linhas[i], i + 1);
            } catch (const ErroCriterio& e) {
                erro = e;
            }
        }
    }
    data::ApagaClausulaIn(2);
    data::InsereClausulaInNumeros(2, codigos);
    if (erro) throw *erro;
    if (codigos.isEmpty()) return;
    // A code of no company (none the user may see) would filter the report down to nothing
    // while its header names it.
    access::Query q;
    q.setSql(
        {QStringLiteral("select /*PRG #8142*/ distinct ci.numero from kelvo.clausula_in ci "),
         QStringLiteral(" where ci.chave = 2 and not exists (select 1 from kelvo_fis.empresa e "),
         QStringLiteral("  where e.codigo_empresa = ci.numero) order by ci.numero")});
    q.open();
    QStringList desconhecidas;
    for (int row = 0; row < q.recordCount(); ++row) desconhecidas << q.cell(row, 0).asString();
    if (desconhecidas.size() == 1)
        throw ErroCriterio(
            QStringLiteral("A empresa %1 da lista de empresas não está cadastrada ou não é "
                           "permitida para o usuário.")
                .arg(desconhecidas.first()));
    if (!desconhecidas.isEmpty())
        throw ErroCriterio(
            QStringLiteral("As empresas %1 da lista de empresas não estão cadastradas ou não são "
                           "permitidas para o usuário.")
                .arg(desconhecidas.join(QStringLiteral(", "))));
}

QStringList nomesDasEmpresas(const QString& memo) {
    QList<int> codigos;
    const QStringList linhas = linhasDoMemo(memo);
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].trimmed().isEmpty()) continue;
        try {
            const int codigo = codigoEmpresaDaLinha(linhas[i], i + 1);
            if (!codigos.contains(codigo)) codigos << codigo;
        } catch (const ErroCriterio&) {
        }
    }
    if (codigos.isEmpty()) return {};
    QStringList lista;
    for (int c : codigos) lista << QString::number(c);
    access::Query q;
    // whole numbers only, written out by us
    q.setSqlText(QStringLiteral("select /*PRG #8142*/ codigo_empresa, razao_social "
                                "from kelvo_fis.empresa where codigo_empresa in (%1)")
                     .arg(lista.join(QLatin1Char(','))));
    q.open();
    QHash<qint64, QString> nomes;
    for (int row = 0; row < q.recordCount(); ++row)
        nomes.insert(q.cell(row, 0).asInteger(), q.cell(row, 1).asString().trimmed());
    QStringList texto;
    for (int c : codigos)
        texto << QStringLiteral("%1 - %2").arg(c).arg(
            nomes.value(c, QStringLiteral("não cadastrada ou não permitida")));
    return texto;
}

QDate lerData(const QString& texto, const QString& campo) {
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{2})/(\\d{2})/(\\d{4})\\s*$"));
    const auto m = forma.match(texto);
    QDate d;
    if (m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        throw ErroCriterio(QStringLiteral("%1 incompleta ou inválida: \"%2\". Informe a data como "
                                          "DD/MM/AAAA.")
                               .arg(campo, texto));
    return d;
}

qint64 lerValorCents(const QString& texto, const QString& campo) {
    QString t = texto.trimmed();
    // "1.234,56" (Brazilian) or "1234.56" (machine); a single separator followed by one or two
    // digits is the decimal one.
    static const QRegularExpression br(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})*|\\d+)(?:,(\\d{1,2}))?$"));
    static const QRegularExpression en(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d{1,2}))?$"));
    QRegularExpressionMatch m = en.match(t);
    if (!m.hasMatch()) m = br.match(t);
    if (!m.hasMatch())
        throw ErroCriterio(QStringLiteral("%1 inválido: \"%2\". Informe um valor como 1234,56.")
                               .arg(campo, texto));
    QString inteiros = m.captured(2);
    inteiros.remove(QLatin1Char('.'));
    const QString decimais = (m.captured(3) + QStringLiteral("00")).left(2);
    bool ok = false;
    const qint64 reais = inteiros.toLongLong(&ok);
    if (!ok || inteiros.size() > 15)
        throw ErroCriterio(QStringLiteral("%1 grande demais: \"%2\".").arg(campo, texto));
    const qint64 cents = reais * 100 + decimais.toInt();
    return m.captured(1) == QLatin1String("-") ? -cents : cents;
}

namespace {

void exigeDatasDoPeriodo(const CriteriosFluxo& c) {
    if (!c.dataInicial.isValid())
        throw ErroCriterio(QStringLiteral("Informe a data inicial do período."));
    if (!c.dataFinal.isValid())
        throw ErroCriterio(QStringLiteral("Informe a data final do período."));
}

void recusaPeriodoInvertido(const CriteriosFluxo& c) {
    if (c.dataFinal < c.dataInicial)
        throw ErroCriterio(
            QStringLiteral("Período inválido: a data final (%1) é anterior à data inicial (%2).")
                .arg(textoData(c.dataFinal), textoData(c.dataInicial)));
}

}  // namespace

void validaCriterios(const CriteriosFluxo& c) {
    exigeDatasDoPeriodo(c);
    if (!c.dataBase.isValid()) throw ErroCriterio(QStringLiteral("Informe a data base."));
    recusaPeriodoInvertido(c);
}

void validaPeriodo(const CriteriosFluxo& c) {
    exigeDatasDoPeriodo(c);
    recusaPeriodoInvertido(c);
}

QString textoData(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString textoEmpresaLocal(const CriteriosFluxo& c) {
    return c.empresaLocal == 0 ? QStringLiteral("< Todas >") : QString::number(c.empresaLocal);
}

QList<int> empresasDoFiltro(const CriteriosFluxo& c) {
    QList<int> codigos;
    if (!c.filtraEmpresas()) return codigos;
    codigos = lerListaEmpresas(c.empresas);
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    return codigos;
}

Layout escolheLayout(Formato formato, int incluirTituloPendenteFluxo) {
    if (formato == Formato::Analitico) return Layout::ppReport3;
    return incluirTituloPendenteFluxo == 1 ? Layout::ppReport2 : Layout::ppReport1;
}

int lerIncluirTituloPendenteFluxo(int empresaLocal) {
    access::Query q;
    q.setSql({QStringLiteral("select /*PRG #8142*/ incluir_titulo_pendente_fluxo from "
                             "kelvo_fin.parametros "),
              QStringLiteral(" where codigo_empresa = :codigo_empresa ")});
    const int empresa = empresaLocal != 0 ? empresaLocal : data::EmpresaCorrente().toInt();
    q.paramByName(QStringLiteral("codigo_empresa")).setInteger(empresa);
    q.open();
    if (q.isEmpty()) return 0;
    return int(q.fieldByName(QStringLiteral("incluir_titulo_pendente_fluxo")).asInteger());
}

}  // namespace fluxo::cashflow
