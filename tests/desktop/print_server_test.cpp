// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the print server the settings point at answers, and when its silence is an
// error (a server set up there but stopped) rather than the absence of any printer (no
// server set up at all).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "desktop/print_status.h"

namespace {

// The CUPS library reads its server setting once; this makes it read it again.
void ForgetCupsServer() {
  QLibrary cups(QStringLiteral("cups"), 2);
  QVERIFY2(cups.load(), "the CUPS library is not installed");
  auto setServer = reinterpret_cast<void (*)(const char*)>(cups.resolve("cupsSetServer"));
  QVERIFY(setServer);
  setServer(nullptr);
}

// A TCP port on the loopback address that takes connections as long as it lives.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace

class PrintServerTest : public QObject {
  Q_OBJECT
 private slots:
  void silenceIsAnErrorOnlyWhereAServerIsSetUp_data() {
    QTest::addColumn<QString>("server");       // CUPS_SERVER; %DIR% a folder that exists
    QTest::addColumn<bool>("localConfig");     // a cupsd.conf in CUPS_SERVERROOT
    QTest::addColumn<QString>("unreachable");  // the name reported, empty for none

    QTest::newRow("a socket in a folder that does not exist: no server") << "/nonexistent/cups.sock" << true << "";
    QTest::newRow("a stopped server's socket, its folder left") << "%DIR%/cups.sock" << false << "%DIR%/cups.sock";
    QTest::newRow("a named host that does not answer") << "127.0.0.1:1" << false << "127.0.0.1";
    QTest::newRow("the local server, none installed") << "localhost:1" << false << "";
    QTest::newRow("the local server, installed and stopped") << "localhost:1" << true << "localhost";
    QTest::newRow("a server that answers") << "127.0.0.1:%PORT%" << true << "";
  }
  void silenceIsAnErrorOnlyWhereAServerIsSetUp() {
    QFETCH(QString, server);
    QFETCH(bool, localConfig);
    QFETCH(QString, unreachable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Listener listener;
    QVERIFY(listener.port() > 0);
    for (QString* text : {&server, &unreachable}) {
      text->replace(QLatin1String("%DIR%"), dir.path());
      text->replace(QLatin1String("%PORT%"), QString::number(listener.port()));
    }
    const QString root = dir.filePath(QStringLiteral("etc"));
    QVERIFY(QDir().mkpath(root));
    if (localConfig) {
      QFile config(QDir(root).filePath(QStringLiteral("cupsd.conf")));
      QVERIFY(config.open(QIODevice::WriteOnly));
    }
    qputenv("CUPS_SERVER", server.toUtf8());
    qputenv("CUPS_SERVERROOT", root.toUtf8());
    ForgetCupsServer();

    const std::optional<QString> found = sobrimex::UnreachablePrintServer();
    QCOMPARE(found.value_or(QString()), unreachable);
  }
};

QTEST_GUILESS_MAIN(PrintServerTest)
#include "print_server_test.moc"
