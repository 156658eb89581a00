/*
 * Computes SHA-256 through one OpenSSL EVP digest context owned by each object. The constructor
 * allocates and initialises the context, AddData feeds it bytes, and Result finalises it once.
 */
#include "maintenance/Sha256.h"

#include "data/Exceptions.h"

#include <openssl/evp.h>

TSha256::TSha256() : context_(EVP_MD_CTX_new())
{
    // Both failures end here; freeing a null context does nothing in OpenSSL, so one cleanup
    // covers both.
    if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context_);
        throw EDatabaseError(QStringLiteral("SHA-256 unavailable"));
    }
}

TSha256::~TSha256() { EVP_MD_CTX_free(context_); }

void TSha256::AddData(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        EVP_DigestUpdate(context_, bytes.data(), size_t(bytes.size()));
}

QByteArray TSha256::Result()
{
    // The buffer is sized for any digest and then cut to the length OpenSSL reports, 32 for
    // SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_, reinterpret_cast<unsigned char *>(digest.data()), &size);
    digest.truncate(int(size));
    return digest;
}
