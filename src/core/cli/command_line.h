#pragma once

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a program's command line asks for, read with QCommandLineParser before anything else
// starts (so --help and a wrong option need no display).
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString error;                         // for Error: what was wrong, in the parser's words
    QString usage;                         // the help text, for Help and Error
    QStringList values;                    // positional arguments, for Run
    QStringList options;                   // the names of the options given, for Run
    QHash<QString, QString> optionValues;  // name → value of the value options given

    QString value(const QString& name) const { return optionValues.value(name); }
    bool isSet(const QString& name) const { return options.contains(name); }
};

// Reads `arguments` (program name first) against `options` plus --help/-h and --version.
// Single-dash words are long options ("-platform offscreen"), as Qt's own are; the options
// Qt itself reads (-platform, -style, ...) are accepted and left for it. An option the program
// does not know, or a value option without its value, is an Error.
CommandLine parseCommandLine(const QStringList& arguments, const QString& description,
                             const QList<QCommandLineOption>& options,
                             const QString& positionalName, const QString& positionalHelp,
                             const QString& positionalSyntax);

// The options of tallimo-pos: only --help and --version beside Qt's own; the positional
// "sub_window JSON" opens the secondary window. Any other word, a word after the JSON, or a
// JSON that is not an object with an optional text "title" is an Error.
CommandLine parsePosCommandLine(const QStringList& arguments);

// The secondary window as the positional words ask for it: "sub_window", then a JSON object
// whose "title" (a text; missing or null for the default) is its caption.
struct SubWindowArguments {
    std::optional<QString> title;  // none: the default caption
    bool described = false;        // a window description followed "sub_window"
    QString problem;               // why the description cannot be read; empty when it can
};
// Nothing when `words` (the positional words, without the program) do not begin with
// "sub_window".
std::optional<SubWindowArguments> readSubWindowArguments(const QStringList& words);
