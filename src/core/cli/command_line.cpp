/*
 * Turns the words of a command line into a result the caller acts on: help, version, an error, or
 * the options and words given. The general parser knows nothing of the till; the till's own parser
 * runs it first and then checks the remaining words as a request for a secondary window. Problems
 * come back as text in the result, and nothing here prints or ends the program.
 */
#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// The options QGuiApplication and QApplication read themselves (with a value, or a flag).
QList<QCommandLineOption> qtOwnOptions() {
    // Each of these is declared with a value name so that the parser takes the next word as its
    // value. Without it, "-platform offscreen" would leave "offscreen" behind as a positional
    // word.
    QList<QCommandLineOption> own;
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "style", "stylesheet",
          "session", "display", "widgetcount", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        own.append(option);
    }
    // Flags get no value name, or they would swallow the word that follows them.
    for (const char* name : {"reverse", "nograb", "dograb", "sync", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        own.append(option);
    }
    return own;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& description,
                             const QList<QCommandLineOption>& options,
                             const QString& positionalName, const QString& positionalHelp,
                             const QString& positionalSyntax) {
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    // Qt's own options are usually written with one dash; by default the parser would read
    // "-platform" as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOptions(options);
    // Declared only so that they are not refused as unknown: the loop at the end goes over
    // `options` alone, so these are never reported to the caller.
    parser.addOptions(qtOwnOptions());
    parser.addPositionalArgument(positionalName, positionalHelp, positionalSyntax);

    CommandLine result;
    // The parser names the running application object's program, or none before there is
    // one; the usage names the program of `arguments`, without its folder.
    result.usage = parser.helpText();
    const QString usagePrefix = QStringLiteral("Usage: ");
    if (result.usage.startsWith(usagePrefix) && !arguments.isEmpty()) {
        // The program name runs from the end of the prefix to the next space. With "/opt/pos/till"
        // as first argument, "Usage: x [options]" becomes "Usage: till [options]".
        const qsizetype nameEnd = result.usage.indexOf(u' ', usagePrefix.size());
        result.usage.replace(usagePrefix.size(), nameEnd - usagePrefix.size(),
                             QFileInfo(arguments.constFirst()).fileName());
    }
    // parse() reports failure, where process() would end the program itself. It comes before the
    // help check, so an unknown option is an error even next to --help.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    result.values = parser.positionalArguments();
    for (const QCommandLineOption& option : options) {
        // An option with several names is reported under its last one only, so callers must look
        // it up by that name.
        const QString name = option.names().constLast();
        if (parser.isSet(name)) {
            result.options.append(name);
            if (!option.valueName().isEmpty()) {
                // For an option given more than once, value() returns the last value.
                result.optionValues.insert(name, parser.value(name));
            }
        }
    }
    return result;
}

// No value means the words are not a window request at all; a request that is malformed comes back
// with its problem set. Words after the description are left to the caller.
std::optional<SubWindowArguments> readSubWindowArguments(const QStringList& words) {
    if (words.isEmpty() || words.constFirst() != QStringLiteral("sub_window")) {
        return std::nullopt;
    }
    SubWindowArguments request;
    // The word alone is a valid request, with `described` left unset.
    if (words.size() < 2) {
        return request;
    }
    request.described = true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(words.at(1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        request.problem = QStringLiteral("sub_window: the window description is not JSON (%1)")
                              .arg(error.errorString());
        return request;
    }
    // Valid JSON can still be an array, such as [].
    if (!document.isObject()) {
        request.problem = QStringLiteral("sub_window: the window description is not a JSON object");
        return request;
    }
    const QJsonValue title = document.object().value(QStringLiteral("title"));
    if (title.isString()) {
        // A missing or null title is accepted and leaves the title as it was; {"title":5} is a
        // problem.
        request.title = title.toString();
    } else if (!title.isUndefined() && !title.isNull()) {
        request.problem = QStringLiteral("sub_window: \"title\" is not a text");
    }
    return request;
}

CommandLine parsePosCommandLine(const QStringList& arguments) {
    CommandLine commandLine = parseCommandLine(
        arguments,
        QStringLiteral(
            "Tallimo POS, the counter-side client of the Tallimo point-of-sale system.\n"
            "\n"
            "Settings are read from settings.ini in the config folder (TALLIMO_CONFIG_DIR,\n"
            "else ~/.config/tallimo-pos); TALLIMO_* variables and FIRESTORE_EMULATOR_HOST\n"
            "override them. See README.md."),
        {}, QStringLiteral("sub_window JSON"),
        QStringLiteral("Open the secondary window; JSON is an object whose \"title\" is its\n"
                       "caption, e.g. '{\"title\":\"Tools\"}'."),
        QStringLiteral("[sub_window JSON]"));
    // Besides passing help, version and errors through, this keeps an empty word list from the
    // code below, which reads the first word.
    if (commandLine.action != CommandLine::Action::Run || commandLine.values.isEmpty()) {
        return commandLine;
    }
    // A word the till does not know must not start a till as if it were not there.
    QString error;
    const std::optional<SubWindowArguments> subWindow = readSubWindowArguments(commandLine.values);
    if (!subWindow) {
        error = QStringLiteral("unknown word \"%1\" (options begin with --, see --help)")
                    .arg(commandLine.values.constFirst());
    } else if (!subWindow->problem.isEmpty()) {
        error = subWindow->problem;
    } else if (commandLine.values.size() > 2) {
        // Words 0 and 1 are the request and its description, so the first surplus word is at 2.
        error = QStringLiteral("unexpected word \"%1\" after the window description")
                    .arg(commandLine.values.at(2));
    }
    if (!error.isEmpty()) {
        // Only the action and error change; the usage stays available to show with the error.
        commandLine.action = CommandLine::Action::Error;
        commandLine.error = error;
    }
    return commandLine;
}
