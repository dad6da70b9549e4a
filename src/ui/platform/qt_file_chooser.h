#pragma once

#include "platform/file_chooser.h"

// QFileDialog's "save as", over the active window.
class QtFileChooser final : public FileChooser {
  public:
    QString chooseSaveFile(const QString& title, const QString& suggestedName,
                           const QString& filter) override;
};
