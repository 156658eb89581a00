#pragma once

#include <QString>

// Operator passwords are stored in the [Password] column as one
// self-describing text, "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 key>":
// PBKDF2-HMAC-SHA256 over the UTF-8 password with a random 16-byte salt per
// password. The iteration count travels with the hash, so raising it later
// leaves existing hashes valid.

constexpr int PasswordHashIterations = 120000;

// The iteration count of new hashes: PasswordHashIterations unless a test
// run lowered it (hashing thousands of passwords at full cost would make the
// operator tests take minutes; stored hashes keep their own count).
int PasswordHashCost();
void SetPasswordHashCost(int iterations);

// A new hash of Password with a fresh salt from the system's random source.
QString HashPassword(const QString &password);
// True when Stored is a well-formed hash of the form above. Anything else in
// the column is an old clear-text password.
bool IsPasswordHash(const QString &stored);
// Checks Password against Stored in constant time: a hash is derived again
// with its own salt and count; any other text must equal Password exactly
// (case-sensitive), which is how old databases kept it. A NULL column reads
// as the empty password.
bool VerifyPassword(const QString &password, const QString &stored);
