/*
 * Runs the cash flow reports from the command line, without a window. lerOpcoesRelatorio turns the
 * arguments into OpcoesRelatorio and throws ErroCriterio for what it refuses, abreSaidas adds one
 * output for each path given, and executaRelatorio picks the report by the type in the options and
 * writes to those outputs. A null output pointer means that the output was not asked for. Each
 * kind of report follows the same order: prepare the criteria, write the outputs, and commit the
 * set of files last, so an exception on the way skips the commit.
 */
#include "cashflow/RelatorioSemTela.h"

#include <array>
#include <optional>

#include "cashflow/GraficoSaldo.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/PrevisaoGuardada.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "cashflow/RelatorioPrevistoRealizado.h"
#include "cashflow/RelatorioRealizado.h"
#include "data/Rotinas.h"
#include "platform/CommandLine.h"
#include "platform/LanguageDispatcher.h"
#include "report/Report.h"

namespace fluxo::cashflow {

namespace {

void opcoesRelatorio(platform::CommandLine& linha) {
    // Name, value placeholder and help text. The defaults in parentheses are text alone: a default
    // changed in the code has to be changed here too. saldo-automatico, vencidos and resumo are
    // read by their presence and carry no value. The texts hold accented letters in UTF-8, hence
    // the conversion in the loop.
    const QList<std::array<const char*, 3>> opcoes = {
        {"formato", "sintetico|analitico|realizado|previsto-realizado",
         "formato (sintetico); realizado: o fluxo realizado; previsto-realizado: a previsão "
         "contra o realizado"},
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
        linha.option(QString::fromUtf8(nome), QString::fromUtf8(valor),
                     QString::fromUtf8(descricao));
}

// The options of "Previsto x Realizado".
void opcoesPrevistoRealizado(platform::CommandLine& linha) {
    linha.option(QStringLiteral("previsao"), QStringLiteral("NOME"),
                 QStringLiteral("previsto-realizado: a previsão guardada com este nome"));
    linha.option(QStringLiteral("previsto-em"), QStringLiteral("DD/MM/AAAA"),
                 QStringLiteral("previsto-realizado: a previsão recalculada nesta data-base"));
}

// --formato previsto-realizado: which forecast, which period, and the options it cannot take.
// Does nothing for the other formats but refuse its own options there.
void lerPrevistoRealizado(const platform::CommandLine& linha, OpcoesRelatorio& o,
                          const QDate& hoje) {
    // Presence is tested, not the value, so an option given with an empty value is still refused
    // or checked below instead of passing for absent.
    const bool guardada = linha.has(QStringLiteral("previsao"));
    const bool recalculada = linha.has(QStringLiteral("previsto-em"));
    if (o.tipo != TipoRelatorio::PrevistoRealizado) {
        // When both were given, the message names --previsao.
        if (guardada || recalculada)
            throw ErroCriterio(
                QStringLiteral("--%1 vale só com --formato previsto-realizado.")
                    .arg(guardada ? QStringLiteral("previsao") : QStringLiteral("previsto-em")));
        return;
    }
    o.hoje = hoje;
    if (guardada && recalculada)
        throw ErroCriterio(QStringLiteral("Use --previsao ou --previsto-em, não as duas."));
    if (!guardada && !recalculada)
        throw ErroCriterio(QStringLiteral(
            "--formato previsto-realizado: informe a previsão guardada (--previsao NOME) ou a "
            "data-base da previsão recalculada (--previsto-em DD/MM/AAAA)."));
    // what the comparison has no use for
    for (const char* opcao : {"guardar", "resumo", "ordenacao", "data-base"})
        if (linha.has(QString::fromLatin1(opcao)))
            throw ErroCriterio(QStringLiteral("--%1 não vale com --formato previsto-realizado%2.")
                                   .arg(QString::fromLatin1(opcao),
                                        QLatin1String(opcao) == QLatin1String("data-base")
                                            ? QStringLiteral(" (use --previsto-em)")
                                            : QString()));
    CriteriosFluxo& c = o.criterios;
    if (guardada) {
        // A non-null name is what later sends executaPrevistoRealizado to the stored forecast; the
        // recalculated branch leaves it null.
        o.previsao = linha.value(QStringLiteral("previsao"));
        if (o.previsao.trimmed().isEmpty())
            throw ErroCriterio(QStringLiteral("--previsao: informe o nome da previsão."));
        // the stored forecast brings its own
        for (const char* opcao : {"empresa-local", "empresas", "saldo-inicial", "saldo-automatico",
                                  "vencidos", "previsoes"})
            if (linha.has(QString::fromLatin1(opcao)))
                throw ErroCriterio(QStringLiteral("--%1 não vale com --previsao: a previsão "
                                                  "guardada traz os seus critérios.")
                                       .arg(QString::fromLatin1(opcao)));
        // Only the days really given are copied. A day left out stays an invalid QDate, so
        // preparaGuardada can tell it from one typed; the criteria cannot, as they already hold a
        // default there.
        if (linha.has(QStringLiteral("de"))) o.deInformado = c.dataInicial;
        if (linha.has(QStringLiteral("ate"))) o.ateInformado = c.dataFinal;
        // The order can be checked only when both days were typed, since otherwise one side would
        // be a default that the run does not use. The criteria hold the same two days at this
        // point.
        if (o.deInformado.isValid() && o.ateInformado.isValid() && o.ateInformado < o.deInformado)
            validaCriterios(c);
    } else {
        // Set before the period, because the default start copies it.
        c.dataBase = lerData(linha.value(QStringLiteral("previsto-em")),
                             QStringLiteral("--previsto-em: data-base da previsão"));
        // by default from the day forecast up to today
        if (!linha.has(QStringLiteral("de"))) c.dataInicial = c.dataBase;
        if (!linha.has(QStringLiteral("ate"))) c.dataFinal = hoje;
        // Comes after the defaults are filled in, so it checks the period that will run.
        RelatorioPrevistoRealizado::validaRecalculada(c, hoje);
    }
    // --guardar is not counted here: it was refused above for this format.
    if (o.pdf.isEmpty() && o.csv.isEmpty() && o.xlsx.isEmpty() && o.grafico.isEmpty())
        throw ErroCriterio(
            QStringLiteral("Informe ao menos uma saída: --pdf, --csv, --xlsx ou --grafico."));
}

// Parsing and the usage text share this one table, so an option added to it is both accepted and
// shown in the help.
platform::CommandLine linhaRelatorio() {
    platform::CommandLine linha(QStringLiteral(
        "uso: fluxo [--db URI] relatorio [opções] --pdf ARQUIVO | --csv ARQUIVO | --xlsx "
        "ARQUIVO |\n"
        "                                          --grafico ARQUIVO.png|ARQUIVO.svg |\n"
        "                                          --guardar NOME"));
    opcoesRelatorio(linha);
    opcoesPrevistoRealizado(linha);
    return linha;
}

// The realized report's options: the forecast's own are refused (the realized has no base
// date, overdue values nor forecasts, and its opening balance is the accounts'), and so is a
// period it cannot run (reversed, longer than a year, starting after today).
void confereOpcoesRealizado(const OpcoesRelatorio& o, const platform::CommandLine& linha) {
    // Refused by presence, whatever the value: even --saldo-inicial 0,00 is an error here.
    for (const char* nome : {"ordenacao", "data-base", "saldo-inicial", "saldo-automatico",
                             "vencidos", "previsoes", "resumo", "guardar"})
        if (linha.has(QString::fromLatin1(nome)))
            throw ErroCriterio(QStringLiteral("--%1 não vale para o formato realizado: o "
                                              "realizado mostra o que entrou e saiu de fato, a "
                                              "partir do saldo das contas bancárias.")
                                   .arg(QString::fromLatin1(nome)));
    if (o.pdf.isEmpty() && o.csv.isEmpty() && o.xlsx.isEmpty() && o.grafico.isEmpty())
        throw ErroCriterio(
            QStringLiteral("Informe ao menos uma saída: --pdf, --csv, --xlsx ou --grafico."));
    // Called for its exceptions alone. The capped criteria it returns are dropped, because
    // preparaExecucao checks the period again and keeps the notice of the cap.
    FluxoRealizado(o.hoje).validaPeriodo(o.criterios);
}

// The realized report's run: its statements at once, then the outputs, put in place together.
QString executaRealizado(const OpcoesRelatorio& o, SaidasRelatorio& saidas) {
    RelatorioRealizado rel(o.hoje);
    // Has to be set before preparaExecucao, which is where the warning of a lagging standby is
    // given.
    rel.avisa = saidas.avisa;
    report::Report& layout = rel.preparaExecucao(o.criterios);
    if (!rel.aviso().isEmpty() && saidas.avisa) saidas.avisa(rel.aviso());
    // Running the statements here brings a database error out before any output is written, and
    // the layout, the workbook and the chart below then find the result ready. The reference stays
    // good as long as preparaExecucao is not called again.
    const ResultadoRealizado& r = rel.executa();
    if (saidas.pdf) {
        layout.generate();
        layout.writePdf(*saidas.pdf);
    }
    if (saidas.xlsx) escrevePlanilha(rel.planilha(), *saidas.xlsx);
    if (saidas.csv) escreveCsv(r.linhas, *saidas.csv);
    if (saidas.grafico) gravaGrafico(rel.serie(), rel.tituloGrafico(), *saidas.grafico);
    // Reached only when all the outputs asked for were written.
    saidas.conjunto.commit();
    saidas.dadosAte = rel.dadosAte();
    return kLayoutRealizado;
}

}  // namespace

QString usoRelatorio() {
    return linhaRelatorio().usage();
}

OpcoesRelatorio lerOpcoesRelatorio(const QStringList& args, const QDate& hoje) {
    OpcoesRelatorio o;
    // Starts from the defaults for today and company 0; an option that is absent leaves its
    // default in place. The session's company is filled in later, by executaRelatorio.
    o.criterios = CriteriosFluxo::padrao(hoje, 0);
    CriteriosFluxo& c = o.criterios;
    platform::CommandLine linha = linhaRelatorio();
    // The refusal is held back until help has been looked at, so a request for help is answered
    // even beside a bad option.
    const QString recusa = linha.read(args);
    if (linha.help()) {
        o.ajuda = true;
        // The rest of the options is neither read nor checked in this case; the caller has to look
        // at ajuda first.
        return o;
    }
    if (!recusa.isEmpty()) throw ErroCriterio(recusa);
    if (!linha.arguments().isEmpty())
        throw ErroCriterio(QStringLiteral("Argumento a mais: %1 (as opções começam com --).")
                               .arg(linha.arguments().first()));
    // every value given is checked; the last one counts
    auto valores = [&](const char* nome) { return linha.values(QString::fromUtf8(nome)); };
    for (const QString& v : valores("formato")) {
        // Reset for each value, so that an earlier one leaves no trace in the type: realizado
        // followed by analitico ends as the analytic forecast.
        o.tipo = TipoRelatorio::Previsto;
        if (v == QLatin1String("previsto-realizado"))
            o.tipo = TipoRelatorio::PrevistoRealizado;
        else if (v == QLatin1String("sintetico"))
            c.formato = Formato::Sintetico;
        else if (v == QLatin1String("analitico"))
            c.formato = Formato::Analitico;
        else if (v == QLatin1String("realizado"))
            o.tipo = TipoRelatorio::Realizado;
        else
            throw ErroCriterio(QStringLiteral("--formato: use sintetico, analitico, realizado ou "
                                              "previsto-realizado (não \"%1\").")
                                   .arg(v));
    }
    for (const QString& v : valores("ordenacao")) c.ordenacao = ordenacaoDoNome(v);
    for (const QString& v : valores("empresa-local")) {
        bool ok = false;
        c.empresaLocal = v.trimmed().toInt(&ok);
        // toInt gives 0 on failure, and 0 is also the code for all companies, so ok has to be
        // tested.
        if (!ok || c.empresaLocal < 0)
            throw ErroCriterio(QStringLiteral("--empresa-local: informe o código da empresa ou 0 "
                                              "para todas (não \"%1\").")
                                   .arg(v));
        // Tells a typed 0 from an absent option; without it the session's company would replace
        // the 0.
        o.empresaLocalInformada = true;
    }
    for (const QString& lista : valores("empresas")) {
        QStringList codigos;
        const QStringList partes = lista.split(QLatin1Char(','));
        for (int k = 0; k < partes.size(); ++k) {
            if (partes[k].trimmed().isEmpty()) continue;
            try {
                // Empty items are skipped but still counted in the position: "1,,5" yields the
                // codes 1 and 5, with 5 passed as item 3.
                codigos << QString::number(codigoEmpresaDaLinha(partes[k], k + 1));
            } catch (const ErroCriterio&) {
                // Thrown again so that the message speaks of the option and the text typed, not of
                // a line.
                throw ErroCriterio(QStringLiteral("--empresas: \"%1\" não é um código de empresa.")
                                       .arg(partes[k]));
            }
        }
        // an empty list would mean every company, the opposite of what was asked
        if (codigos.isEmpty())
            throw ErroCriterio(
                QStringLiteral("--empresas: informe ao menos um código de empresa (não \"%1\").")
                    .arg(lista));
        // The criteria hold one code per line. A repeated --empresas replaces the earlier list and
        // does not add to it.
        c.empresas = codigos.join(QLatin1Char('\n'));
    }
    for (const QString& v : valores("de"))
        c.dataInicial = lerData(v, QStringLiteral("--de: data inicial"));
    for (const QString& v : valores("ate"))
        c.dataFinal = lerData(v, QStringLiteral("--ate: data final"));
    for (const QString& v : valores("data-base"))
        c.dataBase = lerData(v, QStringLiteral("--data-base: data base"));
    // Remembered apart, because a typed 0,00 cannot be told from the default once it is in the
    // criteria.
    const bool saldoInformado = linha.has(QStringLiteral("saldo-inicial"));
    for (const QString& v : valores("saldo-inicial"))
        c.saldoInicial =
            core::Decimal::fromCents(lerValorCents(v, QStringLiteral("--saldo-inicial: valor")));
    o.saldoAutomatico = linha.has(QStringLiteral("saldo-automatico"));
    // The option can turn this on but not off: a default that is already true stays true.
    c.incluiVencidos = c.incluiVencidos || linha.has(QStringLiteral("vencidos"));
    c.resumoGrupoFinanceiro = c.resumoGrupoFinanceiro || linha.has(QStringLiteral("resumo"));
    for (const QString& lista : valores("previsoes")) {
        // Each name sets its own flag and clears none, so repeated lists add up: gado in one and
        // frete in another include both.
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
        // A text that is no number gives 0 with ok false; only 1 to 3 pass.
        if (!ok || o.idioma < 1 || o.idioma > 3)
            throw ErroCriterio(QStringLiteral("--idioma: use 1, 2 ou 3 (não \"%1\").").arg(v));
    }
    // From here on an empty path means that the output was not asked for; the tests below and
    // abreSaidas rely on it.
    o.pdf = linha.value(QStringLiteral("pdf"));
    o.csv = linha.value(QStringLiteral("csv"));
    o.xlsx = linha.value(QStringLiteral("xlsx"));
    o.grafico = linha.value(QStringLiteral("grafico"));
    if (!o.grafico.isEmpty()) {
        try {
            // The format is worked out from the file name and thrown away: the call is there to
            // refuse a bad name now, before the statements run.
            formatoGrafico(o.grafico);
        } catch (const ErroCriterio& e) {
            throw ErroCriterio(QStringLiteral("--grafico: ") + e.mensagem());
        }
    }
    // Needed before confereOpcoesRealizado, which checks the period against this day.
    o.hoje = hoje;
    // Called for all the formats, since it also refuses --previsao and --previsto-em where they do
    // not belong.
    lerPrevistoRealizado(linha, o, hoje);
    if (o.tipo == TipoRelatorio::PrevistoRealizado) return o;
    if (o.tipo == TipoRelatorio::Realizado) {
        confereOpcoesRealizado(o, linha);
        return o;
    }
    // What follows concerns the forecast report alone; the other two types have returned with
    // their own checks done.
    if (c.resumoGrupoFinanceiro && c.formato != Formato::Analitico)
        throw ErroCriterio(QStringLiteral(
            "--resumo vale só para o formato analítico (acrescente --formato analitico)."));
    if (linha.has(QStringLiteral("guardar"))) {
        o.guardar = linha.value(QStringLiteral("guardar"));
        // A null name means that --guardar was absent, both in the output test below and in
        // executaRelatorio. An option that was given must therefore leave a non-null name, and
        // validaNome judges it.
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
    // Storing the forecast counts as an output here, so --guardar alone is enough.
    if (o.pdf.isEmpty() && o.csv.isEmpty() && o.xlsx.isEmpty() && o.grafico.isEmpty() &&
        o.guardar.isNull())
        throw ErroCriterio(QStringLiteral(
            "Informe ao menos uma saída: --pdf, --csv, --xlsx, --grafico ou --guardar."));
    // Comes last, when all the options are in the criteria, as it judges them together.
    validaCriterios(c);
    return o;
}

// The pointers lead to what conjunto hands out, so they are good only while the returned object
// lives. Paths not asked for are left out of the set and of the commit.
std::unique_ptr<SaidasRelatorio> abreSaidas(const OpcoesRelatorio& o) {
    auto s = std::make_unique<SaidasRelatorio>();
    if (!o.pdf.isEmpty()) s->pdf = &s->conjunto.add(o.pdf);
    if (!o.csv.isEmpty()) s->csv = &s->conjunto.add(o.csv);
    if (!o.xlsx.isEmpty()) s->xlsx = &s->conjunto.add(o.xlsx);
    if (!o.grafico.isEmpty()) s->grafico = &s->conjunto.add(o.grafico);
    return s;
}

namespace {

// "Previsto x Realizado": the forecast chosen against what was realized, to the outputs asked.
QString executaPrevistoRealizado(OpcoesRelatorio& o, SaidasRelatorio& saidas) {
    // Options built without lerOpcoesRelatorio may have no day set; the current date then stands
    // in.
    RelatorioPrevistoRealizado rel(o.hoje.isValid() ? o.hoje : QDate::currentDate());
    if (!o.previsao.isNull()) {
        try {
            // Only the preparation is inside the try: its ErroCriterio becomes an OpcaoRecusada
            // naming the option, while one thrown by executa below goes on unchanged.
            rel.preparaGuardada(o.previsao, o.deInformado, o.ateInformado);
        } catch (const ErroCriterio& e) {
            throw OpcaoRecusada(QStringLiteral("--previsao: ") + e.mensagem());
        }
    } else {
        CriteriosFluxo& c = o.criterios;
        // A stored forecast brings its own company, so the session's is needed in this branch
        // alone.
        if (!o.empresaLocalInformada) c.empresaLocal = data::EmpresaCorrente().toInt();
        rel.preparaRecalculada(c, o.saldoAutomatico);
    }
    // Runs before the outputs, which all read its result, and before the notice is looked at.
    rel.executa();
    if (!rel.aviso().isEmpty() && saidas.avisa) saidas.avisa(rel.aviso());
    if (saidas.pdf) {
        rel.report().generate();
        rel.report().writePdf(*saidas.pdf);
    }
    if (saidas.xlsx) escrevePlanilha(rel.planilha(), *saidas.xlsx);
    if (saidas.csv) escreveCsv(rel.linhas(), *saidas.csv);
    if (saidas.grafico) gravaGrafico(rel.serie(), rel.tituloGrafico(), *saidas.grafico);
    saidas.conjunto.commit();
    return kLayoutPrevistoRealizado;
}

}  // namespace

QString executaRelatorio(OpcoesRelatorio& o, SaidasRelatorio& saidas) {
    // Set before any report object is built, so the whole run is in the language asked for.
    platform::LanguageDispatcher::instance().setLanguage(o.idioma);
    // Leaves before the session's company is filled in, because that function decides for itself
    // whether it is needed.
    if (o.tipo == TipoRelatorio::PrevistoRealizado) return executaPrevistoRealizado(o, saidas);
    CriteriosFluxo& c = o.criterios;
    // Changes the caller's options: c refers into o, and executaRealizado reads the company from
    // there.
    if (!o.empresaLocalInformada) c.empresaLocal = data::EmpresaCorrente().toInt();
    if (o.tipo == TipoRelatorio::Realizado) return executaRealizado(o, saidas);

    RelatorioFluxoCaixa rel;
    rel.avisa = saidas.avisa;
    // The order matters: the balance is looked up for the company settled above, and it must be in
    // the criteria before preparaExecucao takes them.
    if (o.saldoAutomatico) c.saldoInicial = rel.BuscaSaldo(c);
    report::Report& layout = rel.preparaExecucao(c);
    // The lines of the run's statement, opened once for the forecast and the outputs alike.
    std::optional<LinhasRelatorio> linhas;
    if (!o.guardar.isNull()) {
        linhas = rel.linhas();
        // The forecast is stored before any file is written and is separate from the set of files
        // committed at the end.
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
        // Lines already read for --guardar are used again, so the stored forecast, the CSV and the
        // chart come from the same rows.
        if (!linhas) linhas = rel.linhas();
        if (saidas.csv) escreveCsv(*linhas, *saidas.csv);
        if (saidas.grafico)
            gravaGrafico(SerieSaldo::dasLinhas(*linhas), tituloGrafico(c.dataInicial, c.dataFinal),
                         *saidas.grafico);
    }
    // Ends the run only after the last output has read from it, and before the files are put in
    // place.
    rel.terminaExecucao();
    saidas.conjunto.commit();
    saidas.dadosAte = rel.dadosAte();
    return nomeLayout(rel.layoutEscolhido());
}

}  // namespace fluxo::cashflow
