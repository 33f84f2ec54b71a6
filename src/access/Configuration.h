#pragma once

// Deployment settings that must never live in the code: the database password of a
// stand-alone login and the password of the application role. They come from the environment
// (FLUXO_DB_PASSWORD, FLUXO_ROLE_PASSWORD, ...) or from a configuration file that only its
// owner may read (FLUXO_CONFIG, else $XDG_CONFIG_HOME/fluxo/fluxo.conf, else
// ~/.config/fluxo/fluxo.conf). A file that the group or others can read is refused.

#include <QString>
#include <stdexcept>

namespace fluxo::access {

class ConfigurationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The keys: "db/password", "db/role", "db/role_password", "db/host", "db/port", "db/name",
// "db/user". The environment variable of a key is FLUXO_ + the key upper-cased with '/'
// turned into '_' ("db/role_password" -> FLUXO_DB_ROLE_PASSWORD) and wins over the file.
// Returns an empty text when neither has the key. Throws ConfigurationError when the file
// exists but is readable by group or others, or cannot be read.
QString configValue(const QString& key);

// Seconds a statement waits for a lock held by another program before it gives up: the
// environment variable FLUXO_LOCK_TIMEOUT, else the key "db/lock_timeout" (lock_timeout in [db]
// of the file, or FLUXO_DB_LOCK_TIMEOUT), else 30. 0 waits without bound. Throws
// ConfigurationError for a value that is not a whole number of seconds, or as configValue().
int lockTimeoutSeconds();

// The path of the configuration file that configValue() reads (it may not exist).
QString configFilePath();

}  // namespace fluxo::access
