#include "cashflow/RelatorioSemTela.h"

#include <array>
#include <optional>

#include "cashflow/GraficoSaldo.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/PrevisaoGuardada.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/RelatorioRealizado.h"
#include "data/Rotinas.h"
#include "platform/LanguageDispatcher.h"
#include "platform/LinhaDeComando.h"
#include "report/Report.h"

namespace fluxo::cashflow {

namespace {

void opcoesRelatorio(platform::LinhaDeComando& linha) {
    const QList<std::array<const char*, 3>> opcoes = {
        {"formato", "sintetico|analitico|realizado",
         "formato (sintetico); realizado: o fluxo realizado"},
        {"ordenacao", "documento|entidade|data", "ordenação (documento; só no analítico)"},
        {"empresa-local", "N", "empresa local, 0 para todas (a empresa da sessão)"},
        {"empresas", "1,5,12", "só estas empresas (todas)"},
        {"de", "DD/MM/AAAA", "início do período (hoje)"},
        {"ate", "DD/MM/AAAA", "fim do período (hoje + 30)"},
        {"data-base", "DD/MM/AAAA", "data base (hoje)"},
        {"saldo-inicial", "VALOR", "saldo inicial (0,00)"},
        {"saldo-automatico", "", "saldo inicial buscado das contas bancárias"},
        {"vencidos", "", "inclui os valores vencidos"},
        {"previsoes", "compras,gado,comissao,frete", "previsões incluídas (nenhuma)"},
        {"resumo", "", "resumo por grupo financeiro (só no analítico)"},
        {"idioma", "1|2|3", "idioma (1 português, 2 espanhol, 3 inglês)"},
        {"pdf", "ARQUIVO", "grava o relatório em PDF"},
        {"csv", "ARQUIVO", "grava as linhas do relatório em CSV"},
        {"xlsx", "ARQUIVO", "grava as linhas do relatório em planilha xlsx"},
        {"grafico", "ARQUIVO", "grava o gráfico do saldo (.png ou .svg)"},
        {"guardar", "NOME", "guarda o relatório sintético como previsão com este nome"},
    };
    for (const auto& [nome, valor, descricao] : opcoes)
        linha.opcao(QString::fromUtf8(nome), QString::fromUtf8(valor),
                    QString::fromUtf8(descricao));
}

platform::LinhaDeComando linhaRelatorio() {
    platform::LinhaDeComando linha(QStringLiteral(
        "uso: fluxo [--db URI] relatorio [opções] --pdf ARQUIVO | --csv ARQUIVO | --xlsx "
        "ARQUIVO |\n"
        "                                          --grafico ARQUIVO.png|ARQUIVO.svg |\n"
        "                                          --guardar NOME"));
    opcoesRelatorio(linha);
    return linha;
}

// The realized report's options: the forecast's own are refused (the realized has no base
// date, overdue values nor forecasts, and its opening balance is the accounts'), and so is a
// period it cannot run (reversed, longer than a year, starting after today).
void confereOpcoesRealizado(const OpcoesRelatorio& o, const platform::LinhaDeComando& linha) {
    for (const char* nome : {"ordenacao", "data-base", "saldo-inicial", "saldo-automatico",
                             "vencidos", "previsoes", "resumo", "guardar"})
        if (linha.tem(QString::fromLatin1(nome)))
            throw ErroCriterio(QStringLiteral("--%1 não vale para o formato realizado: o "
                                              "realizado mostra o que entrou e saiu de fato, a "
                                              "partir do saldo das contas bancárias.")
                                   .arg(QString::fromLatin1(nome)));
    if (o.pdf.isEmpty() && o.csv.isEmpty() && o.xlsx.isEmpty() && o.grafico.isEmpty())
        throw ErroCriterio(
            QStringLiteral("Informe ao menos uma saída: --pdf, --csv, --xlsx ou --grafico."));
    FluxoRealizado(o.hoje).validaPeriodo(o.criterios);
}

// The realized report's run: its statements at once, then the outputs, put in place together.
QString executaRealizado(const OpcoesRelatorio& o, SaidasRelatorio& saidas) {
    RelatorioRealizado rel(o.hoje);
    rel.avisa = saidas.avisa;
    report::Report& layout = rel.preparaExecucao(o.criterios);
    if (!rel.aviso().isEmpty() && saidas.avisa) saidas.avisa(rel.aviso());
    const ResultadoRealizado& r = rel.executa();
    if (saidas.pdf) {
        layout.generate();
        layout.writePdf(*saidas.pdf);
    }
    if (saidas.xlsx) escrevePlanilha(rel.planilha(), *saidas.xlsx);
    if (saidas.csv) escreveCsv(r.linhas, *saidas.csv);
    if (saidas.grafico) gravaGrafico(rel.serie(), rel.tituloGrafico(), *saidas.grafico);
    saidas.conjunto.commit();
    saidas.dadosAte = rel.dadosAte();
    return kLayoutRealizado;
}

}  // namespace

QString usoRelatorio() {
    return linhaRelatorio().uso();
}

OpcoesRelatorio lerOpcoesRelatorio(const QStringList& args, const QDate& hoje) {
    OpcoesRelatorio o;
    o.criterios = CriteriosFluxo::padrao(hoje, 0);
    CriteriosFluxo& c = o.criterios;
    platform::LinhaDeComando linha = linhaRelatorio();
    const QString recusa = linha.le(args);
    if (linha.ajuda()) {
        o.ajuda = true;
        return o;
    }
    if (!recusa.isEmpty()) throw ErroCriterio(recusa);
    if (!linha.argumentos().isEmpty())
        throw ErroCriterio(QStringLiteral("Argumento a mais: %1 (as opções começam com --).")
                               .arg(linha.argumentos().first()));
    // every value given is checked; the last one counts
    auto valores = [&](const char* nome) { return linha.valores(QString::fromUtf8(nome)); };
    for (const QString& v : valores("formato")) {
        o.tipo = TipoRelatorio::Previsto;
        if (v == QLatin1String("sintetico"))
            c.formato = Formato::Sintetico;
        else if (v == QLatin1String("analitico"))
            c.formato = Formato::Analitico;
        else if (v == QLatin1String("realizado"))
            o.tipo = TipoRelatorio::Realizado;
        else
            throw ErroCriterio(
                QStringLiteral("--formato: use sintetico, analitico ou realizado (não \"%1\").")
                    .arg(v));
    }
    for (const QString& v : valores("ordenacao")) {
        if (v == QLatin1String("documento"))
            c.ordenacao = Ordenacao::Documento;
        else if (v == QLatin1String("entidade"))
            c.ordenacao = Ordenacao::Entidade;
        else if (v == QLatin1String("data"))
            c.ordenacao = Ordenacao::DataEntidade;
        else
            throw ErroCriterio(
                QStringLiteral("--ordenacao: use documento, entidade ou data (não \"%1\").")
                    .arg(v));
    }
    for (const QString& v : valores("empresa-local")) {
        bool ok = false;
        c.empresaLocal = v.trimmed().toInt(&ok);
        if (!ok || c.empresaLocal < 0)
            throw ErroCriterio(QStringLiteral("--empresa-local: informe o código da empresa ou 0 "
                                              "para todas (não \"%1\").")
                                   .arg(v));
        o.empresaLocalInformada = true;
    }
    for (const QString& lista : valores("empresas")) {
        QStringList codigos;
        const QStringList partes = lista.split(QLatin1Char(','));
        for (int k = 0; k < partes.size(); ++k) {
            if (partes[k].trimmed().isEmpty()) continue;
            try {
                codigos << QString::number(codigoEmpresaDaLinha(partes[k], k + 1));
            } catch (const ErroCriterio&) {
                throw ErroCriterio(QStringLiteral("--empresas: \"%1\" não é um código de empresa.")
                                       .arg(partes[k]));
            }
        }
        // an empty list would mean every company, the opposite of what was asked
        if (codigos.isEmpty())
            throw ErroCriterio(
                QStringLiteral("--empresas: informe ao menos um código de empresa (não \"%1\").")
                    .arg(lista));
        c.empresas = codigos.join(QLatin1Char('\n'));
    }
    for (const QString& v : valores("de"))
        c.dataInicial = lerData(v, QStringLiteral("--de: data inicial"));
    for (const QString& v : valores("ate"))
        c.dataFinal = lerData(v, QStringLiteral("--ate: data final"));
    for (const QString& v : valores("data-base"))
        c.dataBase = lerData(v, QStringLiteral("--data-base: data base"));
    const bool saldoInformado = linha.tem(QStringLiteral("saldo-inicial"));
    for (const QString& v : valores("saldo-inicial"))
        c.saldoInicial =
            core::Decimal::fromCents(lerValorCents(v, QStringLiteral("--saldo-inicial: valor")));
    o.saldoAutomatico = linha.tem(QStringLiteral("saldo-automatico"));
    c.incluiVencidos = c.incluiVencidos || linha.tem(QStringLiteral("vencidos"));
    c.resumoGrupoFinanceiro = c.resumoGrupoFinanceiro || linha.tem(QStringLiteral("resumo"));
    for (const QString& lista : valores("previsoes")) {
        for (const QString& p : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (t == QLatin1String("compras"))
                c.previsaoCompras = true;
            else if (t == QLatin1String("gado"))
                c.previsaoGado = true;
            else if (t == QLatin1String("comissao"))
                c.previsaoComissao = true;
            else if (t == QLatin1String("frete"))
                c.previsaoFrete = true;
            else
                throw ErroCriterio(QStringLiteral("--previsoes: \"%1\" desconhecida; use "
                                                  "compras, gado, comissao, frete.")
                                       .arg(t));
        }
    }
    for (const QString& v : valores("idioma")) {
        bool ok = false;
        o.idioma = v.toInt(&ok);
        if (!ok || o.idioma < 1 || o.idioma > 3)
            throw ErroCriterio(QStringLiteral("--idioma: use 1, 2 ou 3 (não \"%1\").").arg(v));
    }
    o.pdf = linha.valor(QStringLiteral("pdf"));
    o.csv = linha.valor(QStringLiteral("csv"));
    o.xlsx = linha.valor(QStringLiteral("xlsx"));
    o.grafico = linha.valor(QStringLiteral("grafico"));
    if (!o.grafico.isEmpty()) {
        try {
            formatoGrafico(o.grafico);
        } catch (const ErroCriterio& e) {
            throw ErroCriterio(QStringLiteral("--grafico: ") + e.mensagem());
        }
    }
    o.hoje = hoje;
    if (o.tipo == TipoRelatorio::Realizado) {
        confereOpcoesRealizado(o, linha);
        return o;
    }
    if (c.resumoGrupoFinanceiro && c.formato != Formato::Analitico)
        throw ErroCriterio(QStringLiteral(
            "--resumo vale só para o formato analítico (acrescente --formato analitico)."));
    if (linha.tem(QStringLiteral("guardar"))) {
        o.guardar = linha.valor(QStringLiteral("guardar"));
        if (o.guardar.isNull()) o.guardar = QLatin1String("");
        try {
            PrevisaoGuardada::validaNome(o.guardar);
        } catch (const ErroCriterio& e) {
            throw ErroCriterio(QStringLiteral("--guardar: ") + e.mensagem());
        }
        if (c.formato != Formato::Sintetico)
            throw ErroCriterio(QStringLiteral(
                "--guardar vale só para o formato sintético (a previsão guarda as linhas do "
                "relatório sintético)."));
    }
    if (saldoInformado && o.saldoAutomatico)
        throw ErroCriterio(
            QStringLiteral("Use --saldo-inicial ou --saldo-automatico, não os dois."));
    if (o.pdf.isEmpty() && o.csv.isEmpty() && o.xlsx.isEmpty() && o.grafico.isEmpty() &&
        o.guardar.isNull())
        throw ErroCriterio(QStringLiteral(
            "Informe ao menos uma saída: --pdf, --csv, --xlsx, --grafico ou --guardar."));
    validaCriterios(c);
    return o;
}

std::unique_ptr<SaidasRelatorio> abreSaidas(const OpcoesRelatorio& o) {
    auto s = std::make_unique<SaidasRelatorio>();
    if (!o.pdf.isEmpty()) s->pdf = &s->conjunto.add(o.pdf);
    if (!o.csv.isEmpty()) s->csv = &s->conjunto.add(o.csv);
    if (!o.xlsx.isEmpty()) s->xlsx = &s->conjunto.add(o.xlsx);
    if (!o.grafico.isEmpty()) s->grafico = &s->conjunto.add(o.grafico);
    return s;
}

QString executaRelatorio(OpcoesRelatorio& o, SaidasRelatorio& saidas) {
    platform::LanguageDispatcher::instance().setLanguage(o.idioma);
    CriteriosFluxo& c = o.criterios;
    if (!o.empresaLocalInformada) c.empresaLocal = data::EmpresaCorrente().toInt();
    if (o.tipo == TipoRelatorio::Realizado) return executaRealizado(o, saidas);

    RelatorioFluxoCaixa rel;
    rel.avisa = saidas.avisa;
    if (o.saldoAutomatico) c.saldoInicial = rel.BuscaSaldo(c);
    report::Report& layout = rel.preparaExecucao(c);
    // The lines of the run's statement, opened once for the forecast and the outputs alike.
    std::optional<LinhasRelatorio> linhas;
    if (!o.guardar.isNull()) {
        linhas = rel.linhas();
        const PrevisaoGuardada::Guardada g = PrevisaoGuardada().guarda(o.guardar, c, *linhas);
        if (saidas.guardou)
            saidas.guardou(QStringLiteral("Previsão \"%1\" guardada: %2 linhas.")
                               .arg(o.guardar)
                               .arg(g.linhas));
    }
    if (saidas.pdf) {
        layout.generate();
        layout.writePdf(*saidas.pdf);
    }
    if (saidas.xlsx) escrevePlanilha(planilhaDoRelatorio(rel), *saidas.xlsx);
    if (saidas.csv || saidas.grafico) {
        if (!linhas) linhas = rel.linhas();
        if (saidas.csv) escreveCsv(*linhas, *saidas.csv);
        if (saidas.grafico)
            gravaGrafico(SerieSaldo::dasLinhas(*linhas), tituloGrafico(c.dataInicial, c.dataFinal),
                         *saidas.grafico);
    }
    rel.terminaExecucao();
    saidas.conjunto.commit();
    saidas.dadosAte = rel.dadosAte();
    return nomeLayout(rel.layoutEscolhido());
}

}  // namespace fluxo::cashflow
