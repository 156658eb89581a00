#pragma once

#include "session/IniFile.h"

#include <QByteArray>
#include <QString>

// Scrambles or unscrambles a value of cfg.ini (the operation is its own
// inverse): the byte at 1-based position i is XORed with the code, modulo 10,
// of the character at position (i mod 10) + 1 of the key "quorvintal". Texts
// are scrambled as their UTF-8 bytes. Only the low four bits of a byte change,
// so ASCII stays ASCII, but the bytes of a multi-byte character may turn into
// a sequence that is not valid UTF-8: scrambled values stay bytes until they
// are unscrambled.
QByteArray ScrambleText(const QByteArray &text);

// The provider indexes of cfg.ini, by role.
constexpr int kProviderServer = 0;   // the PostgreSQL server
constexpr int kProviderEmbedded = 1; // an embedded SQLite file
constexpr int kProviderRur = 2;      // a PostgreSQL server named by the RUR service

// The server engine's usual port: the dialog's port when none is stored.
constexpr int kDefaultServerPort = 5432;

// The built-in password of the default database. The embedded SQLite file has
// no password, so it is not put into the connection string; it is kept as the
// default of the setting db/defaultPw (scrambled like the other passwords).
inline const QString kDefaultDatabasePassword = QStringLiteral("pebtrowl");

// Where the server password (mssqlPw) is kept.
enum class TPasswordPlace {
    None,       // no password
    Keyring,    // the desktop's keyring; cfg.ini holds none
    ConfigFile, // cfg.ini, scrambled, the file readable by its owner only
};

// cfg.ini in the data folder: how the program reaches its database, and the
// last login id. The file is read when the object is created; it is written by
// Save and SetLastLoginId only, readable by its owner only.
class TConfiger
{
  public:
    // Folder: where cfg.ini, the default database and alias.ini lie; empty
    // means DataFolder().
    explicit TConfiger(const QString &folder = QString());

    QString Folder() const { return folder_; }
    QString FileName() const { return ini_.FileName(); }
    // The default embedded database file, zivur3.db in the folder.
    QString DefaultDatabaseFile() const;

    // Reads every key of section db again (SmartConnect is left as it is).
    void Load();
    // What is wrong with cfg.ini, in the user's words naming the file:
    // a folder in its place, unreadable, empty, damaged, or a stored
    // connection string that cannot be used. Empty when nothing is (a
    // missing file reads as its defaults).
    QString Fault() const { return fault_; }
    // Why the connection fails when cfg.ini names no connection string.
    QString NoConnectionText() const;
    // Writes every key of section db, builds and stores ConnStr and keeps the
    // server alias. False when cfg.ini cannot be written. The server
    // password goes to the desktop's keyring when one answers (cfg.ini then
    // holds neither it nor a connection string with it, only db/pwKeyring=1);
    // otherwise it is scrambled into cfg.ini as before. Old files with the
    // scrambled password are read as they are.
    bool Save();
    // Where the server password was found by Load or put by Save.
    TPasswordPlace PasswordPlace() const { return passwordPlace_; }
    // Why the password kept in the keyring could not be read (Load); empty
    // when it could.
    QString KeyringProblem() const { return keyringProblem_; }
    // The keyring entry of the server password of these settings.
    QString KeyringKey() const;
    // The connection string to try now, with a server alias applied.
    QString GetConnStr();
    // Writes the alias of Server at Port (or removes it); silently nothing
    // when alias.ini cannot be written.
    void SetServerAlias(const QString &server, const QString &port, bool remove);
    // Asks the RUR service for the server to use; empty when it names none.
    QString FetchRurConnStr();

    QString GetLastLoginId();
    void SetLastLoginId(const QString &loginId);

    int ProviderIdx = kProviderServer;
    bool DefaultCon = true;
    QString MssqlServer;
    int MssqlPort = kDefaultServerPort;
    QString MssqlDb;
    QString MssqlUser;
    QString MssqlPw;
    QString JetFile;
    QString JetUser;
    QString JetPw;
    QString RurUrl;
    QString RurUser;
    QString ConnStr;
    QString DefaultPw = kDefaultDatabasePassword;
    // TLS towards the server (db/sslMode, db/sslRootCert; data/ServerTls.h):
    // "prefer" unless cfg.ini says otherwise, and the CA certificate file
    // that verify-ca and verify-full check the server's certificate against.
    QString SslMode;
    QString SslRootCert;
    // From the dialog's "采用智能连接": Save removes the server alias. Never stored.
    bool SmartConnect = false;
    // Seconds a connection to the server may take (db/connectTimeout).
    int ConnectTimeout = kDefaultConnectTimeout;
    // How long the RUR request may take in all (db/rurTimeout, seconds).
    int RurTimeoutMs = kDefaultRurTimeout * 1000;

    static constexpr int kDefaultConnectTimeout = 10;
    static constexpr int kDefaultRurTimeout = 10;

  private:
    QString buildConnStr() const;
    QString findFault() const;

    QString folder_;
    TIniFile ini_;
    QString fault_;
    TPasswordPlace passwordPlace_ = TPasswordPlace::None;
    QString keyringProblem_;
    // The keyring entry Load read the password from; empty when none.
    QString loadedKeyringKey_;
};
