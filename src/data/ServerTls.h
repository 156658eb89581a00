#pragma once

#include <QString>
#include <QStringList>

struct TConnectionSettings;

// TLS between a workstation and the database server: the modes of the
// client library (sslmode) and the CA certificate that the verifying modes
// check the server's certificate against.
namespace ServerTls {

// "disable", "allow", "prefer", "require", "verify-ca", "verify-full".
const QStringList &Modes();
// What a new server connection uses: encrypted whenever the server offers it.
inline const QString DefaultMode = QStringLiteral("prefer");
// True for the modes that check the server's certificate.
bool Verifies(const QString &mode);

// Takes one item of a connection string when it is about TLS: "sslmode",
// "SSL Mode", "sslrootcert", "SSL CA", or "Options" holding libpq's
// "key=value" pairs separated by spaces (values may be single-quoted).
// Returns false when the item is none of these. A value that cannot be used
// sets Settings.Fault.
bool TakeItem(const QString &key, const QString &value, TConnectionSettings &settings);

// The client library's connection options for Settings (the TLS mode and
// the CA file, quoted as the library reads them), ";"-separated as the
// driver takes them. Empty Error when they can be used.
QStringList DriverOptions(const TConnectionSettings &settings, QString &error);

// The driver's text of a failed connection said in the system's words when
// it is about TLS (the driver's text follows on its own line); the text as
// it is otherwise.
QString Explain(const QString &driverText, const TConnectionSettings &settings);

} // namespace ServerTls
