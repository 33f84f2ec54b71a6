#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "cashflow/CashFlowFixture.h"

namespace fluxo::test {

// One row of a table of cases: data and criteria, the statement, the columns compared and the
// rows expected (columns joined by '|', in the statement's order).
struct StatementCase {
    const char* name;
    const char* statement;
    std::function<void(CashFlowFixture&)> setup;
    QStringList columns;
    QStringList expected;
    int ordering = 0;  // analytic ordering block
};

inline void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<StatementCase>& info) {
    return info.param.name;
}

inline void checkCase(const StatementCase& c) {
    CashFlowFixture f;
    if (c.setup) c.setup(f);
    EXPECT_EQ(f.run(c.statement, c.columns, c.ordering), c.expected);
}

}  // namespace fluxo::test
