#pragma once

// The closing line of a cash-flow report: the first day on which the running balance ("Saldo
// Atual") falls below zero and its lowest point, or that it never does.

#include <QSet>
#include <QString>

#include "core/Decimal.h"

namespace fluxo::cashflow {

class AlertaSaldo {
  public:
    void reinicia();
    // The running balance at the end of a day line or date group ("VENCIDOS", "16/12/2026",
    // ...), in the report's order. A day already seen (a group footer laid out again) counts
    // once.
    void registra(const QString& dia, const core::Decimal& saldo);

    bool ficaNegativo() const { return !primeiroNegativo_.isEmpty(); }
    // The lowest balance (meaningful once a balance was registered).
    core::Decimal menor() const { return menor_; }

    // "Saldo Atual negativo a partir de 16/12/2026; menor saldo -400,00 em 21/12/2026." or
    // "Saldo Atual sem valores negativos no período."
    QString texto() const;

  private:
    QSet<QString> vistos_;
    QString primeiroNegativo_, diaMenor_;
    core::Decimal menor_;
};

}  // namespace fluxo::cashflow
