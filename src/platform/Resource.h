#pragma once

// The text of a resource compiled into the library (":/cashflow/Q_Relatorio.sql").

#include <QString>

namespace fluxo::platform {

// The resource's bytes read as UTF-8; std::runtime_error naming the path when there is none.
QString readResource(const QString& path);

}  // namespace fluxo::platform
