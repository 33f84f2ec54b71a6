// The search over a report's laid-out pages, as the preview walks it.
#include <gtest/gtest.h>

#include <QRectF>

#include "report/Report.h"
#include "report/TextSearch.h"
#include "support/RelatorioLinhas.h"

using namespace fluxo;
using namespace fluxo::report;

namespace {

TEST(TextSearch, HitsInReadingOrderWalkBothWaysAndWrap) {
    test::RelatorioLinhas rep(3 * 27 - 2, true);
    rep.r.generate();
    ASSERT_EQ(rep.r.pageCount(), 3);
    TextSearch busca;
    // "9,50": lines 9 and 19 on page 1, 29, 39 and 49 on page 2, 59, 69 and 79 on page 3
    busca.search(rep.r.pageStore(), "9,50");
    QList<SearchHit> esperados;
    for (int n : {9, 19, 29, 39, 49, 59, 69, 79}) {
        const auto [pagina, caixa] = rep.valor(n);
        esperados << SearchHit{pagina, caixa};
    }
    EXPECT_EQ(busca.hits(), esperados);
    EXPECT_EQ(busca.currentHit(), nullptr);

    struct Passo {
        bool paraTras;
        int pagina;  // the page shown (0-based), for the first move only
        int linha;   // the line of the hit it comes to
    };
    const struct {
        const char* caso;
        QList<Passo> passos;
    } casos[] = {
        {"forward from page 2, round to the start",
         {{false, 1, 29},
          {false, 0, 39},
          {false, 0, 49},
          {false, 0, 59},
          {false, 0, 69},
          {false, 0, 79},
          {false, 0, 9}}},
        {"backwards from page 2, round to the end",
         {{true, 1, 49}, {true, 0, 39}, {true, 0, 29}, {true, 0, 19}, {true, 0, 9}, {true, 0, 79}}},
        {"both ways", {{false, 0, 9}, {true, 0, 79}, {false, 0, 9}, {false, 0, 19}}},
        {"from a page after the last hit", {{false, 3, 9}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        busca.search(rep.r.pageStore(), "9,50");
        for (const Passo& p : c.passos) {
            const SearchHit* h = p.paraTras ? busca.previous(p.pagina) : busca.next(p.pagina);
            ASSERT_NE(h, nullptr);
            const auto [pagina, caixa] = rep.valor(p.linha);
            EXPECT_EQ(h->page, pagina) << p.linha;
            EXPECT_EQ(h->rect, caixa) << p.linha;
        }
    }

    // Letter case aside; in a memo, the box of the line that holds the text.
    busca.search(rep.r.pageStore(), "SEM FILTRO");
    ASSERT_EQ(busca.hits().size(), 1);
    const Page ultima = rep.r.page(2);
    const PageItem* nota = ultima.find("nota");
    ASSERT_NE(nota, nullptr);
    ASSERT_GT(nota->lineHeight, 0);
    EXPECT_EQ(busca.hits()[0].page, 2);
    EXPECT_EQ(busca.hits()[0].rect, QRectF(nota->rect.x(), nota->rect.y() + nota->lineHeight,
                                           nota->rect.width(), nota->lineHeight));

    busca.search(rep.r.pageStore(), "fornecedor");
    EXPECT_TRUE(busca.isEmpty());
    EXPECT_EQ(busca.next(), nullptr);
    EXPECT_EQ(busca.previous(), nullptr);
}

}  // namespace
