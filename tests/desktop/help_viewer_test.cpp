// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer of the Linux desktop against a stand-in "xchm" put first on PATH: the
// arguments it is started with (no shell in between), one viewer at a time, the viewers
// ended by close-all, the desktop's handler when no viewer is installed, and the message
// when the help cannot be shown at all.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "desktop/desktop_services.h"
#include "desktop/platform/linux/help_viewer.h"
#include "tests/support/desktop_stand_in.h"
#include "tests/support/next_modal.h"

namespace {

// Records what the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Each run of the stand-in appends its arguments, one per line, then "--", and writes
// its process id; then it waits to be ended.
constexpr const char* kStandIn = R"(#!/bin/sh
printf '%s\n' "$@" -- >> "$STANDIN_LOG"
echo $$ >> "$STANDIN_LOG.pids"
exec /bin/sleep 120
)";

constexpr int kPatienceMs = 20000;

enum class Help { Index, Context };

// The help requests as the record window makes them, to the desktop in force.
void Ask(Help command, const QString& file, quint32 context) {
  if (command == Help::Index)
    sobrimex::Desktop().DisplayHelpIndex(file);
  else
    sobrimex::Desktop().DisplayHelpContext(file, context);
}

}  // namespace

Q_DECLARE_METATYPE(Help)

class HelpViewerTest : public QObject {
  Q_OBJECT

  QTemporaryDir bin;
  QString log;
  QByteArray savedPath;

  QStringList Runs() const {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QList<qint64> Pids() const {
    QFile file(log + ".pids");
    QList<qint64> pids;
    if (!file.open(QIODevice::ReadOnly)) return pids;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) pids << line.toLongLong();
    return pids;
  }

