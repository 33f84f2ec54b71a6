#pragma once

// Amounts in tests: written as decimal text, shown by GoogleTest as their text.

#include <ostream>

#include "core/Decimal.h"

namespace fluxo::core {

inline void PrintTo(const Decimal& d, std::ostream* os) {
    *os << d.toString().toStdString();
}

}  // namespace fluxo::core

namespace fluxo::test {

// The amount of a decimal text ("-1234.56"); an unreadable text is a fault of the test.
inline core::Decimal dinheiro(const char* texto) {
    const auto d = core::Decimal::fromText(QString::fromUtf8(texto));
    if (!d) throw std::invalid_argument(texto);
    return *d;
}

}  // namespace fluxo::test
