/*
 * Asks for a save path, starting in the documents folder, or in the home folder when the system
 * names none.
 */
#include "platform/qt_file_chooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QString QtFileChooser::chooseSaveFile(const QString& title, const QString& suggestedName,
                                      const QString& filter) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // The result is empty when the user cancels.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title,
                                        QDir(folder).filePath(suggestedName), filter);
}
