#pragma once

#include <QString>

// The operating system's "save as" dialog. The real one lives in the ui library; tests
// answer with a path of their own.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The path the user chose to save to, starting from `suggestedName`; empty when the user
    // cancelled. `filter` is a name filter such as "CSV files (*.csv)".
    virtual QString chooseSaveFile(const QString& title, const QString& suggestedName,
                                   const QString& filter) = 0;
};
