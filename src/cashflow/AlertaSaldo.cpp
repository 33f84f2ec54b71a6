#include "cashflow/AlertaSaldo.h"

#include "platform/report/Decimal.h"
#include "platform/report/Format.h"

namespace fluxo::cashflow {

void AlertaSaldo::reinicia() {
    vistos_.clear();
    primeiroNegativo_.clear();
    diaMenor_.clear();
    menorCents_ = 0;
}

void AlertaSaldo::registra(const QString& dia, qint64 saldoCents) {
    if (vistos_.contains(dia)) return;
    const bool primeiro = vistos_.isEmpty();
    vistos_.insert(dia);
    if (saldoCents < 0 && primeiroNegativo_.isEmpty()) primeiroNegativo_ = dia;
    if (primeiro || saldoCents < menorCents_) {
        menorCents_ = saldoCents;
        diaMenor_ = dia;
    }
}

QString AlertaSaldo::texto() const {
    if (!ficaNegativo()) return QStringLiteral("Saldo Atual sem valores negativos no período.");
    const QString menor = platform::report::formatNumber(
        platform::report::Decimal::fromCents(menorCents_), QStringLiteral("#,0.00;-#,0.00"));
    return QStringLiteral("Saldo Atual negativo a partir de %1; menor saldo %2 em %3.")
        .arg(primeiroNegativo_, menor, diaMenor_);
}

}  // namespace fluxo::cashflow
