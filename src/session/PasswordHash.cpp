#include "session/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count above this is refused rather than run: a damaged or hostile
// row must not stall the login for minutes.
constexpr int kMaxIterations = 10000000;

struct ParsedHash {
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Key;
};

bool parseHash(const QString &stored, ParsedHash &out)
{
    const QList<QStringView> parts = QStringView(stored).split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.isEmpty())
        return false;
    out = {iterations, salt.decoded, key.decoded};
    return true;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int keyBytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              quint64(keyBytes));
}

// Equal lengths are compared without an early exit, so the time taken does
// not tell how many leading bytes matched.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

int hashCost = PasswordHashIterations;

} // namespace

int PasswordHashCost() { return hashCost; }
void SetPasswordHashCost(int iterations) { hashCost = qBound(1, iterations, kMaxIterations); }

QString HashPassword(const QString &password)
{
    quint32 words[kSaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char *>(words), kSaltBytes);
    const QByteArray key = derive(password, salt, hashCost, kKeyBytes);
    return QStringList{kScheme, QString::number(hashCost), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool IsPasswordHash(const QString &stored)
{
    ParsedHash parsed;
    return parseHash(stored, parsed);
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    ParsedHash parsed;
    if (parseHash(stored, parsed))
        return sameBytes(derive(password, parsed.Salt, parsed.Iterations, int(parsed.Key.size())), parsed.Key);
    // Old clear text: comparing digests keeps the time independent of where
    // the texts first differ and of the stored length.
    return sameBytes(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256),
                     QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256));
}
