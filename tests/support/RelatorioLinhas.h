#pragma once

// A report of `rows` numbered lines for the tests of the engine's windows: 10 mm each (27 a
// page), values "n,50", a page header and a page number; with `notaFinal`, a closing memo of
// two lines (on the last page when it holds 25 lines at most).

#include <QRectF>
#include <utility>

#include "report/Report.h"

namespace fluxo::test {

struct RelatorioLinhas {
    report::MemoryPipeline data{{"N", "VALOR"}};
    report::Report r{"linhas"};
    explicit RelatorioLinhas(int rows, bool notaFinal = false) {
        using namespace report;
        for (int i = 1; i <= rows; ++i) data.append({i, QString("%1.50").arg(i)});
        r.setPipeline(&data);
        r.setJobName("Relatório");
        r.pageHeader()->setHeight(8);
        r.pageHeader()->addLabel("titulo", mm(0, 0, 100, 6), "Relatório de linhas", Font(12, true));
        r.detail()->setHeight(10);
        r.detail()->addField("n", mm(0, 0, 20, 6), "N");
        r.detail()->addField("valor", mm(30, 0, 30, 6), "VALOR", Font(), Qt::AlignRight,
                             "#,0.00;-#,0.00");
        if (notaFinal) {
            r.summary()->setHeight(12);
            r.summary()->addMemo("nota", mm(0, 0, 120, 10),
                                 "Fim das linhas\nSem filtro de cliente");
        }
        r.pageFooter()->setHeight(6);
        r.pageFooter()->addSystemVariable("pagina", mm(150, 0, 40, 5),
                                          SystemVariable::Type::PageNo);
    }
    // The box of the value printed for line n, and its page (0-based).
    std::pair<int, QRectF> valor(int n) {
        const QString texto = QString("%1,50").arg(n);
        for (const report::Page& p : r.pages())
            for (const report::PageItem* it : p.findAll("valor"))
                if (it->text == texto) return {p.number - 1, it->rect};
        return {-1, QRectF()};
    }
};

}  // namespace fluxo::test
