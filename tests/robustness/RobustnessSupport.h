#pragma once

#include "data/Database.h"
#include "session/Configer.h"
#include "session/IniFile.h"
#include "support/TestDatabase.h"

#include <QHostAddress>
#include <QTcpServer>

// A peer that takes connections and never says a word: a host that accepts
// and then hangs.
class TSilentServer
{
  public:
    TSilentServer() { server_.listen(QHostAddress::LocalHost, 0); }
    bool IsListening() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    QString ConnectionString(const QString &extra = QString()) const
    {
        return QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1,%1;Initial Catalog=zivur3;User ID=xiangbo;"
                              "Password=secret;%2")
            .arg(Port())
            .arg(extra);
    }

  private:
    QTcpServer server_;
};

// Points Config at the test database: the server engine on the pg run, a
// chosen embedded file on the sqlite run. Extra is added to the stored
// connection string.
inline void PointAtTestDatabase(TConfiger &config, const TTestDatabase &db)
{
    const TConnectionSettings s = TDatabase::ParseConnectionString(db.ConnectionString());
    config.SmartConnect = true; // no server alias
    if (db.IsPg()) {
        config.ProviderIdx = kProviderServer;
        config.MssqlServer = s.Host;
        config.MssqlPort = s.Port;
        config.MssqlDb = s.Database;
        config.MssqlUser = s.User;
        config.MssqlPw = s.Password;
    } else {
        config.ProviderIdx = kProviderEmbedded;
        config.DefaultCon = false;
        config.JetFile = s.DataSource;
    }
}

// Writes one plain key of section db into cfg.ini of Folder.
inline bool WriteDbSetting(const QString &folder, const QString &key, const QByteArray &value)
{
    TIniFile ini(TConfiger(folder).FileName());
    ini.WriteBytes(QStringLiteral("db"), key, value);
    return ini.UpdateFile();
}
