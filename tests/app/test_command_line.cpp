/*
 * Checks how the till reads its command line, first by calling parsePosCommandLine() on a table of
 * arguments and then by running the built programs. runTool() starts a program from the folder of
 * the test itself and hands back its exit code and both outputs, so the programs have to be built
 * there first. Across the tests a wrong command line means exit code 2 with the reason on the
 * error output.
 */
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include "cli/command_line.h"

// Lets the enum be a column type in the data tables below.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Waits up to 30 seconds for the program to end. The arguments are passed as a list without a
// shell, so quotes and brackets in them arrive unchanged.
Run runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(tool), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The values column is compared for Run rows only; in the Help, Version and Error rows the
    // empty list just fills the place.
    void readsTheTillsCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QStringList>("values");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << QStringList{};
        QTest::newRow("--help") << QStringList{"--help"} << A::Help << QStringList{};
        QTest::newRow("-h") << QStringList{"-h"} << A::Help << QStringList{};
        QTest::newRow("--version") << QStringList{"--version"} << A::Version << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << A::Error << QStringList{};
        QTest::newRow("unknown single dash") << QStringList{"-x"} << A::Error << QStringList{};
        // Qt's option and its value are both expected to be gone from the values.
        QTest::newRow("Qt's own option")
            << QStringList{"-platform", "offscreen"} << A::Run << QStringList{};
        QTest::newRow("secondary window")
            << QStringList{"sub_window", R"({"title":"Tools"})"} << A::Run
            << QStringList{"sub_window", R"({"title":"Tools"})"};
        QTest::newRow("value option without its value")
            << QStringList{"-style"} << A::Error << QStringList{};
        // Accepted here, as is the null title below: TestStartup shows the window then taking its
        // default title.
        QTest::newRow("secondary window without a description")
            << QStringList{"sub_window"} << A::Run << QStringList{"sub_window"};
        QTest::newRow("secondary window with a null title")
            << QStringList{"sub_window", R"({"title":null})"} << A::Run
            << QStringList{"sub_window", R"({"title":null})"};
        QTest::newRow("Qt's option beside the secondary window")
            << QStringList{"sub_window", "{}", "-platform", "offscreen"} << A::Run
            << QStringList{"sub_window", "{}"};
        // A word the till does not know is an error, not a till started without it.
        QTest::newRow("unknown word") << QStringList{"help"} << A::Error << QStringList{};
        QTest::newRow("word compared exactly")
            << QStringList{"Sub_Window", "{}"} << A::Error << QStringList{};
        QTest::newRow("word after the description")
            << QStringList{"sub_window", "{}", "extra"} << A::Error << QStringList{};
        // Three ways to get the description wrong: broken JSON, JSON that is not an object, and an
        // object whose title is a number.
        QTest::newRow("description not JSON")
            << QStringList{"sub_window", "{title:"} << A::Error << QStringList{};
        QTest::newRow("description not an object")
            << QStringList{"sub_window", "[1]"} << A::Error << QStringList{};
        QTest::newRow("title not a text")
            << QStringList{"sub_window", R"({"title":5})"} << A::Error << QStringList{};
    }
    void readsTheTillsCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QStringList, values);
        // The first entry of a real argument list is the program itself, so the parser gets one
        // too.
        arguments.prepend(QStringLiteral("/opt/tallimo/tallimo-pos"));
        const CommandLine commandLine = parsePosCommandLine(arguments);
        QCOMPARE(commandLine.action, action);
        if (action == CommandLine::Action::Run) {
            QCOMPARE(commandLine.values, values);
        }
        if (action == CommandLine::Action::Error) {
            QVERIFY(!commandLine.error.isEmpty());
        }
        // The usage is filled in whatever the action, not just for help and errors.
        QVERIFY(commandLine.usage.startsWith(QStringLiteral("Usage: tallimo-pos ")));
    }

    void theProgramsAnswerHelpVersionAndAWrongOption_data() {
        QTest::addColumn<QString>("tool");
        QTest::newRow("till") << "tallimo-pos";
        QTest::newRow("companion") << "tallimo-companion";
    }
    void theProgramsAnswerHelpVersionAndAWrongOption() {
        QFETCH(QString, tool);
        const Run help = runTool(tool, {"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY2(help.out.startsWith("Usage: " + tool), qPrintable(help.out));
        QVERIFY(help.out.contains("--version"));

        const Run version = runTool(tool, {"--version"});
        QCOMPARE(version.code, 0);
        // The whole output is compared, so nothing may be printed beside the name and version.
        QCOMPARE(version.out, tool + " " TALLIMO_VERSION "\n");

        const Run wrong = runTool(tool, {"--no-such-option"});
        QCOMPARE(wrong.code, 2);
        QVERIFY2(wrong.err.contains("no-such-option"), qPrintable(wrong.err));
        QVERIFY(wrong.err.contains("Usage: " + tool));
        // The complaint goes to the error output alone, so a script reading the normal output does
        // not get it.
        QVERIFY(wrong.out.isEmpty());
    }

    void theTillEndsWithTheUsageOnAWordItDoesNotKnow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("unknown word") << QStringList{"help"} << R"(unknown word "help")";
        QTest::newRow("bad description") << QStringList{"sub_window", "[1]"} << "not a JSON object";
    }
    void theTillEndsWithTheUsageOnAWordItDoesNotKnow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const Run run = runTool("tallimo-pos", arguments);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY(run.err.contains("Usage: tallimo-pos"));
    }

    void theCompanionRefusesAnOptionOfAnotherCommand() {
        const Run run = runTool("tallimo-companion", {"unlink", "abc", "--user", "cashier"});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains("--user does not go with \"unlink\""), qPrintable(run.err));
    }
};

// No window is opened here, so a QCoreApplication is enough; runTool() needs it for
// applicationDirPath().
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
