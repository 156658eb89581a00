#pragma once

#include <QString>

// The desktop's keyring (the Secret Service on the session bus): where the
// server password is kept when one is there, instead of cfg.ini. Every call
// waits for its answer, at most a few seconds.
namespace Keyring {

// True when a Secret Service on the session bus takes an entry (a probe
// entry is stored and removed again).
bool Available();
// Stores Secret under Key (the entry "xiangbo" / Key). False with Error
// when there is no keyring or it refused.
bool Write(const QString &key, const QString &secret, QString &error);
// Reads the secret of Key. False with Error when there is no keyring, no
// such entry or it refused.
bool Read(const QString &key, QString &secret, QString &error);
// Removes the entry of Key; true also when there was none.
bool Remove(const QString &key);

} // namespace Keyring
