/*
 * Follows the running balance day by day, noting the first day below zero and the lowest day, then
 * words the result; reinicia must come before another run, or repeated days are ignored.
 */
#include "cashflow/AlertaSaldo.h"

#include "core/Format.h"

namespace fluxo::cashflow {

void AlertaSaldo::reinicia() {
    vistos_.clear();
    primeiroNegativo_.clear();
    diaMenor_.clear();
    menor_ = core::Decimal();
}

void AlertaSaldo::registra(const QString& dia, const core::Decimal& saldo) {
    if (vistos_.contains(dia)) return;
    const bool primeiro = vistos_.isEmpty();
    vistos_.insert(dia);
    if (saldo.isNegative() && primeiroNegativo_.isEmpty()) primeiroNegativo_ = dia;
    // The first balance is taken whatever its size, because menor_ starts at zero: 500 then 300
    // gives 300, not 0. On a tie the earlier day stays.
    if (primeiro || saldo < menor_) {
        menor_ = saldo;
        diaMenor_ = dia;
    }
}

QString AlertaSaldo::texto() const {
    if (!ficaNegativo()) return QStringLiteral("Saldo Atual sem valores negativos no período.");
    const QString menor = core::formatNumber(menor_, QStringLiteral("#,0.00;-#,0.00"));
    return QStringLiteral("Saldo Atual negativo a partir de %1; menor saldo %2 em %3.")
        .arg(primeiroNegativo_, menor, diaMenor_);
}

}  // namespace fluxo::cashflow
