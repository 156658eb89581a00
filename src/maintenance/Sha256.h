#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct evp_md_ctx_st;

// SHA-256 through the system's crypto library, which uses the processor's
// hashing instructions: the checksum of a backup hashes every row, several
// times faster than a portable implementation.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256 &) = delete;
    TSha256 &operator=(const TSha256 &) = delete;

    void AddData(QByteArrayView bytes);
    // The digest (32 bytes) of everything added; the hash is spent then.
    QByteArray Result();

private:
    evp_md_ctx_st *context_;
};
