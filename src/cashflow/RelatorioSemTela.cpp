#include "cashflow/RelatorioSemTela.h"

#include "cashflow/GraficoSaldo.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/RelatorioFluxoCaixa.h"
#include "data/Rotinas.h"
#include "platform/LanguageDispatcher.h"
#include "platform/report/Report.h"

namespace fluxo::cashflow {

QString usoRelatorio() {
    return QStringLiteral(
        "usage: fluxo [--db URI] relatorio [options] --pdf FILE | --csv FILE | --xlsx FILE |\n"
        "                                             --grafico FILE.png|FILE.svg\n"
        "  --formato sintetico|analitico      (sintetico)\n"
        "  --ordenacao documento|entidade|data (documento; analytic only)\n"
        "  --empresa-local N                  local company, 0 for all (the session's company)\n"
        "  --empresas 1,5,12                  only these companies (all)\n"
        "  --de DD/MM/AAAA --ate DD/MM/AAAA   period (today .. today + 30)\n"
        "  --data-base DD/MM/AAAA             base date (today)\n"
        "  --saldo-inicial VALOR | --saldo-automatico  opening balance (0,00)\n"
        "  --vencidos                         include overdue values\n"
        "  --previsoes compras,gado,comissao,frete     forecasts to include (none)\n"
        "  --resumo                           summary by financial group (analytic only)\n"
        "  --idioma 1|2|3                     language (1 Portuguese)\n");
}

OpcoesRelatorio lerOpcoesRelatorio(const QStringList& args, const QDate& hoje) {
    OpcoesRelatorio o;
    o.criterios = CriteriosFluxo::padrao(hoje, 0);
    CriteriosFluxo& c = o.criterios;
    bool saldoInformado = false;
    for (int i = 0; i < args.size(); ++i) {
        QString op = args[i];
        QString valor;
        bool temValor = false;
        const qsizetype igual = op.indexOf(QLatin1Char('='));
        if (op.startsWith(QLatin1String("--")) && igual > 0) {
            valor = op.mid(igual + 1);
            op = op.left(igual);
            temValor = true;
        }
        auto arg = [&]() -> QString {
            if (temValor) return valor;
            if (i + 1 >= args.size())
                throw ErroCriterio(QStringLiteral("A opção %1 precisa de um valor.").arg(op));
            return args[++i];
        };
        auto semValor = [&] {
            if (temValor) throw ErroCriterio(QStringLiteral("A opção %1 não leva valor.").arg(op));
        };
        if (op == QLatin1String("--formato")) {
            const QString v = arg();
            if (v == QLatin1String("sintetico"))
                c.formato = Formato::Sintetico;
            else if (v == QLatin1String("analitico"))
                c.formato = Formato::Analitico;
            else
                throw ErroCriterio(
                    QStringLiteral("--formato: use sintetico ou analitico (não \"%1\").").arg(v));
        } else if (op == QLatin1String("--ordenacao")) {
            const QString v = arg();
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
        } else if (op == QLatin1String("--empresa-local")) {
            const QString v = arg();
            bool ok = false;
            c.empresaLocal = v.trimmed().toInt(&ok);
            if (!ok || c.empresaLocal < 0)
                throw ErroCriterio(
                    QStringLiteral("--empresa-local: informe o código da empresa ou 0 para "
                                   "todas (não \"%1\").")
                        .arg(v));
            o.empresaLocalInformada = true;
        } else if (op == QLatin1String("--empresas")) {
            QStringList codigos;
            const QString lista = arg();
            const QStringList partes = lista.split(QLatin1Char(','));
            for (int k = 0; k < partes.size(); ++k) {
                if (partes[k].trimmed().isEmpty()) continue;
                try {
                    codigos << QString::number(codigoEmpresaDaLinha(partes[k], k + 1));
                } catch (const ErroCriterio&) {
                    throw ErroCriterio(
                        QStringLiteral("--empresas: \"%1\" não é um código de empresa.")
                            .arg(partes[k]));
                }
            }
            // an empty list would mean every company, the opposite of what was asked
            if (codigos.isEmpty())
                throw ErroCriterio(
                    QStringLiteral(
                        "--empresas: informe ao menos um código de empresa (não \"%1\").")
                        .arg(lista));
            c.empresas = codigos.join(QLatin1Char('\n'));
        } else if (op == QLatin1String("--de")) {
            c.dataInicial = lerData(arg(), QStringLiteral("--de: data inicial"));
        } else if (op == QLatin1String("--ate")) {
            c.dataFinal = lerData(arg(), QStringLiteral("--ate: data final"));
        } else if (op == QLatin1String("--data-base")) {
            c.dataBase = lerData(arg(), QStringLiteral("--data-base: data base"));
        } else if (op == QLatin1String("--saldo-inicial")) {
            c.saldoInicial = platform::report::Decimal::fromCents(
                lerValorCents(arg(), QStringLiteral("--saldo-inicial: valor")));
            saldoInformado = true;
        } else if (op == QLatin1String("--saldo-automatico")) {
            semValor();
            o.saldoAutomatico = true;
        } else if (op == QLatin1String("--vencidos")) {
            semValor();
            c.incluiVencidos = true;
        } else if (op == QLatin1String("--resumo")) {
            semValor();
            c.resumoGrupoFinanceiro = true;
        } else if (op == QLatin1String("--previsoes")) {
            for (const QString& p : arg().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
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
        } else if (op == QLatin1String("--idioma")) {
            const QString v = arg();
            bool ok = false;
            o.idioma = v.toInt(&ok);
            if (!ok || o.idioma < 1 || o.idioma > 3)
                throw ErroCriterio(QStringLiteral("--idioma: use 1, 2 ou 3 (não \"%1\").").arg(v));
        } else if (op == QLatin1String("--pdf")) {
            o.pdf = arg();
        } else if (op == QLatin1String("--csv")) {
            o.csv = arg();
        } else if (op == QLatin1String("--xlsx")) {
            o.xlsx = arg();
        } else if (op == QLatin1String("--grafico")) {
            o.grafico = arg();
            try {
                formatoGrafico(o.grafico);
            } catch (const ErroCriterio& e) {
                throw ErroCriterio(QStringLiteral("--grafico: ") + e.mensagem());
            }
        } else {
            throw ErroCriterio(QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        }
    }
    if (c.resumoGrupoFinanceiro && c.formato != Formato::Analitico)
        throw ErroCriterio(QStringLiteral(
            "--resumo vale só para o formato analítico (acrescente --formato analitico)."));
    if (saldoInformado && o.saldoAutomatico)
        throw ErroCriterio(
            QStringLiteral("Use --saldo-inicial ou --saldo-automatico, não os dois."));
    if (o.pdf.isEmpty() && o.csv.isEmpty() && o.xlsx.isEmpty() && o.grafico.isEmpty())
        throw ErroCriterio(
            QStringLiteral("Informe ao menos uma saída: --pdf, --csv, --xlsx ou --grafico."));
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

    RelatorioFluxoCaixa rel;
    rel.avisa = saidas.avisa;
    if (o.saldoAutomatico) c.saldoInicial = rel.BuscaSaldo(c);
    platform::report::Report& layout = rel.preparaExecucao(c);
    if (saidas.pdf) {
        layout.generate();
        layout.writePdf(*saidas.pdf);
    }
    if (saidas.xlsx) escrevePlanilha(planilhaDoRelatorio(rel), *saidas.xlsx);
    if (saidas.csv || saidas.grafico) {
        const LinhasRelatorio linhas = rel.linhas();
        if (saidas.csv) escreveCsv(linhas, *saidas.csv);
        if (saidas.grafico)
            gravaGrafico(SerieSaldo::dasLinhas(linhas), tituloGrafico(c.dataInicial, c.dataFinal),
                         *saidas.grafico);
    }
    rel.terminaExecucao();
    saidas.conjunto.commit();
    saidas.dadosAte = rel.dadosAte();
    return nomeLayout(rel.layoutEscolhido());
}

}  // namespace fluxo::cashflow