 private slots:
  void initTestCase() {
    QVERIFY(bin.isValid());
    const QString viewer = bin.filePath("xchm");
    QFile script(viewer);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(kStandIn);
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    log = bin.filePath("calls.log");
    qputenv("STANDIN_LOG", QFile::encodeName(log));
    savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + savedPath);
  }

  void cleanup() {
    sobrimex::Desktop().CloseAllHelp();
    QFile::remove(log);
    QFile::remove(log + ".pids");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + savedPath);
  }

  void viewerArguments_data() {
    QTest::addColumn<Help>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("context");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("context 0 from F1") << Help::Context << "/opt/sobrimex/sobrimex.chm" << quint32(0)
                                       << QStringList{"-c", "0", "/opt/sobrimex/sobrimex.chm"};
    QTest::newRow("another context") << Help::Context << "/opt/sobrimex/sobrimex.chm" << quint32(42)
                                     << QStringList{"-c", "42", "/opt/sobrimex/sobrimex.chm"};
    QTest::newRow("index: the bare file") << Help::Index << "sobrimex.chm" << quint32(0) << QStringList{"sobrimex.chm"};
    QTest::newRow("blanks and quotes stay one argument")
        << Help::Index << "/tmp/l'aide \"$HOME\" ; x/sobrimex.chm" << quint32(0)
        << QStringList{"/tmp/l'aide \"$HOME\" ; x/sobrimex.chm"};
    QTest::newRow("a name like an option is a file")
        << Help::Index << "-c.chm" << quint32(0) << QStringList{"./-c.chm"};
  }
  void viewerArguments() {
    QFETCH(Help, command);
    QFETCH(QString, file);
    QFETCH(quint32, context);
    QFETCH(QStringList, arguments);
    Ask(command, file, context);
    QTRY_VERIFY_WITH_TIMEOUT(Runs().contains("--"), kPatienceMs);
    QCOMPARE(Runs(), QStringList(arguments) << "--");
    QCOMPARE(sobrimex::RunningHelpViewers(), 1);
  }

  void nothingStartedWithoutAFile() {
    Ask(Help::Index, QString(), 0);
    Ask(Help::Context, QString(), 0);
    QCOMPARE(sobrimex::RunningHelpViewers(), 0);
    // No viewer runs, so none can write to the log once the events are through.
    QCoreApplication::processEvents();
    QVERIFY(Runs().isEmpty());
  }

  // One viewer at a time: while it runs, every further request, index or context, goes
  // to it (brought forward) and starts none; close-all ends it.
  void oneViewerAtATimeAndCloseAllEndsIt() {
    Ask(Help::Index, QStringLiteral("a.chm"), 0);
    Ask(Help::Context, QStringLiteral("b.chm"), 0);
    Ask(Help::Index, QStringLiteral("a.chm"), 0);
    QCOMPARE(sobrimex::RunningHelpViewers(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Pids().size(), 1, kPatienceMs);
    QCOMPARE(Runs(), (QStringList{"a.chm", "--"}));
    const QList<qint64> pids = Pids();

    sobrimex::Desktop().CloseAllHelp();

    QCOMPARE(sobrimex::RunningHelpViewers(), 0);
    for (qint64 pid : pids) QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), "viewer still there");
  }

  void viewerThatEndsByItselfIsForgotten() {
    Ask(Help::Index, QStringLiteral("a.chm"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Pids().size(), 1, kPatienceMs);
    QVERIFY(QProcess::execute(QStringLiteral("/bin/kill"), {QString::number(Pids().first())}) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(sobrimex::RunningHelpViewers(), 0, kPatienceMs);
    // The next request starts a viewer again.
    Ask(Help::Context, QStringLiteral("b.chm"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Pids().size(), 2, kPatienceMs);
    QCOMPARE(sobrimex::RunningHelpViewers(), 1);
  }

  void withoutAViewerTheDesktopOpensTheFile() {
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    UrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    Ask(Help::Index, QStringLiteral("sobrimex.chm"), 0);
    Ask(Help::Context, QStringLiteral("/opt/sobrimex/sobrimex.chm"), 0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(desktop.urls, (QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath("sobrimex.chm")),
                                        QUrl::fromLocalFile("/opt/sobrimex/sobrimex.chm")}));
    QCOMPARE(sobrimex::RunningHelpViewers(), 0);
  }

  // A help that cannot be shown at all is said, in the error report: no viewer and no
  // handler of the desktop (nothing at all on PATH), or a viewer that cannot be started.
  void aHelpThatCannotBeShownIsSaid_data() {
    QTest::addColumn<QByteArray>("viewer");  // the stand-in's script; empty: none on PATH
    QTest::addColumn<QString>("said");
    QTest::newRow("no viewer, no handler") << QByteArray() << "Le lecteur d'aide « xchm » est introuvable";
    QTest::newRow("viewer that cannot start")
        << QByteArray("#!/nonexistent/interpreter\n") << "Le lecteur d'aide « xchm » ne peut pas être lancé";
  }
  void aHelpThatCannotBeShownIsSaid() {
    QFETCH(QByteArray, viewer);
    QFETCH(QString, said);
    QTemporaryDir path;
    QVERIFY(path.isValid());
    if (!viewer.isEmpty()) {
      QFile script(path.filePath("xchm"));
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write(viewer);
      script.close();
      QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    qputenv("PATH", QFile::encodeName(path.path()));
    testsupport::SeenBox seen;
    testsupport::RecordNextBox(seen);
    Ask(Help::Index, QStringLiteral("sobrimex.chm"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(seen.count, 1, kPatienceMs);
    QCOMPARE(seen.caption, QStringLiteral("SOBRIMEX 2.2"));
    QVERIFY2(seen.text.startsWith(said), qPrintable(seen.text));
    QCOMPARE(sobrimex::RunningHelpViewers(), 0);
  }

  void aReplacedDesktopTakesTheCallsAndNoViewerStarts() {
    struct HelpCapture : testsupport::DesktopStandIn {
      void DisplayHelpIndex(const QString& file) override { seen << "index " + file; }
      void DisplayHelpContext(const QString& file, quint32 context) override {
        seen << QStringLiteral("context %1 ").arg(context) + file;
      }
      void CloseAllHelp() override { seen << "close all"; }
      QStringList seen;
    };
    QStringList seen;
    {
      HelpCapture capture;
      Ask(Help::Index, QStringLiteral("sobrimex.chm"), 0);
      Ask(Help::Context, QStringLiteral("/opt/sobrimex.chm"), 7);
      sobrimex::Desktop().CloseAllHelp();
      seen = capture.seen;
    }
    QCOMPARE(seen, (QStringList{"index sobrimex.chm", "context 7 /opt/sobrimex.chm", "close all"}));
    QCOMPARE(sobrimex::RunningHelpViewers(), 0);
    // No viewer runs, so none can write to the log once the events are through.
    QCoreApplication::processEvents();
    QVERIFY(Runs().isEmpty());
    // Once the stand-in is gone, the platform's viewer answers again.
    QVERIFY(&sobrimex::Desktop() == &sobrimex::PlatformDesktop());
  }
};

QTEST_MAIN(HelpViewerTest)
#include "help_viewer_test.moc"
