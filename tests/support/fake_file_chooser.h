#pragma once

#include <QStringList>

#include "platform/file_chooser.h"

// Answers every "save as" with `answer` (empty: the user cancelled) and records the names
// it was offered.
class FakeFileChooser final : public FileChooser {
  public:
    QString chooseSaveFile(const QString&, const QString& suggestedName, const QString&) override {
        suggested.append(suggestedName);
        return answer;
    }

    QString answer;
    QStringList suggested;
};
